#pragma once
// The ad mediation's setting record: who the game is at the ad server, where that server lives, the
// versions of the tables in force, and free-form extra arguments for the host's ad networks.

#include <map>
#include <string>

struct AdsSetting {
    std::string appID;
    std::string mainServer;
    std::string secondServer;
    int versionNeed = 0;
    int version = 0;
    int controlVersion = 0;
    // Set while the tables come from the server copies in the user-data folder.
    bool isServerCopy = false;
    std::map<std::string, std::string> extraArgs;

    // Replaces the extra arguments by those of the text: one "key:value" a line (the first ':' splits,
    // the first line of a key wins, empty lines are skipped). A text without any ':' leaves them empty.
    void refreshAdsSettingWithExtraArgsStr(const std::string& text);
    // The value of the key, or "".
    std::string getExtraArg(const std::string& key) const;
};

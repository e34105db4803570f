#pragma once
// The addresses of every server the game talks to, kept in one settings file in the data folder
// ("servers.json") so that a player or a maintainer can point the game elsewhere:
//
//   gameServerURL    the game-settings server, the base that request paths are appended to
//   webTimeURL       the public web-time service
//   adsMainServer    the ad configuration server and its fallback; empty means the address of
//   adsSecondServer  the packaged ad tables
//   peopleBoardId    the leaderboard identifiers of the people on the planets and of the flight
//   flightBoardId    heights (letters, digits, '_' and '-', at most 64)
//
// An empty game-server or web-time address switches that server off: its requests fail at once, as
// an unreachable server does. Only http:// and https:// addresses are taken; any other entry is
// refused with one log line and its default stays. Overrides (the command line) win over the file
// and are never written to it. Main thread only.

#include <string>

class ServerSettings {
  public:
    static constexpr const char* kFileName = "servers.json";

    // The build's defaults (configurable when the game is built).
    static std::string defaultGameServerURL();
    static std::string defaultWebTimeURL();

    // Made on first use from the file in the engine's writable path, if there is one.
    static ServerSettings* getInstance();
    static void destroyInstance();

    // Reads dataDir + kFileName. With writeDefaults, a missing file is written with the current
    // values, so that there is one to edit. False when the file exists but cannot be read as settings.
    bool load(const std::string& dataDir, bool writeDefaults);

    // Overrides, empty strings included; false (and nothing changed) for an address that is refused.
    bool overrideGameServerURL(const std::string& url);
    bool overrideWebTimeURL(const std::string& url);
    // Points both ad servers at one address.
    bool overrideAdsServers(const std::string& url);

    const std::string& gameServerURL() const { return _gameServer; }
    const std::string& webTimeURL() const { return _webTime; }
    const std::string& adsMainServer() const { return _adsMain; }
    const std::string& adsSecondServer() const { return _adsSecond; }
    // The ad server to use: the setting, or the ad table's own address when the setting is empty.
    std::string adsMainServerOr(const std::string& tableAddress) const;
    std::string adsSecondServerOr(const std::string& tableAddress) const;

    const std::string& peopleBoardId() const { return _peopleBoard; }
    const std::string& flightBoardId() const { return _flightBoard; }

    // Empty, or http(s):// followed by at least one character, without spaces or control characters.
    static bool isAcceptableURL(const std::string& url);
    // One to 64 letters, digits, '_' or '-'.
    static bool isAcceptableBoardId(const std::string& id);

    static constexpr const char* kDefaultPeopleBoard = "CgkI0rvanePeople01";
    static constexpr const char* kDefaultFlightBoard = "CgkI0rvaneFlight01";

  private:
    ServerSettings();

    std::string _gameServer;
    std::string _webTime;
    std::string _adsMain;
    std::string _adsSecond;
    std::string _peopleBoard = kDefaultPeopleBoard;
    std::string _flightBoard = kDefaultFlightBoard;
    // Which entries an override holds, so that a later load keeps it.
    bool _gameServerFixed = false;
    bool _webTimeFixed = false;
    bool _adsFixed = false;
};

#pragma once
// Analytics events and level start/finish/fail. Each call is handed to the host's statistics service
// when one is installed in HostServices and is dropped otherwise. The host implementation owns any
// threading: on Android it copies the arguments and makes the Java call on its own thread.

#include <map>
#include <string>

class SdkStatistics {
  public:
    using Params = std::map<std::string, std::string>;
    // For callers without parameters.
    static const Params emptyMap;

    static SdkStatistics* getInstance();

    virtual ~SdkStatistics() = default;

    virtual void logEvent(const std::string& name, const Params& params, int value);
    virtual void levelStart(const std::string& name);
    virtual void levelFinish(const std::string& name);
    virtual void levelFail(const std::string& name);
    // Not part of the host contract; kept for callers of the library.
    virtual void logEventFB(const std::string& name, int amount);

  protected:
    SdkStatistics() = default;
};

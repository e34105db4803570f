#pragma once
// The host's analytics service, mirroring sdk/group/statistics/StatisticsManager. An implementation
// may be called from any thread; SdkStatistics serialises nothing itself, so an implementation that
// talks to a single-threaded service locks on its own.

#include <map>
#include <string>

class HostStatisticsManager {
  public:
    virtual ~HostStatisticsManager() = default;

    virtual void levelStart(const std::string& name) = 0;
    virtual void levelFinish(const std::string& name) = 0;
    virtual void levelFail(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                          int value) = 0;
};

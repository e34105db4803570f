/*
 * Forwards events to the statistics service looked up in HostServices at the moment of the call,
 * so nothing is stored for a host installed later. The shared pointer keeps the service alive
 * until the forwarded call returns.
 */
#include "Platform/SdkStatistics.h"

#include "Platform/HostServices.h"

const SdkStatistics::Params SdkStatistics::emptyMap;

SdkStatistics* SdkStatistics::getInstance() {
    static SdkStatistics instance;
    return &instance;
}

void SdkStatistics::logEvent(const std::string& name, const Params& params, int value) {
    if (auto host = HostServices::statistics()) host->logEvent(name, params, value);
}

void SdkStatistics::levelStart(const std::string& name) {
    if (auto host = HostServices::statistics()) host->levelStart(name);
}

void SdkStatistics::levelFinish(const std::string& name) {
    if (auto host = HostServices::statistics()) host->levelFinish(name);
}

void SdkStatistics::levelFail(const std::string& name) {
    if (auto host = HostServices::statistics()) host->levelFail(name);
}

// Does nothing, even with a host installed.
void SdkStatistics::logEventFB(const std::string&, int) {}

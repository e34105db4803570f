#pragma once
// The host application's activity: only its plain text event log is part of the contract.

#include <string>

class HostActivity {
  public:
    virtual ~HostActivity() = default;

    virtual void logEvent(const std::string& text) = 0;
};

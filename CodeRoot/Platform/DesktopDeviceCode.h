#pragma once
// The device code of a desktop machine: stable for one user on one machine, and never the raw
// machine id. It is a salted hash of the machine id and the user id, kept in the writable folder on
// first use so that later starts (and orvane-tool) read the same value even if the machine id
// cannot be read any more. The desktop host's system tool and orvane-tool both use it.

#include <string>

class DesktopDeviceCode {
  public:
    // 32 lowercase hex digits. Reads writableDir + "device.id" when it holds a valid code, otherwise
    // derives one and stores it there (a failed store is logged and the derived code still returned).
    static std::string get(const std::string& writableDir);
    // The derivation, exposed so that tests can check it without touching /etc.
    static std::string derive(const std::string& machineId, unsigned userId);
    static bool isValidCode(const std::string& code);
};

#pragma once
// Runs the orvane program beside the test executable, as a person would from a shell without a
// display, and collects its exit status and everything it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace orvane::test {

inline std::string orvaneBinary() {
    std::array<char, 4096> buf{};
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    std::string self(buf.data(), n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + "orvane";
}

struct OrvaneResult {
    int status = -1;
    std::string output;  // standard error and output together
};

// `args` is appended to the command line as it stands (quote paths with spaces yourself).
inline OrvaneResult runOrvane(const std::string& args) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + orvaneBinary() + "' " + args + " 2>&1";
    OrvaneResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[1024];
    while (fgets(line, sizeof line, p))
        r.output += line;
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

}  // namespace orvane::test

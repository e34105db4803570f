// POSIX calls that Emscripten's C library declares but cannot do in a browser page, answered the way
// a system without them answers, so that code which may call them links and fails cleanly.
#include <ifaddrs.h>
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    // A page cannot start programs.
    return ENOSYS;
}

extern "C" int getifaddrs(struct ifaddrs** list) {
    // A page sees no network interfaces (and the one here would pull in the whole socket layer).
    if (list) *list = nullptr;
    errno = ENOSYS;
    return -1;
}

extern "C" void freeifaddrs(struct ifaddrs*) {}

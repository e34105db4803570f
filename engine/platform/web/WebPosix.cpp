// POSIX calls that Emscripten's C library declares but cannot do in a browser page, answered the way
// a system without them answers, so that code which may call them links and fails cleanly.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    // A page cannot start programs.
    return ENOSYS;
}

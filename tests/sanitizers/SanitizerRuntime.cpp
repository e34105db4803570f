// Linked into every executable of a sanitizer build, and only there: the options and suppressions each
// sanitizer starts with, so that a test, the game run by a test or a person's run under a debugger all
// check the same way without a hand-set environment. ASAN_OPTIONS and the like still add to these and
// win where they say otherwise.
//
// The GL driver (swrast_dri.so with libLLVM) is dlopen'ed by EGL and SDL and unloaded again by
// eglTerminate and SDL_Quit. The leak check runs at exit, after that: the driver's once-per-process
// allocations would then be reported with "<unknown module>" frames that no suppression can name, and
// the globals that still point at them would be gone. A dlclose that keeps every library mapped keeps
// both. Nothing in the game unloads code on purpose, so no behaviour under test changes.

#ifndef ORVANE_SANITIZER_DIR
#error "ORVANE_SANITIZER_DIR names the folder of the suppression files"
#endif

#define ORVANE_EXPORT extern "C" __attribute__((visibility("default"), used))

ORVANE_EXPORT int dlclose(void*) {
    return 0;
}

ORVANE_EXPORT const char* __asan_default_options() {
    return "halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1:detect_leaks=1";
}

ORVANE_EXPORT const char* __lsan_default_options() {
    return "suppressions=" ORVANE_SANITIZER_DIR "/lsan.supp:print_suppressions=0";
}

ORVANE_EXPORT const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:report_error_type=1";
}

ORVANE_EXPORT const char* __tsan_default_options() {
    return "suppressions=" ORVANE_SANITIZER_DIR
           "/tsan.supp:print_suppressions=0:second_deadlock_stack=1:"
           "history_size=4";
}

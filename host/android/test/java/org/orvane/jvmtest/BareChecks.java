package org.orvane.jvmtest;

/** Native code calling host classes that are not there: every call does nothing, getters fall back. */
final class BareChecks {
    private BareChecks() {}

    static void withoutHostClasses() throws Exception {
        Check.equal("orvane-nohost0|eng|off", NativeHooks.systemAnswers(),
                "without the system tool: the fallback code, \"eng\", no network");
        NativeHooks.systemPages("nobody sees this");
        NativeHooks.leaderboard(5, "CgkI-height-board1");
        NativeHooks.activityLog("still logged");
        NativeHooks.statistics(5);
        Check.that(Check.waitFor(() -> NativeHooks.statisticsInFlight() == 0, 10000),
                "statistics threads end without the statistics class");
        Check.equal("missing -1 sound 0 once 0 loop 0", NativeHooks.audio("/no/effect", "/no/music"),
                "without the audio classes nothing plays");
        NativeHooks.releaseMusic();
    }
}

package org.orvane.jvmtest;

/** Natives of the test hooks library, which drives the game's side of the bridge. */
final class NativeHooks {
    private NativeHooks() {}

    static native void registerTestCallbacks();

    static native void removeTestCallbacks();

    /** What the test callbacks and native work recorded since the last call. */
    static native String[] takeRecord();

    static native void markRenderThread();

    static native void startWorkers(int threads, int each);

    static native String workerReport();

    static native void queueChain();

    static native int pendingNativeEvents();

    static native void setAdsInit();

    static native String systemAnswers();

    static native void systemPages(String toast);

    static native void statistics(int burst);

    static native int statisticsInFlight();

    static native void leaderboard(int score, String board);

    static native void activityLog(String line);

    static native Object eventMap(String[] keysAndValues);

    static native String roundTrip(String s);

    static native int utf8Length(String s);

    static native String audio(String effectPath, String musicPath);

    static native void releaseMusic();

    static native void adsCalls();

    static native double javaCallNanos(int count);
}

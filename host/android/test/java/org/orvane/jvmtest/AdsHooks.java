package org.orvane.jvmtest;

/** Natives of the JVM ad test (test/native/AdsNativeHooks.cpp); each runs on the render thread. */
final class AdsHooks {
    private AdsHooks() {}

    static native void prepare(String resourceRoot, String dataDir);

    static native void frame();

    static native boolean isSceneReady(String scene);

    static native void loadScene(String scene);

    static native void showScene(String scene);

    static native String[] takeOutcomes();

    static native String describe();

    static native void shutdown();
}

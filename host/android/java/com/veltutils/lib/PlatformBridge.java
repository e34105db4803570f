package com.veltutils.lib;

import java.util.concurrent.Executor;
import java.util.concurrent.RejectedExecutionException;
import java.util.concurrent.atomic.AtomicBoolean;

/**
 * The Java half of the platform bridge. Java calls native callbacks by name through the four
 * dispatch natives (from any thread; the callback runs on the calling thread). Native worker threads
 * hand work to the render thread: they queue it natively and call {@link #queryNativeEventOnGLThread},
 * which runs {@link #queryNativeEvent} on the render thread that the host set with
 * {@link #setRenderThread}. Until a render thread is set, such requests wait.
 */
public final class PlatformBridge {
    private static final Object lock = new Object();
    private static Executor renderThread;
    private static boolean waiting;
    // Set while a drain is queued and has not started: one queued drain serves every request.
    private static final AtomicBoolean drainQueued = new AtomicBoolean(false);

    private PlatformBridge() {}

    /** Loads the native library: a path (with a slash) or a library name. */
    public static void loadNativeLibrary(String pathOrName) {
        if (pathOrName.indexOf('/') >= 0) {
            System.load(pathOrName);
        } else {
            System.loadLibrary(pathOrName);
        }
    }

    public static native int getNativeInt(String name, int value, String text);

    public static native boolean getNativeBool(String name, int value, String text);

    public static native String getNativeString(String name, int value, String text);

    public static native void callNativeVoid(String name, int value, String text);

    public static native void queryNativeEvent();

    /** The executor that runs on the engine's render thread (a GL view's event queue on Android). */
    public static void setRenderThread(Executor executor) {
        boolean drain;
        synchronized (lock) {
            renderThread = executor;
            drain = waiting && executor != null;
            waiting = false;
        }
        if (drain) queryNativeEventOnGLThread();
    }

    /** Called by native code, from any thread. */
    public static void queryNativeEventOnGLThread() {
        Executor executor;
        synchronized (lock) {
            executor = renderThread;
            if (executor == null) {
                waiting = true;
                return;
            }
        }
        if (!drainQueued.compareAndSet(false, true)) return;
        try {
            executor.execute(() -> {
                drainQueued.set(false);
                queryNativeEvent();
            });
        } catch (RejectedExecutionException e) {
            // The render thread is gone: the work waits for the next one set.
            drainQueued.set(false);
            synchronized (lock) {
                waiting = true;
            }
        }
    }
}

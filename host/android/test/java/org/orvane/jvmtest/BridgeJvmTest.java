package org.orvane.jvmtest;

import com.veltutils.lib.PlatformBridge;
import com.veltutils.lib.ads.AdsGroupController;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Loads the game's native library into this VM and drives the bridge both ways: Java calling the
 * exported natives, native threads handing work to the render thread, native code calling the
 * host's Java classes. Arguments: the native library, the test hooks library, and "full" (every host
 * class on the class path) or "bare" (only the bridge and the ad controller).
 */
public final class BridgeJvmTest {
    private BridgeJvmTest() {}

    public static void main(String[] args) {
        Check.main(BridgeJvmTest::run, args);
    }

    private static void run(String[] args) throws Exception {
        if (args.length < 3) {
            System.out.println("usage: BridgeJvmTest NATIVE_LIBRARY HOOKS_LIBRARY full|bare");
            System.exit(2);
        }
        PlatformBridge.loadNativeLibrary(args[0]);
        System.load(args[1]);
        boolean bare = args[2].equals("bare");

        ExecutorService render = Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "render");
            t.setDaemon(true);
            return t;
        });
        render.submit(NativeHooks::markRenderThread).get();
        NativeHooks.registerTestCallbacks();
        // Work handed over before the render thread is known waits for it.
        NativeHooks.startWorkers(1, 10);
        Check.that(Check.waitFor(() -> NativeHooks.pendingNativeEvents() == 10, 5000), "work waits for a render thread");
        PlatformBridge.setRenderThread(render);
        Check.that(Check.waitFor(() -> NativeHooks.workerReport().startsWith("ran 10 "), 5000),
                "waiting work runs once the render thread is set: " + NativeHooks.workerReport());

        dispatch();
        nativeEventQueue(render);
        adsInit();
        conversions();
        if (bare) {
            BareChecks.withoutHostClasses();
        } else {
            HostChecks.withHostClasses();
            adsController();
        }
        speed();

        NativeHooks.removeTestCallbacks();
        render.shutdown();
        System.out.println("jvm bridge test (" + args[2] + "): " + Check.passes + " checks passed, "
                + Check.failures + " failed");
        System.exit(Check.failures == 0 ? 0 : 1);
    }

    private static void dispatch() {
        Check.equal(0, PlatformBridge.getNativeInt("nobody", 5, "x"), "unknown int");
        Check.equal(false, PlatformBridge.getNativeBool("nobody", 5, "x"), "unknown bool");
        Check.equal("", PlatformBridge.getNativeString("nobody", 5, "x"), "unknown string is an empty Java string");
        PlatformBridge.callNativeVoid("nobody", 5, "x");
        Check.equal(7, PlatformBridge.getNativeInt("len", 3, "abcd"), "int callback");
        Check.equal(0, PlatformBridge.getNativeInt(null, 3, "abcd"), "a null name is no name");
        Check.equal(3, PlatformBridge.getNativeInt("len", 3, null), "a null text is empty");
        Check.equal(true, PlatformBridge.getNativeBool("yes", 0, "yes"), "bool callback");
        Check.equal(false, PlatformBridge.getNativeBool("yes", 0, "no"), "bool callback, false");
        String wide = "r\u00e4kete \u20ac \ud83d\ude80 \u4e2d";
        Check.equal(wide + "#-2", PlatformBridge.getNativeString("echo", -2, wide), "texts keep every character");
        Check.equal("#9", PlatformBridge.getNativeString("echo", 9, null), "null text through a string callback");
        Check.equal("a\ufffd\ufffd\u0000b", PlatformBridge.getNativeString("binary", 0, ""),
                "bytes that are no UTF-8 reach Java replaced, not as a crash");
        Check.equal("", PlatformBridge.getNativeString("throws", 0, ""), "a failing callback answers its fallback");
        PlatformBridge.callNativeVoid("onAdsReady", 0, "placement-1");
        PlatformBridge.callNativeVoid("record", 42, "");
        Check.equal(Arrays.asList("onAdsReady placement-1", "record 42 []"), Arrays.asList(NativeHooks.takeRecord()),
                "void callbacks: the second registration replaced the first");
    }

    private static void nativeEventQueue(ExecutorService render) throws Exception {
        PlatformBridge.queryNativeEvent();
        NativeHooks.takeRecord();
        NativeHooks.queueChain();
        render.submit(PlatformBridge::queryNativeEvent).get();
        Check.equal(Arrays.asList("chain 1", "chain 2", "chain 3"), Arrays.asList(NativeHooks.takeRecord()),
                "work added by work runs in the same drain");

        int threadsBefore = Thread.getAllStackTraces().size();
        NativeHooks.startWorkers(2, 5000);
        boolean done = Check.waitFor(() -> NativeHooks.workerReport().startsWith("ran 10000 "), 20000);
        Check.that(done, "two workers: all 10000 calls ran: " + NativeHooks.workerReport());
        Check.equal("ran 10000 off 0", NativeHooks.workerReport(), "in order, on the render thread");
        // The workers attached themselves to call Java; they must have left the VM when they ended.
        boolean gone = Check.waitFor(() -> Thread.getAllStackTraces().size() <= threadsBefore, 5000);
        Check.that(gone, "worker threads detached before they ended (" + Thread.getAllStackTraces().size()
                + " threads, " + threadsBefore + " before)");
    }

    private static void adsInit() throws Exception {
        NativeHooks.takeRecord();
        NativeHooks.setAdsInit();
        AdsGroupController.initNative();
        List<String> heard = new ArrayList<>();
        Check.waitFor(() -> {
            heard.addAll(Arrays.asList(NativeHooks.takeRecord()));
            return !heard.isEmpty();
        }, 5000);
        Check.equal(Arrays.asList("ads init on the render thread"), heard,
                "initNative starts the ad library on the render thread");
    }

    private static void conversions() {
        Check.equal("<null>", NativeHooks.roundTrip(""), "an empty Java string gives no C string");
        Check.equal("<null>", NativeHooks.roundTrip(null), "a null Java string gives no C string");
        String s = "h\u00e9llo \ud83d\ude00 \u0000 end";
        Check.equal(s, NativeHooks.roundTrip(s), "round trip of a text with a zero and a non-BMP character");
        Check.equal(3, NativeHooks.utf8Length("\u20ac"), "UTF-8, not modified UTF-8: euro sign");
        Check.equal(4, NativeHooks.utf8Length("\ud83d\ude80"), "UTF-8, not modified UTF-8: rocket");
        Check.equal(1, NativeHooks.utf8Length("\u0000"), "UTF-8, not modified UTF-8: zero");

        Object empty = NativeHooks.eventMap(new String[0]);
        Check.that(empty instanceof HashMap && ((HashMap<?, ?>) empty).isEmpty(), "an empty map is an empty HashMap");
        Object filled = NativeHooks.eventMap(new String[] {"planet", "3", "name", "\u4e2d\u6587", "", "blank"});
        Map<String, String> expected = new HashMap<>();
        expected.put("planet", "3");
        expected.put("name", "\u4e2d\u6587");
        expected.put("", "blank");
        Check.equal(expected, filled, "event map entries");
    }

    private static void adsController() throws Exception {
        List<String> calls = new ArrayList<>();
        AdsGroupController.setNetwork(new AdsGroupController.Network() {
            @Override
            public void doAdsInit(int platform, int type, String appId) {
                calls.add("doAdsInit " + platform + " " + type + " " + appId);
            }

            @Override
            public void loadAds(int platform, int type, String placementId) {
                calls.add("loadAds " + platform + " " + type + " " + placementId);
                AdsGroupController.reportReady(placementId);
            }

            @Override
            public boolean isAdsReady(int platform, int type, String placementId) {
                calls.add("isAdsReady " + placementId);
                return true;
            }

            @Override
            public void showAds(int platform, int type, int unitId, String placementId) {
                calls.add("showAds " + unitId + " " + placementId);
                AdsGroupController.reportClosed(unitId, true);
            }

            @Override
            public void doAdsClose(int platform, int type, String placementId) {
                calls.add("doAdsClose " + placementId);
            }

            @Override
            public void destroyAds(int platform, int type, String placementId) {
                calls.add("destroyAds " + placementId);
            }
        });
        NativeHooks.takeRecord();
        NativeHooks.adsCalls();
        Check.equal(Arrays.asList("doAdsInit 3 1 app-\u2605", "loadAds 3 1 video-1", "isAdsReady video-1",
                "showAds 501 video-1", "doAdsClose video-1", "destroyAds video-1"), calls, "ad controller calls");
        List<String> heard = new ArrayList<>();
        Check.waitFor(() -> {
            heard.addAll(Arrays.asList(NativeHooks.takeRecord()));
            return heard.size() >= 3;
        }, 5000);
        Collections.sort(heard);
        Check.equal(Arrays.asList("isAdsReady true", "onAdsClosed 501 1", "onAdsReady video-1"), heard,
                "the network's answers reach the native callbacks");
        AdsGroupController.setNetwork(null);
        AdsGroupController.loadAds(3, 1, "video-2");
        List<String> noNetwork = new ArrayList<>();
        Check.waitFor(() -> {
            noNetwork.addAll(Arrays.asList(NativeHooks.takeRecord()));
            return !noNetwork.isEmpty();
        }, 5000);
        Check.equal(Arrays.asList("onAdsLoadError 1 video-2"), noNetwork, "without a network every load has no fill");
    }

    private static void speed() {
        int n = 1_000_000;
        for (int i = 0; i < 100_000; ++i) PlatformBridge.getNativeInt("len", i, "abcd");
        long start = System.nanoTime();
        long sum = 0;
        for (int i = 0; i < n; ++i) sum += PlatformBridge.getNativeInt("len", i, "abcd");
        double intNs = (System.nanoTime() - start) / (double) n;
        start = System.nanoTime();
        for (int i = 0; i < n; ++i) sum += PlatformBridge.getNativeString("echo", i, "abcd").length();
        double stringNs = (System.nanoTime() - start) / (double) n;
        start = System.nanoTime();
        for (int i = 0; i < n; ++i) PlatformBridge.callNativeVoid("nobody", i, "abcd");
        double voidNs = (System.nanoTime() - start) / (double) n;
        double javaNs = NativeHooks.javaCallNanos(200_000);
        System.out.printf("bridge speed: getNativeInt %.0f ns, getNativeString %.0f ns, callNativeVoid (unknown) "
                + "%.0f ns per call from Java; native to Java getLanguageTag %.0f ns per call (%d)%n",
                intNs, stringNs, voidNs, javaNs, sum % 10);
    }
}

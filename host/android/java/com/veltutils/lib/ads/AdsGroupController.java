package com.veltutils.lib.ads;

import com.veltutils.lib.PlatformBridge;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The host's ad controller. Native code drives it through the static methods below; the ad networks
 * answer through the bridge's void callbacks "onAdsReady", "onAdsLoadError" and "onAdsClosed", never
 * inside the call that asked. The host calls {@link #initNative} once its networks can be used. The
 * networks themselves are a {@link Network} the host installs; without one every load reports no fill
 * and nothing is ever ready.
 */
public final class AdsGroupController {
    /** One ad mediation backend: what the ad networks of the host do. */
    public interface Network {
        void doAdsInit(int platform, int type, String appId);

        void loadAds(int platform, int type, String placementId);

        boolean isAdsReady(int platform, int type, String placementId);

        void showAds(int platform, int type, int unitId, String placementId);

        void doAdsClose(int platform, int type, String placementId);

        void destroyAds(int platform, int type, String placementId);
    }

    private static final ExecutorService answers = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "ads-answers");
        t.setDaemon(true);
        return t;
    });
    private static volatile Network network;

    private AdsGroupController() {}

    /** Tells the native ad library that the host is ready (it then starts on the render thread). */
    public static native void initNative();

    public static void setNetwork(Network n) {
        network = n;
    }

    public static void reportReady(String placementId) {
        answers.execute(() -> PlatformBridge.callNativeVoid("onAdsReady", 0, placementId));
    }

    public static void reportLoadError(String placementId, boolean noFill) {
        answers.execute(() -> PlatformBridge.callNativeVoid("onAdsLoadError", noFill ? 1 : 0, placementId));
    }

    public static void reportClosed(int unitId, boolean rewarded) {
        answers.execute(() -> PlatformBridge.callNativeVoid("onAdsClosed", unitId, rewarded ? "1" : "0"));
    }

    public static void doAdsInit(int platform, int type, String appId) {
        Network n = network;
        if (n != null) n.doAdsInit(platform, type, appId);
    }

    public static void loadAds(int platform, int type, String placementId) {
        Network n = network;
        if (n != null) {
            n.loadAds(platform, type, placementId);
        } else {
            reportLoadError(placementId, true);
        }
    }

    public static boolean isAdsReady(int platform, int type, String placementId) {
        Network n = network;
        return n != null && n.isAdsReady(platform, type, placementId);
    }

    public static void showAds(int platform, int type, int unitId, String placementId) {
        Network n = network;
        if (n != null) {
            n.showAds(platform, type, unitId, placementId);
        } else {
            reportClosed(unitId, false);
        }
    }

    public static void doAdsClose(int platform, int type, String placementId) {
        Network n = network;
        if (n != null) n.doAdsClose(platform, type, placementId);
    }

    public static void destroyAds(int platform, int type, String placementId) {
        Network n = network;
        if (n != null) n.destroyAds(platform, type, placementId);
    }
}

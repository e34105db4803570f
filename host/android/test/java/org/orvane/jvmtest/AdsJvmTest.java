package org.orvane.jvmtest;

import com.veltutils.lib.PlatformBridge;
import com.veltutils.lib.ads.AdsGroupController;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

/**
 * The game's ad library inside a Java host: the host's ad controller starts it with initNative, the
 * packaged ad tables build its queues, its loads reach a Java test network on the render thread, the
 * network's answers come back from the network's own thread, and a shown video closes with and
 * without its reward. Arguments: the native library, the test hooks library, the resource root.
 */
public final class AdsJvmTest {
    private AdsJvmTest() {}

    /** A network that fills every load after a moment and closes every video as told. */
    static final class TestNetwork implements AdsGroupController.Network {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final Set<String> offRenderThread = Collections.synchronizedSet(new HashSet<>());
        final Set<String> loaded = Collections.synchronizedSet(new HashSet<>());
        volatile boolean rewardNext = true;
        private final ScheduledExecutorService answers = Executors.newSingleThreadScheduledExecutor(r -> {
            Thread t = new Thread(r, "test-network");
            t.setDaemon(true);
            return t;
        });

        private void record(String call) {
            calls.add(call);
            if (!Thread.currentThread().getName().equals("render")) offRenderThread.add(call);
        }

        @Override
        public void doAdsInit(int platform, int type, String appId) {
            record("doAdsInit " + platform + " " + type + " " + appId);
        }

        @Override
        public void loadAds(int platform, int type, String placementId) {
            record("loadAds " + placementId);
            answers.schedule(() -> {
                loaded.add(placementId);
                AdsGroupController.reportReady(placementId);
            }, 30, TimeUnit.MILLISECONDS);
        }

        @Override
        public boolean isAdsReady(int platform, int type, String placementId) {
            return loaded.contains(placementId);
        }

        @Override
        public void showAds(int platform, int type, int unitId, String placementId) {
            record("showAds " + unitId + " " + placementId);
            loaded.remove(placementId);
            boolean rewarded = rewardNext;
            answers.schedule(() -> AdsGroupController.reportClosed(unitId, rewarded), 30, TimeUnit.MILLISECONDS);
        }

        @Override
        public void doAdsClose(int platform, int type, String placementId) {
            record("doAdsClose " + placementId);
        }

        @Override
        public void destroyAds(int platform, int type, String placementId) {
            record("destroyAds " + placementId);
        }

        long count(String prefix) {
            synchronized (calls) {
                return calls.stream().filter(c -> c.startsWith(prefix)).count();
            }
        }
    }

    public static void main(String[] args) {
        Check.main(AdsJvmTest::run, args);
    }

    private static ExecutorService render;

    private static <T> T onRender(Callable<T> work) throws Exception {
        return render.submit(work).get();
    }

    private static List<String> outcomes() throws Exception {
        List<String> heard = new ArrayList<>();
        Check.waitFor(() -> {
            try {
                heard.addAll(Arrays.asList(onRender(AdsHooks::takeOutcomes)));
            } catch (Exception e) {
                return true;
            }
            return !heard.isEmpty();
        }, 5000);
        return heard;
    }

    private static boolean sceneReady(String scene) throws Exception {
        return Check.waitFor(() -> {
            try {
                return onRender(() -> AdsHooks.isSceneReady(scene));
            } catch (Exception e) {
                return false;
            }
        }, 8000);
    }

    private static void run(String[] args) throws Exception {
        if (args.length < 3) {
            System.out.println("usage: AdsJvmTest NATIVE_LIBRARY HOOKS_LIBRARY RESOURCE_ROOT");
            System.exit(2);
        }
        PlatformBridge.loadNativeLibrary(args[0]);
        System.load(args[1]);
        render = Executors.newSingleThreadExecutor(r -> {
            Thread t = new Thread(r, "render");
            t.setDaemon(true);
            return t;
        });
        String dataDir = Files.createTempDirectory("orvane-ads-jvm").toString() + "/";
        onRender(() -> {
            AdsHooks.prepare(args[2], dataDir);
            return null;
        });
        PlatformBridge.setRenderThread(render);
        // The game's frames: the main-thread queue runs on the render thread.
        ScheduledExecutorService frames = Executors.newSingleThreadScheduledExecutor();
        frames.scheduleAtFixedRate(() -> render.execute(AdsHooks::frame), 0, 5, TimeUnit.MILLISECONDS);

        TestNetwork network = new TestNetwork();
        AdsGroupController.setNetwork(network);
        AdsGroupController.initNative();
        Check.that(Check.waitFor(() -> network.count("doAdsInit") > 0, 5000), "initNative starts the ad library");
        Check.equal(Arrays.asList("doAdsInit 1 1 orvane-test"),
                new ArrayList<>(network.calls.subList(0, 1)), "each network and type initialised once");
        Check.equal("15", PlatformBridge.getNativeString("getAdsSettingExtraArgs", 0, "testnet.videoSeconds"),
                "the host reads the ad setting's extra arguments");
        Check.equal("", PlatformBridge.getNativeString("getAdsSettingExtraArgs", 0, "no such key"),
                "an unknown extra argument is empty");

        // The queue that loads at start asks for its first step on its loading thread; the loads reach
        // the network on the render thread and its answers make the scene ready.
        Check.that(sceneReady("OpenChest"), "the chest's video is ready:\n" + onRender(AdsHooks::describe));
        Check.that(network.count("loadAds test-video-") >= 2, "the first step loads two placements");

        network.rewardNext = true;
        onRender(() -> {
            AdsHooks.showScene("OpenChest");
            return null;
        });
        List<String> first = outcomes();
        Check.that(first.size() == 1 && first.get(0).matches("OpenChest 10[12]00 rewarded"),
                "a video watched to the end is rewarded: " + first);

        network.rewardNext = false;
        Check.that(sceneReady("Free Diamond"), "another scene of the same queue is ready");
        onRender(() -> {
            AdsHooks.showScene("Free Diamond");
            return null;
        });
        List<String> second = outcomes();
        Check.that(second.size() == 1 && second.get(0).matches("Free Diamond 10[12]00 not rewarded"),
                "a video closed early is not rewarded: " + second);

        onRender(() -> {
            AdsHooks.showScene("Nowhere");
            return null;
        });
        Check.equal(Arrays.asList("Nowhere nothing not rewarded"), outcomes(), "an unknown scene answers at once");

        // The host itself may ask for a scene's video.
        onRender(() -> {
            AdsHooks.loadScene("OpenChest");
            return null;
        });
        Check.that(sceneReady("OpenChest"), "loaded again");
        long shows = network.count("showAds");
        PlatformBridge.callNativeVoid("showAdsScene", 0, "OpenChest");
        Check.that(Check.waitFor(() -> network.count("showAds") == shows + 1, 5000),
                "the host's showAdsScene shows a ready video");
        Check.equal(Collections.emptySet(), network.offRenderThread, "every call reached Java on the render thread");

        frames.shutdown();
        onRender(() -> {
            AdsHooks.shutdown();
            return null;
        });
        render.shutdown();
        // The data folder goes, unless a check failed and it may tell why.
        if (Check.failures == 0) {
            try (Stream<Path> files = Files.walk(Paths.get(dataDir))) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        System.out.println("jvm ads test: " + Check.passes + " checks passed, " + Check.failures + " failed");
        System.exit(Check.failures == 0 ? 0 : 1);
    }
}

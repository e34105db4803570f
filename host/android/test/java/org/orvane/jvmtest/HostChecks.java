package org.orvane.jvmtest;

import com.veltutils.lib.HostActivity;
import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.atomic.AtomicInteger;
import sdk.group.leaderboard.LeaderBoard;
import sdk.group.statistics.StatisticsManager;
import tool.trelix.audio.AudioEffect;
import tool.trelix.audio.AudioMusic;
import tool.trelix.system.SystemTool;

/** Native code calling the host's Java classes: with them on the class path, and without them. */
final class HostChecks {
    private HostChecks() {}

    /** A system tool that answers what the test sets and records what it is asked. */
    static final class RecordingSystemTool implements SystemTool.Backend {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        volatile String device = "";
        volatile String language;
        volatile boolean net;

        @Override
        public String getDeviceCode() {
            return device;
        }

        @Override
        public String getLanguageTag() {
            return language;
        }

        @Override
        public boolean getNetType() {
            return net;
        }

        @Override
        public void viewRatePage() {
            calls.add("viewRatePage");
        }

        @Override
        public void toastText(String text) {
            calls.add("toastText " + text);
        }

        @Override
        public void openEmail(String address) {
            calls.add("openEmail " + address);
        }

        @Override
        public void openHTTPPage(String url) {
            calls.add("openHTTPPage " + url);
        }
    }

    static void withHostClasses() throws Exception {
        systemTool();
        statistics();
        leaderboardAndActivity();
        audio();
    }

    private static void systemTool() {
        RecordingSystemTool tool = new RecordingSystemTool();
        SystemTool.setBackend(tool);
        tool.device = "";
        tool.language = null;
        tool.net = false;
        Check.equal("orvane-nohost0|eng|off", NativeHooks.systemAnswers(),
                "empty and null answers give the fallbacks");
        tool.device = "dev-\u00e9-42";
        tool.language = "cht";
        tool.net = true;
        Check.equal("dev-\u00e9-42|cht|on", NativeHooks.systemAnswers(), "the system tool's answers");
        NativeHooks.systemPages("toast \u2713");
        Check.equal(Arrays.asList("toastText toast \u2713", "toastText two seconds later", "viewRatePage",
                "openEmail help@orvane.example", "openHTTPPage https://orvane.example/page?q=1&r=2"),
                new ArrayList<>(tool.calls), "system pages; the toast within a second of the last is dropped");
        SystemTool.setBackend(null);
        String code = SystemTool.getDeviceCode();
        Check.that(code.matches("[0-9a-f]{32}"), "the machine's device code is a hash: " + code);
        Check.equal(code, SystemTool.getDeviceCode(), "the machine's device code is stable");
        Check.equal("cht", SystemTool.languageTagOf(java.util.Locale.TRADITIONAL_CHINESE), "zh-TW");
        Check.equal("chs", SystemTool.languageTagOf(java.util.Locale.SIMPLIFIED_CHINESE), "zh-CN");
        Check.equal("deu", SystemTool.languageTagOf(java.util.Locale.GERMANY), "de-DE");
    }

    private static void statistics() throws Exception {
        List<String> events = Collections.synchronizedList(new ArrayList<>());
        AtomicInteger inside = new AtomicInteger();
        AtomicInteger most = new AtomicInteger();
        Set<String> threads = Collections.synchronizedSet(new TreeSet<>());
        StatisticsManager.setBackend(new StatisticsManager.Backend() {
            private void enter(String line) {
                most.accumulateAndGet(inside.incrementAndGet(), Math::max);
                threads.add(Thread.currentThread().getName());
                try {
                    Thread.sleep(1);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                events.add(line);
                inside.decrementAndGet();
            }

            @Override
            public void levelStart(String name) {
                enter("levelStart " + name);
            }

            @Override
            public void levelFinish(String name) {
                enter("levelFinish " + name);
            }

            @Override
            public void levelFail(String name) {
                enter("levelFail " + name);
            }

            @Override
            public void logEvent(String name, HashMap<String, String> params, int value) {
                enter("logEvent " + name + " " + new java.util.TreeMap<>(params) + " " + value);
            }
        });
        int threadsBefore = Thread.getAllStackTraces().size();
        NativeHooks.statistics(50);
        boolean all = Check.waitFor(() -> events.size() == 54 && NativeHooks.statisticsInFlight() == 0, 20000);
        Check.that(all, "all 54 statistics calls reached Java (" + events.size() + ")");
        Check.equal(1, most.get(), "statistics calls reach Java one at a time");
        Check.that(!threads.contains("main"), "statistics calls run on threads of their own");
        Set<String> expected = new TreeSet<>();
        expected.add("levelStart planet-1");
        expected.add("levelFinish planet-1");
        expected.add("levelFail planet-2");
        expected.add("logEvent empty {} -1");
        for (int i = 0; i < 50; ++i) expected.add("logEvent burst {i=" + i + ", name=r\u00e4kete} " + i);
        Check.equal(expected, new TreeSet<>(events), "every statistics call with its parameters");
        boolean gone = Check.waitFor(() -> Thread.getAllStackTraces().size() <= threadsBefore, 5000);
        Check.that(gone, "statistics threads left the VM");
        StatisticsManager.setBackend(null);
    }

    private static void leaderboardAndActivity() {
        LeaderBoard.LocalBackend board = new LeaderBoard.LocalBackend();
        LeaderBoard.setBackend(board);
        NativeHooks.leaderboard(1234, "CgkI-height-board1");
        NativeHooks.leaderboard(99, "CgkI-height-board1");
        Check.equal(1234, board.best("CgkI-height-board1"), "uploaded scores: the best is kept");
        LeaderBoard.setBackend(null);
        List<String> lines = new ArrayList<>();
        HostActivity.setListener(lines::add);
        NativeHooks.activityLog("launch \u2713");
        HostActivity.setListener(null);
        Check.equal(Arrays.asList("launch \u2713"), lines, "the activity's event log");
    }

    private static void audio() throws Exception {
        File effect = File.createTempFile("orvane-effect", ".ogg");
        File music = File.createTempFile("orvane-music", ".ogg");
        effect.deleteOnExit();
        music.deleteOnExit();
        Files.write(effect.toPath(), new byte[] {1, 2, 3});
        Files.write(music.toPath(), new byte[] {4, 5, 6});
        Check.equal("missing -1 sound 1 once 1 loop 1", NativeHooks.audio(effect.getPath(), music.getPath()),
                "effects: a missing file, a sound, a play and a loop");
        Check.equal(1, AudioEffect.soundCount(), "one sound made");
        Check.equal(1, AudioEffect.loopingCount(), "the loop still runs after the single play stopped");
        Check.equal(0.25f, AudioEffect.volume(), "effect volume");
        Check.that(AudioEffect.isPaused(), "effects paused");
        AudioMusic current = AudioMusic.current();
        Check.that(current != null && current.path().equals(music.getPath()) && current.isLooping(),
                "the music plays in a loop");
        Check.equal(0.5f, AudioMusic.volume(), "music volume");
        Check.that(AudioMusic.isAllPaused(), "music paused");
        NativeHooks.releaseMusic();
        Check.that(current != null && current.isReleased() && AudioMusic.current() == null,
                "releasing the game's music object releases its Java player");
    }
}

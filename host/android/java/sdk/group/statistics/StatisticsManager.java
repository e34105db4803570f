package sdk.group.statistics;

import java.util.HashMap;
import java.util.Map;
import java.util.TreeMap;

/**
 * The host's analytics service. Native code calls it from short-lived threads of its own, one call at
 * a time. Without a backend of the host's each event is printed as one line.
 */
public final class StatisticsManager {
    /** What the analytics do. */
    public interface Backend {
        void levelStart(String name);

        void levelFinish(String name);

        void levelFail(String name);

        void logEvent(String name, HashMap<String, String> params, int value);
    }

    /** One line per event on standard output. */
    public static class PrintBackend implements Backend {
        @Override
        public void levelStart(String name) {
            System.out.println("statistics: level start " + name);
        }

        @Override
        public void levelFinish(String name) {
            System.out.println("statistics: level finish " + name);
        }

        @Override
        public void levelFail(String name) {
            System.out.println("statistics: level fail " + name);
        }

        @Override
        public void logEvent(String name, HashMap<String, String> params, int value) {
            Map<String, String> sorted = new TreeMap<>(params);
            System.out.println("statistics: " + name + " " + sorted + " " + value);
        }
    }

    private static volatile Backend backend = new PrintBackend();

    private StatisticsManager() {}

    public static void setBackend(Backend b) {
        backend = b != null ? b : new PrintBackend();
    }

    public static void levelStart(String name) {
        backend.levelStart(name);
    }

    public static void levelFinish(String name) {
        backend.levelFinish(name);
    }

    public static void levelFail(String name) {
        backend.levelFail(name);
    }

    public static void logEvent(String name, HashMap<String, String> params, int value) {
        backend.logEvent(name, params, value);
    }
}

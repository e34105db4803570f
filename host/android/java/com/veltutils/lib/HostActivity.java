package com.veltutils.lib;

import java.util.function.Consumer;

/** The host activity's plain event log. Lines go to standard output unless a listener is set. */
public final class HostActivity {
    private static volatile Consumer<String> listener;

    private HostActivity() {}

    public static void setListener(Consumer<String> l) {
        listener = l;
    }

    public static void logEvent(String text) {
        Consumer<String> l = listener;
        if (l != null) {
            l.accept(text);
        } else {
            System.out.println("activity: " + text);
        }
    }
}

package org.orvane.jvmtest;

import java.util.function.BooleanSupplier;

/** Counting checks for a test run without a framework. */
final class Check {
    static int failures;
    static int passes;

    private Check() {}

    static void that(boolean ok, String what) {
        if (ok) {
            ++passes;
        } else {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static void equal(Object expected, Object actual, String what) {
        boolean same = expected == null ? actual == null : expected.equals(actual);
        that(same, what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    /** Waits up to the milliseconds for the condition; false when it never held. */
    static boolean waitFor(BooleanSupplier condition, long milliseconds) throws InterruptedException {
        long end = System.nanoTime() + milliseconds * 1_000_000L;
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > end) return false;
            Thread.sleep(2);
        }
        return true;
    }
}

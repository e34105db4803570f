package org.orvane.jvmtest;

import java.util.function.BooleanSupplier;

/** Counting checks for a test run without a framework. */
final class Check {
    static int failures;
    static int passes;

    private Check() {}

    /** A test's whole run. */
    interface Run {
        void run(String[] args) throws Exception;
    }

    /** Runs a test's main; anything it throws fails the test with the stack on the output. */
    static void main(Run run, String[] args) {
        try {
            run.run(args);
        } catch (Throwable t) {
            t.printStackTrace(System.out);
            System.out.println("FAILED: the test stopped on " + t);
            System.exit(1);
        }
    }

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

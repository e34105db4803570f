package tool.trelix.audio;

import java.io.File;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The host's sound-effect player. A sound is made from a file and named by the id createEffect
 * returns; every play returns a stream id (above 0) that can stop that play. This player keeps the
 * state of sounds and streams (a host with a mixer plays them); the state can be read for checks.
 * Called on the render thread.
 */
public final class AudioEffect {
    private static final Object lock = new Object();
    private static final Map<Integer, String> sounds = new HashMap<>();
    private static final Map<Integer, Integer> streams = new HashMap<>(); // stream -> sound
    private static final Set<Integer> looping = new HashSet<>();
    private static int nextSound = 1;
    private static int nextStream = 1;
    private static float volume = 1.0f;
    private static boolean paused;

    private AudioEffect() {}

    /** The id of a new sound made from the file, or -1 when there is no such file. */
    public static int createEffect(String path) {
        if (path == null || !new File(path).isFile()) return -1;
        synchronized (lock) {
            sounds.put(nextSound, path);
            return nextSound++;
        }
    }

    /** loop 0 plays once, -1 repeats until stopped; returns the stream id, 0 when nothing plays. */
    public static int playEffect(int effectId, int loop) {
        synchronized (lock) {
            if (!sounds.containsKey(effectId)) return 0;
            int stream = nextStream++;
            streams.put(stream, effectId);
            if (loop != 0) looping.add(stream);
            return stream;
        }
    }

    public static void stopEffect(int streamId) {
        synchronized (lock) {
            streams.remove(streamId);
            looping.remove(streamId);
        }
    }

    public static void removeEffect(int effectId) {
        synchronized (lock) {
            sounds.remove(effectId);
            streams.entrySet().removeIf(e -> {
                boolean mine = e.getValue() == effectId;
                if (mine) looping.remove(e.getKey());
                return mine;
            });
        }
    }

    public static void setGlobalVolume(float v) {
        synchronized (lock) {
            volume = Math.max(0.0f, Math.min(1.0f, v));
        }
    }

    public static void pauseAllEffect() {
        synchronized (lock) {
            paused = true;
        }
    }

    public static void resumeAllEffect() {
        synchronized (lock) {
            paused = false;
        }
    }

    public static int soundCount() {
        synchronized (lock) {
            return sounds.size();
        }
    }

    public static int loopingCount() {
        synchronized (lock) {
            return looping.size();
        }
    }

    public static float volume() {
        synchronized (lock) {
            return volume;
        }
    }

    public static boolean isPaused() {
        synchronized (lock) {
            return paused;
        }
    }
}

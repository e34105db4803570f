package tool.trelix.audio;

import java.io.File;

/**
 * The host's music player: one instance per music file, made by createMusic and released by
 * removeMusic. Starting one player stops the one that played before. The state can be read for
 * checks (a host with a mixer plays the file). Called on the render thread.
 */
public final class AudioMusic {
    private static final Object lock = new Object();
    private static AudioMusic current;
    private static float volume = 1.0f;
    private static boolean allPaused;

    private final String path;
    private boolean playing;
    private boolean looping;
    private boolean paused;
    private boolean released;

    private AudioMusic(String path) {
        this.path = path;
    }

    /** A player for the file, or null when there is no such file. */
    public static AudioMusic createMusic(String path) {
        if (path == null || !new File(path).isFile()) return null;
        return new AudioMusic(path);
    }

    public static void removeMusic(AudioMusic music) {
        if (music == null) return;
        music.stop();
        synchronized (lock) {
            music.released = true;
        }
    }

    public static void setGlobalVolume(float v) {
        synchronized (lock) {
            volume = Math.max(0.0f, Math.min(1.0f, v));
        }
    }

    public static void pauseAllMusic() {
        synchronized (lock) {
            allPaused = true;
        }
    }

    public static void resumeAllMusic() {
        synchronized (lock) {
            allPaused = false;
        }
    }

    /** The player that plays now, or null. */
    public static AudioMusic current() {
        synchronized (lock) {
            return current;
        }
    }

    public static float volume() {
        synchronized (lock) {
            return volume;
        }
    }

    public static boolean isAllPaused() {
        synchronized (lock) {
            return allPaused;
        }
    }

    public void play(boolean loop) {
        synchronized (lock) {
            if (released) return;
            if (current != null && current != this) current.playing = false;
            current = this;
            playing = true;
            looping = loop;
            paused = false;
        }
    }

    public void stop() {
        synchronized (lock) {
            playing = false;
            paused = false;
            if (current == this) current = null;
        }
    }

    public void pause() {
        synchronized (lock) {
            if (playing) paused = true;
        }
    }

    public void resume() {
        synchronized (lock) {
            paused = false;
        }
    }

    public String path() {
        return path;
    }

    public boolean isPlaying() {
        synchronized (lock) {
            return playing && !paused;
        }
    }

    public boolean isLooping() {
        synchronized (lock) {
            return looping;
        }
    }

    public boolean isReleased() {
        synchronized (lock) {
            return released;
        }
    }
}

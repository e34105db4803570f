"""Sound synthesis for the game's effects and music: oscillators, envelopes, noise, filters done in the
frequency domain, a reverb, seamless loops, loudness matching and encoding.

Everything is float64 mono or stereo arrays at RATE. A loop is made by folding: a pattern is rendered
once with all its tails, then every part that runs past the loop length is added back at the start,
so the end of the loop flows into its beginning as it would in an endless repeat.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def t_axis(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def silence(seconds, channels=1):
    n = int(round(seconds * RATE))
    return np.zeros(n) if channels == 1 else np.zeros((n, channels))


# ------------------------------------------------------------------ oscillators


def phase_of(freq, n):
    """Running phase (radians) of a frequency that may change per sample."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return 2 * np.pi * np.cumsum(f) / RATE


def sine(freq, seconds, phase=0.0):
    n = int(round(seconds * RATE))
    return np.sin(phase_of(freq, n) + phase)


def saw(freq, seconds, harmonics=24):
    """A band-limited sawtooth (additive), so bright notes do not alias."""
    n = int(round(seconds * RATE))
    ph = phase_of(freq, n)
    f0 = float(np.max(freq))
    out = np.zeros(n)
    for k in range(1, harmonics + 1):
        if f0 * k > RATE * 0.45:
            break
        out += np.sin(k * ph) / k
    return out * 0.6


def square(freq, seconds, harmonics=15):
    n = int(round(seconds * RATE))
    ph = phase_of(freq, n)
    f0 = float(np.max(freq))
    out = np.zeros(n)
    for k in range(1, 2 * harmonics, 2):
        if f0 * k > RATE * 0.45:
            break
        out += np.sin(k * ph) / k
    return out * 0.8


def fm(carrier, ratio, index, seconds, index_decay=4.0):
    """A two-operator FM tone (bells, plucks): the brightness falls away with index_decay."""
    t = t_axis(seconds)
    n = len(t)
    idx = index * np.exp(-t * index_decay)
    mod = np.sin(phase_of(np.asarray(carrier) * ratio, n))
    return np.sin(phase_of(carrier, n) + idx * mod)


def noise(seconds, rng):
    return rng.uniform(-1, 1, int(round(seconds * RATE)))


# ------------------------------------------------------------------ envelopes


def env_adsr(n, a=0.005, d=0.08, s=0.6, r=0.15):
    """Attack-decay-sustain-release over n samples (the release ends the sound)."""
    t = np.arange(n) / RATE
    total = n / RATE
    rel_start = max(total - r, a + d)
    e = np.where(t < a, t / max(a, 1e-6),
                 np.where(t < a + d, 1 - (1 - s) * (t - a) / max(d, 1e-6), s))
    e = np.where(t > rel_start, e * np.clip(1 - (t - rel_start) / max(r, 1e-6), 0, 1), e)
    return e


def env_perc(n, attack=0.003, decay=0.3):
    t = np.arange(n) / RATE
    return np.minimum(t / attack, 1.0) * np.exp(-np.maximum(t - attack, 0) / decay)


def glide(f0, f1, seconds, curve=1.0):
    t = np.linspace(0, 1, int(round(seconds * RATE)))
    return f0 * (f1 / f0) ** (t ** curve)


def fade(x, fade_in=0.004, fade_out=0.01):
    """Short fades so no sound starts or stops on a click."""
    x = np.array(x, dtype=np.float64)
    n = len(x)
    a, b = min(n // 2, int(fade_in * RATE)), min(n // 2, int(fade_out * RATE))
    if a:
        ramp = np.sin(np.linspace(0, np.pi / 2, a)) ** 2
        x[:a] = (x[:a].T * ramp).T
    if b:
        ramp = np.cos(np.linspace(0, np.pi / 2, b)) ** 2
        x[n - b:] = (x[n - b:].T * ramp).T
    return x


# ------------------------------------------------------------------ filters


def spectral(x, gain_fn):
    """Filters x (mono) by a zero-phase gain over frequency (Hz)."""
    n = len(x)
    size = 1 << (n - 1).bit_length()
    spec = np.fft.rfft(x, size)
    freqs = np.fft.rfftfreq(size, 1 / RATE)
    return np.fft.irfft(spec * gain_fn(freqs), size)[:n]


def lowpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1 / np.sqrt(1 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=2):
    return spectral(x, lambda f: 1 / np.sqrt(1 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, centre, q=2.0):
    return spectral(x, lambda f: 1 / np.sqrt(1 + (q * (f / centre - centre / np.maximum(f, 1e-3))) ** 2))


def swept(x, gain_fn, block=1024):
    """Time-varying filtering by short overlapping blocks: gain_fn(freqs, t) with t in 0..1."""
    n = len(x)
    hop = block // 2
    win = np.hanning(block + 1)[:-1]        # periodic: the half-overlapped windows sum to one
    out = np.zeros(n + block)
    pad = np.concatenate([x, np.zeros(block)])
    freqs = np.fft.rfftfreq(block, 1 / RATE)
    for start in range(0, n, hop):
        seg = pad[start:start + block] * win
        g = gain_fn(freqs, start / max(n, 1))
        out[start:start + block] += np.fft.irfft(np.fft.rfft(seg) * g, block)
    return out[:n]


def formants(x, vowel_path, q=6.0):
    """Shapes a buzz into vowels: vowel_path(t in 0..1) -> [(formant Hz, gain)]."""
    def g(f, t):
        total = np.zeros_like(f)
        for fc, amp in vowel_path(t):
            total += amp / np.sqrt(1 + (q * (f / fc - fc / np.maximum(f, 1e-3))) ** 2)
        return total
    return swept(x, g, block=512)


VOWELS = {"a": [(800, 1.0), (1150, 0.5), (2900, 0.12)], "e": [(400, 1.0), (2000, 0.4), (2700, 0.15)],
          "i": [(300, 1.0), (2300, 0.35), (3000, 0.15)], "o": [(450, 1.0), (800, 0.5), (2830, 0.08)],
          "u": [(325, 1.0), (700, 0.3), (2530, 0.05)], "m": [(250, 1.0), (1100, 0.05), (2500, 0.02)]}


def reverb(x, seconds=1.4, mix=0.22, rng=None, circular=False, bright=5000.0):
    """A diffuse tail: convolution with decaying noise (circular for loops, so the tail wraps)."""
    rng = rng or np.random.default_rng(1)
    n_ir = int(seconds * RATE)
    ir = rng.normal(0, 1, n_ir) * np.exp(-np.arange(n_ir) / (n_ir / 6.9))
    ir = lowpass(ir, bright)
    ir /= np.sqrt(np.sum(ir ** 2))
    mono = x.ndim == 1
    chans = [x] if mono else [x[:, c] for c in range(x.shape[1])]
    out = []
    for c, ch in enumerate(chans):
        irc = ir if c == 0 else np.roll(ir, 37 * c)
        if circular:
            wet = np.fft.irfft(np.fft.rfft(ch) * np.fft.rfft(irc, len(ch)), len(ch))
        else:
            size = 1 << (len(ch) + n_ir - 1).bit_length()
            wet = np.fft.irfft(np.fft.rfft(ch, size) * np.fft.rfft(irc, size), size)[:len(ch) + n_ir]
            ch = np.concatenate([ch, np.zeros(n_ir)])
        out.append(ch * (1 - mix) + wet * mix)
    return out[0] if mono else np.stack(out, axis=1)


# ------------------------------------------------------------------ mixing, loops, levels


def place(buffer, sound, at):
    """Adds sound into buffer at second `at` (growing nothing: what runs past the end is dropped)."""
    i = int(round(at * RATE))
    if i >= len(buffer):
        return buffer
    j = min(len(buffer), i + len(sound))
    buffer[i:j] += sound[:j - i]
    return buffer


def pan(mono, position):
    """Mono to stereo; position -1 (left) .. 1 (right), equal power."""
    a = (position + 1) * np.pi / 4
    return np.stack([mono * np.cos(a), mono * np.sin(a)], axis=1)


def fold(x, loop_samples):
    """The steady state of x repeated every loop_samples: every part past the length is added back
    at the start."""
    shape = (loop_samples,) + x.shape[1:]
    out = np.zeros(shape)
    for start in range(0, len(x), loop_samples):
        part = x[start:start + loop_samples]
        out[:len(part)] += part
    return out


def loudness(x):
    """Loudness of a sound: the RMS of its loudest 300 ms, after removing the lows the ear hears
    least."""
    mono = x if x.ndim == 1 else x.mean(axis=1)
    y = highpass(mono, 120, 1)
    w = int(0.3 * RATE)
    if len(y) <= w:
        return float(np.sqrt(np.mean(y ** 2)) + 1e-12)
    c = np.cumsum(np.concatenate([[0], y ** 2]))
    rms = np.sqrt((c[w:] - c[:-w]) / w)
    return float(rms.max() + 1e-12)


def level(x, target_db, peak_db=-1.0):
    """Scales to a loudness (dB of full scale) and keeps the peaks under peak_db with a soft knee.
    Limiting takes a little loudness back, so the gain is measured again a few times."""
    limit = 10 ** (peak_db / 20)
    knee = limit * 0.7
    target = 10 ** (target_db / 20)
    y = np.asarray(x, dtype=np.float64)
    for _ in range(6):
        y = y * (target / loudness(y))
        a = np.abs(y)
        if a.max() <= limit:
            break
        soft = knee + (limit - knee) * np.tanh((a - knee) / (limit - knee))
        y = np.where(a > knee, np.sign(y) * soft, y)
        if abs(20 * np.log10(loudness(y) / target)) < 0.2:
            break
    return y


def write_wav(path, x):
    x = np.clip(x, -1, 1)
    data = (x * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else x.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def write_ogg(path, x, quality=4):
    """Encodes with oggenc (Debian package vorbis-tools)."""
    with tempfile.TemporaryDirectory() as d:
        tmp = os.path.join(d, "in.wav")
        write_wav(tmp, x)
        r = subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-o", path, tmp], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"oggenc failed: {r.stderr.strip()} (Debian package vorbis-tools)")


# ------------------------------------------------------------------ notes


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def n(name):
    """'C4', 'F#3' -> midi number."""
    letter = name[:-1]
    return 12 * (int(name[-1]) + 1) + NOTE[letter]


def mix(*sounds):
    """The sum of sounds of any lengths (all starting together)."""
    n = max(len(s) for s in sounds)
    out = np.zeros((n,) + sounds[0].shape[1:])
    for s in sounds:
        out[:len(s)] += s
    return out


def ns(seconds):
    """Samples in a duration (the same rounding as every oscillator here)."""
    return int(round(seconds * RATE))


def trim_tail(x, floor_db=-54.0, keep=0.06):
    """Drops the inaudible end of a sound (a reverb's last whisper), keeping `keep` seconds after the
    last sample above floor_db."""
    a = np.abs(x if x.ndim == 1 else x.max(axis=1))
    loud = np.nonzero(a > 10 ** (floor_db / 20))[0]
    if not len(loud):
        return x
    return x[:min(len(x), loud[-1] + ns(keep))]

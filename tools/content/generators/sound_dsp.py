"""Signal building blocks for the sound generators (numpy only, mono float64 arrays at RATE).

Oscillators are additive and band-limited, so pitch sweeps never alias. Everything random takes a
numpy Generator made from a recipe's seed, so the same recipe always gives the same samples.
"""
import math
import os
import subprocess
import wave

import numpy as np

RATE = 44100
CEILING = 10 ** (-1.0 / 20)  # -1 dBFS
NYQUIST_GUARD = 0.45  # harmonics above this fraction of the rate are left out


def seconds(n: int) -> float:
    return n / RATE


def samples(t: float) -> int:
    return int(round(t * RATE))


def midi_hz(note: float) -> float:
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_number(name) -> float:
    """"C4", "F#5", "Bb3" or a MIDI number."""
    if isinstance(name, (int, float)):
        return float(name)
    s = name.strip()
    pc = NOTE_NAMES[s[0].upper()]
    i = 1
    while i < len(s) and s[i] in "#b":
        pc += 1 if s[i] == "#" else -1
        i += 1
    octave = int(s[i:]) if i < len(s) else 4
    return float(12 * (octave + 1) + pc)


def contour(points, n: int, dur: float, exponential: bool = True) -> np.ndarray:
    """A value per sample from a number or [[t, value], ...] (held before the first and after
    the last point); exponential interpolation suits pitches and cut-offs."""
    if isinstance(points, (int, float)):
        return np.full(n, float(points))
    pts = sorted((float(t), float(v)) for t, v in points)
    t = np.arange(n) / RATE
    ts = np.array([p[0] for p in pts])
    vs = np.array([p[1] for p in pts])
    if exponential and (vs > 0).all():
        return np.exp(np.interp(t, ts, np.log(vs)))
    return np.interp(t, ts, vs)


def sweep(start: float, end: float, n: int, exponential: bool = True) -> np.ndarray:
    if n <= 1:
        return np.full(max(n, 0), float(start))
    if exponential and start > 0 and end > 0:
        return start * (end / start) ** np.linspace(0.0, 1.0, n)
    return np.linspace(start, end, n)


def phase_of(freq: np.ndarray) -> np.ndarray:
    """Running phase in cycles; starting at zero keeps every tone's first sample at zero."""
    ph = np.cumsum(freq) / RATE
    return np.concatenate(([0.0], ph[:-1]))


HARMONIC_SHAPES = ("saw", "square", "triangle")


def tone(freq: np.ndarray, shape: str = "sine", bright: float = 1.0, pulse: float = 0.5) -> np.ndarray:
    """A band-limited oscillator following freq (Hz per sample). bright < 1 rolls the upper
    harmonics off like a gentle low-pass, so shapes can be softened without a filter."""
    ph = phase_of(freq)
    if shape == "sine":
        return np.sin(2 * math.pi * ph)
    if shape not in HARMONIC_SHAPES and shape != "pulse":
        raise ValueError(f"unknown wave {shape!r}")
    if len(freq) > 4096 and float(freq.min()) == float(freq.max()):
        # A steady pitch repeats one cycle: build it once and read it back by phase.
        cycle = _cycle(float(freq[0]), shape, bright, pulse)
        pos = (ph % 1.0) * len(cycle)
        i = pos.astype(np.int64)
        frac = pos - i
        return cycle[i] * (1.0 - frac) + cycle[(i + 1) % len(cycle)] * frac
    top = max(1, int(NYQUIST_GUARD * RATE / max(float(freq.min()), 20.0)))
    top = min(top, 64)
    out = np.zeros_like(freq)
    step = np.exp(2j * math.pi * (ph % 1.0))
    zk = np.ones_like(step)
    nyq = NYQUIST_GUARD * RATE
    for k in range(1, top + 1):
        zk = zk * step  # e^(i 2 pi k phase), cheaper than a sine per harmonic
        if shape == "saw":
            a = 1.0 / k
        elif shape == "square":
            a = (1.0 / k) if k % 2 else 0.0
        elif shape == "triangle":
            a = ((-1) ** ((k - 1) // 2)) / (k * k) if k % 2 else 0.0
        else:  # pulse of the given width
            a = math.sin(math.pi * k * pulse) / k
        a *= bright ** (k - 1)
        if abs(a) < 1e-4:
            if k > 2 and bright ** (k - 1) / k < 1e-4:
                break
            continue
        if k * float(freq.max()) < nyq:
            out += a * zk.imag
        else:
            out += a * zk.imag * ((k * freq) < nyq)
    peak = np.abs(out).max()
    return out / peak if peak > 0 else out


def _cycle(f: float, shape: str, bright: float, pulse: float, size: int = 4096) -> np.ndarray:
    """One cycle of a steady tone at pitch f, holding only the harmonics that pitch may carry."""
    top = min(64, max(1, int(NYQUIST_GUARD * RATE / max(f, 20.0))))
    ph = np.arange(size) / size
    out = np.zeros(size)
    for k in range(1, top + 1):
        if shape == "saw":
            a = 1.0 / k
        elif shape == "square":
            a = (1.0 / k) if k % 2 else 0.0
        elif shape == "triangle":
            a = ((-1) ** ((k - 1) // 2)) / (k * k) if k % 2 else 0.0
        else:
            a = math.sin(math.pi * k * pulse) / k
        out += a * bright ** (k - 1) * np.sin(2 * math.pi * k * ph)
    peak = np.abs(out).max()
    return out / peak if peak > 0 else out


def fm(freq: np.ndarray, ratio: float, index: np.ndarray) -> np.ndarray:
    """Two-operator FM: a sine carrier whose phase a sine modulator at freq*ratio pushes by
    index radians (index may change per sample, as in bells whose brightness fades)."""
    mod = np.sin(2 * math.pi * phase_of(freq * ratio))
    return np.sin(2 * math.pi * phase_of(freq) + index * mod)


def noise(n: int, rng: np.random.Generator, colour: str = "white") -> np.ndarray:
    w = rng.standard_normal(n)
    if colour == "white":
        out = w
    else:
        spec = np.fft.rfft(w)
        f = np.fft.rfftfreq(n, 1.0 / RATE)
        f[0] = f[1] if n > 1 else 1.0
        power = {"pink": 0.5, "brown": 1.0}[colour]
        out = np.fft.irfft(spec / f ** power, n)
    peak = np.abs(out).max()
    return out / peak if peak > 0 else out


def envelope(n: int, attack: float = 0.003, decay: float = None, release: float = 0.01,
             hold: float = 0.0, curve: float = 1.0) -> np.ndarray:
    """Attack ramp, then an exponential fall with time constant decay (none: flat), ending in a
    release ramp at the last sample so nothing stops abruptly."""
    t = np.arange(n) / RATE
    env = np.ones(n)
    if attack > 0:
        env *= np.clip(t / attack, 0.0, 1.0) ** curve
    if decay:
        env *= np.exp(-np.maximum(t - attack - hold, 0.0) / decay)
    if release > 0:
        left = (n - 1 - np.arange(n)) / RATE
        env *= np.clip(left / release, 0.0, 1.0)
    return env


def svf(x: np.ndarray, cutoff, q: float = 0.707, mode: str = "lowpass") -> np.ndarray:
    """A state-variable filter whose cut-off may change every sample (a number or an array)."""
    n = len(x)
    fc = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), (n,))
    g = np.tan(math.pi * np.clip(fc, 10.0, 0.49 * RATE) / RATE)
    k = 1.0 / q
    a1 = 1.0 / (1.0 + g * (g + k))
    a2 = g * a1
    a3 = g * a2
    out = np.empty(n)
    ic1 = ic2 = 0.0
    pick = {"lowpass": 2, "bandpass": 1, "highpass": 0}[mode]
    xs = x.tolist()
    a1l, a2l, a3l, gl = a1.tolist(), a2.tolist(), a3.tolist(), g.tolist()
    for i in range(n):
        v0 = xs[i]
        v3 = v0 - ic2
        v1 = a1l[i] * ic1 + a2l[i] * v3
        v2 = ic2 + a2l[i] * ic1 + a3l[i] * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if pick == 2:
            out[i] = v2
        elif pick == 1:
            out[i] = v1
        else:
            out[i] = v0 - k * v1 - v2
    return out


def fast_len(m: int) -> int:
    """The smallest length >= m made of factors 2, 3 and 5, which FFTs handle quickly."""
    best = 1 << max(0, (m - 1).bit_length())
    p5 = 1
    while p5 < best:
        p35 = p5
        while p35 < best:
            v = p35
            while v < m:
                v *= 2
            best = min(best, v)
            p35 *= 3
        p5 *= 5
    return best


def spectral_filter(x: np.ndarray, low: float = None, high: float = None, circular: bool = False) -> np.ndarray:
    """A fixed, phase-free band limit by FFT. circular treats x as one period of a loop, which
    keeps a loop's seam seamless; otherwise x is padded so nothing wraps round."""
    n = len(x)
    if circular:
        # Three periods in a row, filtered, middle kept: the response is far shorter than n.
        return spectral_filter(np.tile(x, 3), low, high)[n:2 * n]
    m = fast_len(n + samples(0.05))
    spec = np.fft.rfft(x, m)
    f = np.fft.rfftfreq(m, 1.0 / RATE)
    gain = np.ones_like(f)
    if high:
        gain /= np.sqrt(1.0 + (f / high) ** 4)
    if low:
        r = (f / low) ** 2
        gain *= r / np.sqrt(1.0 + r * r)
    return np.fft.irfft(spec * gain, m)[:n]


def reverb_ir(time: float, rng: np.random.Generator, damp: float = 4000.0) -> np.ndarray:
    """A smooth room: decaying noise (60 dB down after time seconds), darker as it fades."""
    n = samples(time)
    t = np.arange(n) / RATE
    ir = rng.standard_normal(n) * np.exp(-6.9 * t / time)
    ir = spectral_filter(ir, high=damp)
    ir[: samples(0.008)] = 0.0  # pre-delay keeps the dry attack clear
    return ir / math.sqrt(np.sum(ir * ir) + 1e-12)


def convolve(x: np.ndarray, ir: np.ndarray, circular: bool = False) -> np.ndarray:
    """x filtered by ir; circular treats x as one period of a loop and wraps every tail round."""
    n = len(x)
    m = fast_len(n + len(ir))
    y = np.fft.irfft(np.fft.rfft(x, m) * np.fft.rfft(ir, m), m)[: n + len(ir) - 1]
    if not circular:
        return y[:n]
    out = np.zeros(n)
    for start in range(0, len(y), n):
        part = y[start:start + n]
        out[: len(part)] += part
    return out


def echo(x: np.ndarray, delay: float, feedback: float, mix: float, circular: bool = False,
         repeats: int = 8) -> np.ndarray:
    d = samples(delay)
    if d <= 0:
        return x
    ir = np.zeros(d * repeats + 1)
    ir[0] = 1.0
    for r in range(1, repeats + 1):
        ir[d * r] = mix * feedback ** (r - 1)
    return convolve(x, ir, circular)


def place(buf: np.ndarray, sound: np.ndarray, start: int, wrap: bool = False) -> None:
    """Adds sound into buf at start; with wrap the buffer is a loop and tails come round."""
    n = len(buf)
    if wrap:
        pos, off = start % n, 0
        while off < len(sound):
            take = min(n - pos, len(sound) - off)
            buf[pos:pos + take] += sound[off:off + take]
            off += take
            pos = 0
        return
    end = min(n, start + len(sound))
    if end > start >= 0:
        buf[start:end] += sound[: end - start]


def fade_edges(x: np.ndarray, fade_in: float = 0.002, fade_out: float = 0.012) -> np.ndarray:
    """Raised-cosine edges: the first and last samples are exactly zero, so no click."""
    y = x.copy()
    a, b = max(2, samples(fade_in)), max(2, samples(fade_out))
    y[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, a))
    y[-b:] *= 0.5 + 0.5 * np.cos(np.linspace(0, math.pi, b))
    return y


def remove_dc(x: np.ndarray, circular: bool = False) -> np.ndarray:
    return spectral_filter(x, low=20.0, circular=circular)


def short_term_rms(x: np.ndarray, window: float = 0.05) -> float:
    """The loudest stretch of window seconds, in linear RMS (all channels together)."""
    mono = x if x.ndim == 1 else np.sqrt(np.mean(x * x, axis=0))
    p = mono * mono
    w = min(len(p), max(1, samples(window)))
    c = np.concatenate(([0.0], np.cumsum(p)))
    return float(np.sqrt(np.max(c[w:] - c[:-w]) / w))


def db(v: float) -> float:
    return 20.0 * math.log10(max(v, 1e-12))


def level(x: np.ndarray, target_db: float, iterations: int = 6) -> np.ndarray:
    """Brings the loudest short stretch to target_db and keeps every peak under -1 dBFS: sounds
    too spiky to reach the target are driven into a soft limiter instead of being left quiet."""
    peak = np.abs(x).max()
    if peak <= 0:
        return x
    y = x / peak
    target = 10 ** (target_db / 20.0)
    for _ in range(iterations):
        y = y * (target / short_term_rms(y))
        if np.abs(y).max() > CEILING:
            y = CEILING * np.tanh(y / CEILING)
    return y * min(1.0, CEILING / np.abs(y).max())


def to_pcm16(x: np.ndarray) -> bytes:
    """Channels-first float to interleaved 16-bit little-endian."""
    frames = x if x.ndim == 1 else x.T
    return np.clip(np.round(frames * 32767.0), -32768, 32767).astype("<i2").tobytes()


def write_wav(path: str, x: np.ndarray) -> None:
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else x.shape[0])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm16(x))


def read_wav(path: str) -> np.ndarray:
    with wave.open(path, "rb") as w:
        ch, n = w.getnchannels(), w.getnframes()
        data = np.frombuffer(w.readframes(n), "<i2").astype(np.float64) / 32767.0
        rate = w.getframerate()
    x = data.reshape(-1, ch).T
    return (x[0] if ch == 1 else x), rate


def encode_ogg(x: np.ndarray, path: str, quality: float, serial: int) -> None:
    """Vorbis by oggenc. A fixed stream serial keeps the file identical from build to build."""
    tmp = path + ".in.wav"
    write_wav(tmp, x)
    try:
        subprocess.run(["oggenc", "--quiet", "-q", str(quality), "-s", str(serial), "-o", path, tmp],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    except FileNotFoundError:
        raise ValueError("oggenc is missing: install vorbis-tools (scripts/deps/sound.list)")
    except subprocess.CalledProcessError as e:
        raise ValueError(f"oggenc failed: {e.stderr.decode(errors='replace').strip()}")
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def decode_ogg(path: str):
    """Samples and rate of an Ogg Vorbis file (by oggdec), for checks."""
    tmp = path + ".out.wav"
    subprocess.run(["oggdec", "--quiet", "-o", tmp, path], check=True)
    try:
        return read_wav(tmp)
    finally:
        os.remove(tmp)


def stable_serial(name: str) -> int:
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h & 0x7FFFFFFF

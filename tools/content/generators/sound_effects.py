"""Every sound effect the game plays, synthesised from a recipe each: "<name>.ogg" (Ogg Vorbis, 44.1 kHz),
or "<name>.wav" for the two very short ticks. All effects are brought to one loudness with their
peaks under -1 dBFS, and begin and end without a click. The flight's engine sound is a seamless loop.
"""
import os
import zlib

import numpy as np

from generators import audio as A
from generators.audio import RATE

TARGET = -15.0          # loudness of the effects (dB of full scale, loudest 300 ms)
QUIET = -19.0           # small interface sounds sit a little lower


def rng(seed):
    return np.random.default_rng(seed)


def tone(freq, seconds, kind="sine", env=None, **kw):
    f = {"sine": A.sine, "saw": A.saw, "square": A.square}[kind]
    x = f(freq, seconds, **kw)
    n = len(x)
    return x * (env if env is not None else A.env_perc(n, 0.003, seconds / 3))


def bell(freq, seconds, ratio=3.5, index=2.0, decay=None):
    x = A.fm(freq, ratio, index, seconds, index_decay=6.0)
    return x * A.env_perc(len(x), 0.002, decay or seconds / 3)


def chord_arp(notes, step, each, kind="bell"):
    total = step * len(notes) + each
    buf = A.silence(total)
    for i, m in enumerate(notes):
        s = bell(A.midi(m), each) if kind == "bell" else tone(A.midi(m), each, "square", A.env_perc(A.ns(each), 0.003, each / 4))
        A.place(buf, s * (0.8 if kind != "bell" else 1.0), i * step)
    return buf


def whoosh(seconds, f0, f1, seed, q=1.5):
    x = A.noise(seconds, rng(seed))
    x = A.swept(x, lambda f, t: 1 / np.sqrt(1 + (q * (f / (f0 + (f1 - f0) * t) - (f0 + (f1 - f0) * t) / np.maximum(f, 1))) ** 2))
    return x * A.env_adsr(len(x), seconds * 0.3, seconds * 0.2, 0.7, seconds * 0.45)


def boom(seconds, seed, body=55.0):
    r = rng(seed)
    t = A.t_axis(seconds)
    thump = np.sin(A.phase_of(A.glide(body * 2.2, body * 0.6, seconds, 0.4), len(t))) * np.exp(-t / 0.35)
    rumble = A.lowpass(A.noise(seconds, r), 260, 2) * np.exp(-t / (seconds * 0.35)) * 2.5
    crack = A.highpass(A.noise(seconds, r), 1500, 1) * np.exp(-t / 0.06)
    debris = np.zeros(len(t))
    for _ in range(12):
        at = r.uniform(0.08, seconds * 0.6)
        ping = A.bandpass(A.noise(0.06, r), r.uniform(1500, 4000), 8) * A.env_perc(A.ns(0.06), 0.001, 0.02)
        A.place(debris, ping * 0.6, at)
    return thump * 1.2 + rumble + crack * 0.6 + debris


def voice(syllables, pitch, seconds, seed, vibrato=6.0, rise=0.0):
    """A little cartoon cry: a buzz at the given pitch shaped into a run of vowels; consonants are
    breaths ("h"), taps ("p", "d") and hums ("m")."""
    t = A.t_axis(seconds)
    n_s = len(syllables)
    contour = pitch * (1 + rise * np.sin(np.pi * t / seconds)) * (1 + 0.03 * np.sin(2 * np.pi * vibrato * t))
    buzz = A.saw(contour, seconds, harmonics=40)

    def path(u):
        i = min(int(u * n_s), n_s - 1)
        frac = u * n_s - i
        cons, vow = syllables[i]
        if cons == "m" and frac < 0.3:
            return A.VOWELS["m"]
        a = A.VOWELS[vow]
        if i + 1 < n_s and frac > 0.75:
            b = A.VOWELS[syllables[i + 1][1]]
            k = (frac - 0.75) / 0.25
            return [(fa * (1 - k) + fb * k, ga * (1 - k) + gb * k) for (fa, ga), (fb, gb) in zip(a, b)]
        return a
    x = A.formants(buzz, path, q=5.0)
    env = np.ones(len(t))
    r = rng(seed)
    for i, (cons, _v) in enumerate(syllables):
        start = int(i / n_s * len(t))
        span = int(len(t) / n_s)
        seg = np.arange(span) / span
        env[start:start + span] *= np.clip(np.minimum(seg / 0.12, (1 - seg) / 0.2), 0, 1) ** 0.8
        if cons in ("h", "p", "d"):
            burst = A.highpass(A.noise(0.05, r), 1800 if cons == "h" else 800, 1) * A.env_perc(A.ns(0.05), 0.002, 0.02)
            A.place(x, burst * (0.6 if cons == "h" else 0.9), i / n_s * seconds)
    return x * env


# ------------------------------------------------------------------ the recipes


def btn_touch_1():
    x = tone(A.glide(900, 1400, 0.06), 0.06, "sine", A.env_perc(A.ns(0.06), 0.001, 0.018))
    return x + tone(2200, 0.06, "sine", A.env_perc(A.ns(0.06), 0.0005, 0.006)) * 0.3


def turntable_open():
    r = rng(2)
    click = A.bandpass(A.noise(0.04, r), 2600, 3) * A.env_perc(A.ns(0.04), 0.0005, 0.008)
    return click + tone(1800, 0.04, "sine", A.env_perc(A.ns(0.04), 0.0005, 0.01)) * 0.4


def planet_touch():
    d = 0.42
    x = tone(A.glide(220, 140, d, 0.5), d, "sine", A.env_perc(A.ns(d), 0.004, 0.14))
    x += tone(A.glide(440, 300, d, 0.5), d, "sine", A.env_perc(A.ns(d), 0.004, 0.08)) * 0.4
    return x + whoosh(d, 300, 1200, 3) * 0.25


def gold_touch():
    buf = A.silence(0.6)
    for i, m in enumerate((84, 88, 91)):
        A.place(buf, bell(A.midi(m), 0.45, 2.0, 1.2), i * 0.05)
    return buf


def rescue(variant):
    base = 82 if variant == 1 else 86
    buf = chord_arp([base, base + 4, base + 7, base + 12], 0.06, 0.35)
    return A.mix(buf, voice([("", "i"), ("", "a")], 520 if variant == 1 else 600, 0.42, 10 + variant, rise=0.25) * 0.8)


def chest_touch():
    r = rng(4)
    buf = A.silence(0.35)
    for at in (0.0, 0.11):
        knock = A.bandpass(A.noise(0.12, r), 420, 3) * A.env_perc(A.ns(0.12), 0.001, 0.03)
        knock += tone(180, 0.12, "sine", A.env_perc(A.ns(0.12), 0.001, 0.05)) * 0.8
        A.place(buf, knock, at)
    return buf


def chest_open():
    buf = A.silence(1.3)
    A.place(buf, whoosh(0.5, 500, 4000, 5) * 0.4, 0)
    A.place(buf, chord_arp([79, 83, 86, 91, 95, 98], 0.07, 0.7), 0.12)
    r = rng(6)
    for _ in range(10):
        A.place(buf, bell(A.midi(96 + r.integers(0, 12)), 0.3, 4.0, 1.0) * 0.25, r.uniform(0.3, 0.9))
    return buf


def fanfare(notes, step, last, seed):
    """Brassy stabs (two detuned saws through a bright filter) over a bell line."""
    total = step * len(notes) + last + 0.4
    buf = A.silence(total)
    for i, m in enumerate(notes):
        d = last if i == len(notes) - 1 else step * 1.6
        f = A.midi(m)
        env = A.env_adsr(A.ns(d), 0.01, 0.1, 0.7, min(0.25, d * 0.4))
        s = (A.saw(f, d) + A.saw(f * 1.006, d)) * env
        s = A.lowpass(s, 3500)
        A.place(buf, s * 0.5, i * step)
        A.place(buf, bell(f * 2, d + 0.3, 3.0, 1.5) * 0.5, i * step)
    return A.reverb(buf, 1.0, 0.18, rng(seed))


def planet_find():
    return fanfare([72, 76, 79, 84], 0.12, 0.8, 7)


def planet_complet():
    buf = fanfare([67, 72, 76, 79, 76, 79, 84], 0.13, 1.1, 8)
    A.place(buf, chord_arp([84, 88, 91, 96], 0.05, 0.6) * 0.6, 0.13 * 6)
    return buf


def firework(variant):
    r = rng(20 + variant)
    d = 1.6
    buf = A.silence(d)
    whistle = tone(A.glide(900 if variant == 1 else 1200, 2600 if variant == 1 else 1800, 0.45), 0.45, "sine",
                   A.env_adsr(A.ns(0.45), 0.02, 0.1, 0.6, 0.1)) * 0.35
    A.place(buf, whistle, 0)
    A.place(buf, boom(0.6, 30 + variant, 90) * 0.6, 0.45)
    for _ in range(26):
        c = A.highpass(A.noise(0.02, r), 3000, 1) * A.env_perc(A.ns(0.02), 0.0005, 0.004)
        A.place(buf, c * r.uniform(0.3, 0.8), 0.55 + r.uniform(0, 0.8))
    return buf


def rocket_level_up():
    d = 0.9
    sweep = tone(A.glide(300, 1200, d * 0.7), d * 0.7, "square", A.env_adsr(A.ns(d * 0.7), 0.01, 0.1, 0.8, 0.1)) * 0.3
    sweep = A.lowpass(sweep, 3000)
    buf = A.silence(d + 0.3)
    A.place(buf, sweep, 0)
    A.place(buf, chord_arp([84, 88, 91, 96], 0.05, 0.5), d * 0.55)
    return A.reverb(buf, 0.8, 0.15, rng(9))[:len(buf)]


def engine_noise(seconds, seed, low=90.0, roar=0.7):
    r = rng(seed)
    x = A.noise(seconds, r)
    rumble = A.lowpass(x, low * 3, 2) * 2.2
    hiss = A.bandpass(x, 1500, 0.8) * 0.35
    t = A.t_axis(seconds)
    throb = 1 + 0.15 * np.sin(2 * np.pi * 7.0 * t)
    return (rumble * throb + hiss * roar)


def rocket_fly_start():
    d = 2.4
    t = A.t_axis(d)
    ign = engine_noise(d, 11) * np.clip(t / 0.25, 0, 1) * (1 - 0.35 * np.clip((t - 1.2) / 1.2, 0, 1))
    ign = A.fade(ign, 0.005, 0.6)
    buf = A.silence(d)
    A.place(buf, boom(0.8, 12, 50) * 0.7, 0)
    return buf + ign


def rocket_fly_ing():
    """The flight's engine, a 2 s loop: steady noise folded so its end runs into its start."""
    d = 2.0
    L = A.ns(d)
    x = engine_noise(d + 0.5, 13, 80, 0.5)
    # crossfade the extra half second back over the start: an endless, seamless roar
    k = A.ns(0.5)
    out = x[:L].copy()
    w = np.sin(np.linspace(0, np.pi / 2, k)) ** 2
    out[:k] = out[:k] * w + x[L:L + k] * (1 - w)
    return out


def rocket_spray(variant):
    d = 0.7 if variant == 1 else 1.0
    buf = whoosh(d, 300, 2400 if variant == 1 else 3600, 14 + variant, 1.0)
    t = A.t_axis(d)
    buf += A.lowpass(A.noise(d, rng(16 + variant)), 300) * np.exp(-t / 0.2) * 1.5
    if variant == 2:
        out = A.silence(d + 0.5)
        A.place(out, buf, 0)
        A.place(out, chord_arp([84, 88, 91, 96, 100], 0.04, 0.45) * 0.7, 0.1)
        return out
    return buf


def rocket_disjointed():
    r = rng(17)
    buf = A.silence(0.9)
    clank = A.silence(0.3)
    for f in (430, 610, 1290, 1870):
        A.place(clank, tone(f, 0.3, "sine", A.env_perc(A.ns(0.3), 0.001, 0.09)) * 0.3, 0)
    A.place(clank, A.bandpass(A.noise(0.05, r), 2000, 2) * A.env_perc(A.ns(0.05), 0.0005, 0.01), 0)
    A.place(buf, clank, 0)
    hiss = A.highpass(A.noise(0.7, r), 2500, 1) * A.env_adsr(A.ns(0.7), 0.02, 0.1, 0.5, 0.4) * 0.35
    A.place(buf, hiss, 0.08)
    return buf


def rocket_boom(variant):
    d = 1.8 if variant == 1 else 2.2
    return A.reverb(boom(d, 40 + variant, 48 if variant == 1 else 40), 1.2, 0.2, rng(42 + variant))


def best_record():
    buf = chord_arp([76, 79, 84, 88, 91], 0.07, 0.6)
    return A.reverb(buf, 0.8, 0.2, rng(18))


def boarding(i):
    """Six hops onto the rocket: a springy blip each, on different notes."""
    notes = [72, 74, 76, 79, 81, 84]
    d = 0.22
    f = A.midi(notes[i])
    x = tone(A.glide(f * 0.7, f, d, 0.3), d, "sine", A.env_perc(A.ns(d), 0.002, 0.06))
    x += tone(A.glide(f * 1.4, f * 2, d, 0.3), d, "sine", A.env_perc(A.ns(d), 0.002, 0.03)) * 0.3
    return x


CRIES = {
    "people_daddy": ([("d", "a"), ("d", "i")], 330, 0.65, 0.12),
    "people_help": ([("h", "e"), ("", "e"), ("p", "u")], 380, 0.75, 0.2),
    "people_mammy": ([("m", "a"), ("m", "i")], 420, 0.7, 0.15),
    "people_plase": ([("p", "i"), ("", "i"), ("", "e")], 360, 0.85, 0.25),
}


RECIPES = {
    "btn_touch_1": (btn_touch_1, QUIET, "wav"),
    "turntable_open": (turntable_open, QUIET, "wav"),
    "planet_touch": (planet_touch, TARGET, "ogg"),
    "gold_touch": (gold_touch, TARGET, "ogg"),
    "rescuerole_1": (lambda: rescue(1), TARGET, "ogg"),
    "rescuerole_2": (lambda: rescue(2), TARGET, "ogg"),
    "chest_touch": (chest_touch, TARGET, "ogg"),
    "chest_open": (chest_open, TARGET, "ogg"),
    "planet_find": (planet_find, TARGET, "ogg"),
    "planet_complet": (planet_complet, TARGET, "ogg"),
    "firework_1": (lambda: firework(1), TARGET, "ogg"),
    "firework_2": (lambda: firework(2), TARGET, "ogg"),
    "rocket_level_up": (rocket_level_up, TARGET, "ogg"),
    "rocket_fly_start": (rocket_fly_start, TARGET, "ogg"),
    "rocket_fly_ing": (rocket_fly_ing, TARGET - 3, "ogg"),
    "rocket_spray_1": (lambda: rocket_spray(1), TARGET, "ogg"),
    "rocket_spray_2": (lambda: rocket_spray(2), TARGET, "ogg"),
    "rocket_disjointed": (rocket_disjointed, TARGET, "ogg"),
    "rocket_boom_1": (lambda: rocket_boom(1), TARGET, "ogg"),
    "rocket_boom_2": (lambda: rocket_boom(2), TARGET, "ogg"),
    "bestRecord": (best_record, TARGET, "ogg"),
}
for _i in range(6):
    RECIPES[f"people_boarding_{_i + 1}"] = ((lambda i=_i: boarding(i)), QUIET, "ogg")
for _name, (_syl, _pitch, _len, _rise) in CRIES.items():
    RECIPES[_name] = ((lambda s=_syl, p=_pitch, d=_len, r=_rise, nm=_name: voice(s, p, d, zlib.crc32(nm.encode()) % 1000, rise=r)), TARGET - 1, "ogg")

LOOPS = {"rocket_fly_ing"}


def render(name):
    make, target, fmt = RECIPES[name]
    x = np.asarray(make(), dtype=np.float64)
    x = A.highpass(x, 30, 1)   # no DC or sub-rumble the speakers cannot play
    if name not in LOOPS:
        x = A.fade(A.trim_tail(x), 0.003, min(0.03, len(x) / RATE / 4))
    return A.level(x, target), fmt


def generate(out_dir, params):
    only = params.get("only")
    for name in RECIPES:
        if only and name not in only:
            continue
        x, fmt = render(name)
        path = os.path.join(out_dir, f"{name}.{fmt}")
        if fmt == "wav":
            A.write_wav(path, x)
        else:
            A.write_ogg(path, x, quality=4)

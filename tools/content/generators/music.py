"""The four music tracks, each a seamless loop (Ogg Vorbis, 44.1 kHz stereo, under 1 MiB):

- rocket_ready: the launch pad, bright and expectant (112 bpm, major, arpeggios and a light beat);
- colonial_completion: the home planet after a landing, warm and happy (100 bpm, marimba and bells);
- plant_list_1: the planet list, calm and dreamy (76 bpm, pads and a slow bell melody);
- rocket_boom: the crashed rocket, soft and a little sad (68 bpm, minor, piano-like and pad).

A track is a chord progression with voices placed note by note; the whole pattern, tails included,
is folded onto its loop length and the reverb is circular, so the end flows into the start.
"""
import os

import numpy as np

from generators import audio as A


TARGET = -19.0


def pluck(freq, seconds, bright=2.5):
    x = A.fm(freq, 1.0, bright, seconds, index_decay=7.0)
    x += 0.3 * A.fm(freq * 2, 1.0, bright * 0.5, seconds, index_decay=9.0)
    return x * A.env_perc(len(x), 0.003, seconds / 3.5)


def marimba(freq, seconds):
    x = A.fm(freq, 4.0, 1.6, seconds, index_decay=18.0) * A.env_perc(A.ns(seconds), 0.002, seconds / 5)
    return x + 0.4 * A.sine(freq * 0.5, seconds) * A.env_perc(A.ns(seconds), 0.002, seconds / 6)


def bell(freq, seconds):
    return A.fm(freq, 3.5, 1.8, seconds, index_decay=3.0) * A.env_perc(A.ns(seconds), 0.002, seconds / 2.5)


def piano(freq, seconds):
    x = sum(A.sine(freq * k, seconds) * (0.6 ** (k - 1)) * np.exp(-A.t_axis(seconds) * (1.5 + k)) for k in range(1, 6))
    return x * A.env_perc(A.ns(seconds), 0.004, seconds)


def pad(freqs, seconds, cutoff=1400.0):
    x = np.zeros(A.ns(seconds))
    for f in freqs:
        for det in (-0.004, 0.0, 0.005):
            x += A.saw(f * (1 + det), seconds, 12) * 0.3
    x = A.lowpass(x, cutoff, 2)
    return x * A.env_adsr(len(x), seconds * 0.3, 0.1, 1.0, seconds * 0.3)


def bass(freq, seconds):
    x = A.sine(freq, seconds) + 0.25 * A.sine(freq * 2, seconds)
    x = np.tanh(1.6 * x)
    return x * A.env_adsr(len(x), 0.006, 0.1, 0.7, min(0.12, seconds * 0.3))


def kick(seconds=0.35):
    t = A.t_axis(seconds)
    return np.sin(A.phase_of(A.glide(140, 45, seconds, 0.3), len(t))) * np.exp(-t / 0.12)


def hat(rng, seconds=0.06, open_=False):
    x = A.highpass(A.noise(seconds, rng), 6000, 2)
    return x * A.env_perc(len(x), 0.001, 0.05 if open_ else 0.012)


def snare(rng, seconds=0.22):
    t = A.t_axis(seconds)
    return A.bandpass(A.noise(seconds, rng), 1800, 0.8) * np.exp(-t / 0.07) + np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.05) * 0.5


def chord(root, kind="maj"):
    steps = {"maj": (0, 4, 7), "min": (0, 3, 7), "maj7": (0, 4, 7, 11), "min7": (0, 3, 7, 10), "sus": (0, 5, 7),
             "add9": (0, 4, 7, 14)}[kind]
    return [root + s for s in steps]


class Track:
    def __init__(self, bpm, bars, beats=4, seed=1):
        self.beat = 60.0 / bpm
        self.bars, self.beats = bars, beats
        self.length = self.beat * beats * bars
        self.L = A.ns(self.length)
        self.buf = np.zeros((self.L + A.ns(6.0), 2))
        self.rng = np.random.default_rng(seed)

    def at(self, bar, beat):
        return (bar * self.beats + beat) * self.beat

    def add(self, sound, when, position=0.0, gain=1.0):
        A.place(self.buf, A.pan(sound * gain, position), when)

    def render(self, reverb_mix=0.22, reverb_len=2.2):
        loop = A.fold(self.buf, self.L)
        loop = A.reverb(loop, reverb_len, reverb_mix, np.random.default_rng(3), circular=True)
        loop = np.stack([A.highpass(loop[:, c], 35, 1) for c in range(2)], axis=1)
        return A.level(loop, TARGET)


def rocket_ready():
    t = Track(112, 16, seed=2)
    prog = [(60, "add9"), (57, "min7"), (65, "maj7"), (67, "sus")] * 4     # C, Am, F, G
    for bar, (root, kind) in enumerate(prog):
        notes = chord(root, kind)
        for k in range(8):                                   # eighth-note arpeggio, up and down
            m = notes[[0, 1, 2, 3 % len(notes), 2, 1, 2, 3 % len(notes)][k] % len(notes)] + 12
            t.add(pluck(A.midi(m), t.beat * 0.9), t.at(bar, k * 0.5), 0.35 if k % 2 else -0.35, 0.32)
        t.add(bass(A.midi(root - 24), t.beat * 1.8), t.at(bar, 0), 0, 0.55)
        t.add(bass(A.midi(root - 24), t.beat * 0.9), t.at(bar, 2), 0, 0.45)
        t.add(bass(A.midi(root - 17), t.beat * 0.9), t.at(bar, 3), 0, 0.4)
        t.add(pad([A.midi(m) for m in notes], t.beat * 4.2, 1800), t.at(bar, 0), 0, 0.16)
        for b in range(4):
            t.add(kick(), t.at(bar, b), 0, 0.6 if b in (0, 2) else 0.0)
            t.add(hat(t.rng), t.at(bar, b + 0.5), 0.2, 0.22)
            if b in (1, 3) and bar >= 4:
                t.add(snare(t.rng), t.at(bar, b), -0.1, 0.28)
    melody = [72, 74, 76, 79, 76, 74, 72, None, 69, 72, 74, 76, 74, 72, 71, None]
    for half in (8, 12):
        for i, m in enumerate(melody):
            if m is not None:
                t.add(bell(A.midi(m + 12), t.beat * 1.8), t.at(half, i * 0.5 * 2), 0.1, 0.22)
    return t.render(0.2)


def colonial_completion():
    t = Track(100, 16, seed=3)
    prog = [(60, "maj"), (64, "min"), (65, "maj"), (67, "maj"), (60, "maj"), (57, "min"), (62, "min7"), (67, "sus")] * 2
    melody = [[76, 79, 81, 79], [76, 74, 76, None], [77, 76, 74, 72], [74, None, 79, None],
              [76, 79, 84, 83], [81, 79, 76, None], [77, 76, 74, 72], [71, 72, 74, None]]
    for bar, (root, kind) in enumerate(prog):
        notes = chord(root, kind)
        for k in range(8):
            m = notes[(k * 2 + bar) % len(notes)] + 12
            t.add(marimba(A.midi(m), t.beat * 1.2), t.at(bar, k * 0.5), -0.4 if k % 2 else 0.4, 0.34)
        t.add(bass(A.midi(root - 24), t.beat * 1.6), t.at(bar, 0), 0, 0.5)
        t.add(bass(A.midi(root - 17), t.beat * 1.6), t.at(bar, 2), 0, 0.42)
        t.add(pad([A.midi(m) for m in notes], t.beat * 4.2, 1600), t.at(bar, 0), 0, 0.12)
        for i, m in enumerate(melody[bar % 8]):
            if m is not None:
                t.add(bell(A.midi(m + 12), t.beat * 2.4), t.at(bar, i), 0.15, 0.3 if bar >= 8 else 0.2)
        for b in range(4):
            t.add(hat(t.rng, open_=(b == 3)), t.at(bar, b + 0.5), 0.3, 0.16)
            if b in (0, 2):
                t.add(kick(0.3), t.at(bar, b), 0, 0.4)
    return t.render(0.24)


def plant_list_1():
    t = Track(76, 12, seed=4)
    prog = [(62, "maj7"), (59, "min7"), (67, "maj7"), (69, "sus")] * 3     # D, Bm, G, A
    for bar, (root, kind) in enumerate(prog):
        notes = chord(root, kind)
        t.add(pad([A.midi(m - 12) for m in notes], t.beat * 4.6, 1100), t.at(bar, 0), 0, 0.3)
        t.add(bass(A.midi(root - 24), t.beat * 3.8), t.at(bar, 0), 0, 0.28)
        for k, m in enumerate(notes[:3]):
            t.add(bell(A.midi(m + 12), t.beat * 3.5), t.at(bar, k * 1.33 + (bar % 2) * 0.5), -0.5 + k * 0.5, 0.14)
    melody = [(0, 78), (1.5, 76), (3, 74), (4, 73), (6, 71), (7, 73), (8, 74), (10, 76), (11, 78), (12, 81),
              (14, 78), (16, 76), (19, 74), (20, 71), (22, 73), (24, 74), (27, 76), (28, 74), (30, 73),
              (32, 78), (35, 76), (36, 74), (38, 73), (40, 71), (43, 69), (44, 71)]
    for beat, m in melody:
        t.add(bell(A.midi(m + 12), t.beat * 3), beat * t.beat, 0.2, 0.2)
    return t.render(0.36, 3.0)


def rocket_boom():
    t = Track(68, 8, seed=5)
    prog = [(57, "min"), (53, "maj"), (60, "maj"), (55, "maj")] * 2     # Am, F, C, G
    for bar, (root, kind) in enumerate(prog):
        notes = chord(root, kind)
        t.add(pad([A.midi(m - 12) for m in notes], t.beat * 4.4, 900), t.at(bar, 0), 0, 0.26)
        for k in range(4):
            m = notes[[0, 1, 2, 1][k]]
            t.add(piano(A.midi(m), t.beat * 2.2), t.at(bar, k), -0.3 + 0.2 * k, 0.3)
        t.add(bass(A.midi(root - 24), t.beat * 3.6), t.at(bar, 0), 0, 0.3)
    melody = [(0, 76), (2, 74), (3, 72), (4, 72), (6, 71), (7, 72), (8, 76), (10, 79), (11, 77), (12, 76),
              (14, 74), (16, 76), (18, 74), (19, 72), (20, 72), (22, 74), (24, 72), (26, 71), (28, 67)]
    for beat, m in melody:
        t.add(piano(A.midi(m), t.beat * 2.5), beat * t.beat, 0.15, 0.34)
    return t.render(0.3, 2.6)


TRACKS = {"rocket_ready": rocket_ready, "colonial_completion": colonial_completion,
          "plant_list_1": plant_list_1, "rocket_boom": rocket_boom}


def generate(out_dir, params):
    for name, make in TRACKS.items():
        A.write_ogg(os.path.join(out_dir, name + ".ogg"), make(), quality=params.get("quality", 2))




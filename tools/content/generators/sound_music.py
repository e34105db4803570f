"""Looping music from a tiny sequencer.

A recipe (the params of an Audio/Music/<name>.gen.json):
    {"tempo": bpm, "bars": n, "beats": 4, "steps": 16 (per bar), "seed": n,
     "chords": ["C", "Am", "F", "G7", ...] (one per bar, repeated to fill the bars),
     "tracks": [track, ...], "reverb": {"time", "mix"}, "echo": {"delay" (steps), "feedback", "mix"}}
A track is {"instrument": name, "gain", "pan" (-1..1), "octave", and one of:
    "rhythm": "x..x" per bar (drums; or chord/bass hits, "x" strikes, "-" holds),
    "arp": {"rate": steps, "order": "up|down|updown", "span": octaves},
    "melody": ["E5 . G5 - ...", ...] (one string of steps per bar: a note, "." rest, "-" hold)}.
The loop is one exact period: every note's tail and every echo and reverb wrap round to the
start, so playing the file back to back never shows a seam.
"""
import math

import numpy as np

from generators import sound_dsp as dsp

CHORD_SHAPES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11), "m7": (0, 3, 7, 10),
    "sus2": (0, 2, 7), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14), "6": (0, 4, 7, 9), "dim": (0, 3, 6),
}
MUSIC_LOUDNESS_DB = -12.0


class MusicError(ValueError):
    pass


def parse_chord(name: str):
    """Root pitch class and intervals of "C", "F#m7", "Bbmaj7"..."""
    i = 1
    while i < len(name) and name[i] in "#b":
        i += 1
    root = dsp.note_number(name[:i] + "0") - 12
    quality = name[i:]
    if quality not in CHORD_SHAPES:
        raise MusicError(f"unknown chord {name!r}")
    return int(root) % 12, CHORD_SHAPES[quality]


def voicing(name: str, octave: int = 4):
    root, shape = parse_chord(name)
    base = 12 * (octave + 1) + root
    if root > 7:  # keep every chord in the same register, so the pad does not jump
        base -= 12
    return [base + s for s in shape]


# Instruments: (note number, seconds, rng) -> samples. Each ends in silence on its own.
def _pad(note, dur, rng):
    n = dsp.samples(dur + 0.5)
    f = np.full(n, dsp.midi_hz(note))
    x = sum(dsp.tone(f * d, "saw", bright=0.78) for d in (0.996, 1.0, 1.004)) / 3
    return x * dsp.envelope(n, attack=0.12, release=0.5)


def _bass(note, dur, rng):
    n = dsp.samples(dur + 0.05)
    f = np.full(n, dsp.midi_hz(note))
    x = 0.7 * dsp.tone(f, "triangle") + 0.3 * dsp.tone(f, "square", bright=0.55)
    return x * dsp.envelope(n, attack=0.004, decay=0.35, release=0.05)


def _pluck(note, dur, rng):
    n = dsp.samples(min(dur, 0.4) + 0.3)
    f = np.full(n, dsp.midi_hz(note))
    idx = 2.2 * dsp.envelope(n, 0.0, 0.08, 0.0)
    return dsp.fm(f, 2.0, idx) * dsp.envelope(n, attack=0.002, decay=0.18, release=0.03)


def _bell(note, dur, rng):
    n = dsp.samples(1.2)
    f = np.full(n, dsp.midi_hz(note))
    idx = 3.0 * dsp.envelope(n, 0.0, 0.25, 0.0)
    return dsp.fm(f, 3.5, idx) * dsp.envelope(n, attack=0.002, decay=0.35, release=0.05)


def _lead(note, dur, rng):
    n = dsp.samples(dur + 0.08)
    t = np.arange(n) / dsp.RATE
    vib = 1.0 + 0.006 * np.sin(2 * math.pi * 5.5 * t) * np.clip(t / 0.25, 0, 1)
    f = dsp.midi_hz(note) * vib
    x = 0.6 * dsp.tone(f, "pulse", bright=0.7, pulse=0.3) + 0.4 * dsp.tone(f, "triangle")
    return x * dsp.envelope(n, attack=0.01, decay=1.2, release=0.08)


def _kick(note, dur, rng):
    n = dsp.samples(0.35)
    f = dsp.sweep(160.0, 48.0, n)
    click = dsp.noise(n, rng) * dsp.envelope(n, 0.0005, 0.004, 0.0)
    return (dsp.tone(f, "sine") + 0.25 * click) * dsp.envelope(n, 0.001, 0.12, 0.02)


def _snare(note, dur, rng):
    n = dsp.samples(0.25)
    body = dsp.tone(dsp.sweep(240.0, 180.0, n), "triangle") * dsp.envelope(n, 0.001, 0.05, 0.0)
    hiss = dsp.spectral_filter(dsp.noise(n, rng), low=1500.0) * dsp.envelope(n, 0.001, 0.08, 0.02)
    return 0.5 * body + hiss


def _hat(note, dur, rng):
    n = dsp.samples(0.08)
    x = dsp.spectral_filter(dsp.noise(n, rng), low=7000.0)
    return x * dsp.envelope(n, 0.0005, 0.02, 0.01)


def _shaker(note, dur, rng):
    n = dsp.samples(0.12)
    x = dsp.spectral_filter(dsp.noise(n, rng), low=5000.0, high=11000.0)
    return x * dsp.envelope(n, 0.02, 0.03, 0.02, curve=2.0)


INSTRUMENTS = {"pad": _pad, "bass": _bass, "pluck": _pluck, "bell": _bell, "lead": _lead,
               "kick": _kick, "snare": _snare, "hat": _hat, "shaker": _shaker}
DRUMS = {"kick", "snare", "hat", "shaker"}


def _hits(pattern: str):
    """(step, length in steps) of each "x" in a step pattern; "-" extends the hit before it."""
    out = []
    for i, c in enumerate(pattern):
        if c == "x":
            out.append([i, 1])
        elif c == "-" and out and out[-1][0] + out[-1][1] == i:
            out[-1][1] += 1
    return out


def _melody_events(bar_text: str):
    """(step, length, note) for "E5 . G5 - - ."."""
    tokens = bar_text.split()
    out = []
    for i, tok in enumerate(tokens):
        if tok == ".":
            continue
        if tok == "-":
            if out and out[-1][0] + out[-1][1] == i:
                out[-1][1] += 1
            continue
        out.append([i, 1, dsp.note_number(tok)])
    return out, len(tokens)


def _track_events(track: dict, chords: list, steps: int):
    """Every note of a track as (step, length in steps, note number) over the whole loop."""
    inst = track["instrument"]
    octave = int(track.get("octave", 4))
    events = []
    for bar, chord in enumerate(chords):
        at = bar * steps
        if "melody" in track:
            lines = track["melody"]
            notes, count = _melody_events(lines[bar % len(lines)])
            scale = steps / count
            events += [(at + s * scale, max(1.0, l * scale), nn) for s, l, nn in notes]
        elif "arp" in track:
            arp = track["arp"]
            rate = int(arp.get("rate", 2))
            tones = voicing(chord, octave)
            for k in range(1, int(arp.get("span", 1))):
                tones += [t + 12 * k for t in voicing(chord, octave)]
            order = arp.get("order", "up")
            if order == "down":
                tones = tones[::-1]
            elif order == "updown":
                tones = tones + tones[-2:0:-1]
            for i, s in enumerate(range(0, steps, rate)):
                events.append((at + s, rate, tones[i % len(tones)]))
        else:
            pattern = track.get("rhythm", "x" + "-" * (steps - 1))
            for s, l in _hits(pattern):
                if inst in DRUMS:
                    events.append((at + s, l, 0))
                elif inst == "bass":
                    root = voicing(chord, octave)[0]
                    walk = track.get("walk", [0])
                    events.append((at + s, l, root + walk[len(events) % len(walk)]))
                else:
                    events += [(at + s, l, nn) for nn in voicing(chord, octave)]
    return events


def render(recipe: dict) -> np.ndarray:
    """The finished loop: stereo (2 × n), levelled, exactly bars × beats at the tempo."""
    tempo = float(recipe.get("tempo", 120))
    bars, beats = int(recipe.get("bars", 8)), int(recipe.get("beats", 4))
    steps = int(recipe.get("steps", 16))
    if not 1 <= bars <= 16 or tempo <= 0:
        raise MusicError("a loop needs 1..16 bars and a positive tempo")
    chords = list(recipe.get("chords", ["C"]))
    chords = [chords[i % len(chords)] for i in range(bars)]
    for c in chords:
        parse_chord(c)
    step_s = 60.0 / tempo * beats / steps
    # The period in samples is the loop's one true length; steps land on fractional samples.
    n = dsp.samples(bars * beats * 60.0 / tempo)
    rng = np.random.default_rng(int(recipe.get("seed", 1)))
    mix = np.zeros((2, n))
    sends = np.zeros((2, n))
    for track in recipe.get("tracks", []):
        inst = INSTRUMENTS.get(track.get("instrument"))  # an unknown one fails before anything is written
        if inst is None:
            raise MusicError(f"unknown instrument {track.get('instrument')!r}")
        buf = np.zeros(n)
        cache = {}
        for step, length, note in _track_events(track, chords, steps):
            key = (note, length)
            if key not in cache or track.get("instrument") in DRUMS and track.get("vary", True):
                cache[key] = inst(note, length * step_s, rng)
            start = int(round(step * step_s * dsp.RATE)) % n
            dsp.place(buf, cache[key], start, wrap=True)
        pan = float(track.get("pan", 0.0))
        gains = (math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4))
        g = float(track.get("gain", 0.5))
        for c in range(2):
            mix[c] += g * gains[c] * buf
            sends[c] += float(track.get("send", 0.3)) * g * gains[c] * buf
    if "echo" in recipe:
        e = recipe["echo"]
        d = float(e.get("delay", 3)) * step_s
        for c in range(2):
            wet = dsp.echo(sends[c], d * (1.0 if c == 0 else 1.5), float(e.get("feedback", 0.4)), 1.0,
                           circular=True) - sends[c]
            mix[c] += float(e.get("mix", 0.3)) * wet
    if "reverb" in recipe:
        r = recipe["reverb"]
        for c in range(2):
            ir = dsp.reverb_ir(float(r.get("time", 1.4)), np.random.default_rng(int(recipe.get("seed", 1)) + 77 + c))
            mix[c] += float(r.get("mix", 0.25)) * dsp.convolve(sends[c], ir, circular=True)
    for c in range(2):
        mix[c] = dsp.remove_dc(mix[c], circular=True)
    return dsp.level(mix, float(recipe.get("loudness", MUSIC_LOUDNESS_DB)))

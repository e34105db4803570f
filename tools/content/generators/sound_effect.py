"""Sound effects from layered recipes.

A recipe (the params of an Audio/Effect/<name>.gen.json) is
    {"length": s, "seed": n, "loop": false, "layers": [layer, ...],
     "echo": {"delay", "feedback", "mix"}, "reverb": {"time", "mix", "damp"}}
and a layer is
    {"wave": "sine|saw|square|triangle|pulse|fm|noise|crackle|voice", "at": s, "dur": s, "gain": g,
     "freq": hz or [[t, hz], ...], "to": hz (sweep over dur), "note": "C5" (instead of freq),
     "notes": [[t, note, dur], ...] (the layer played once per note),
     "bright": 0..1, "ratio"/"index"/"index_decay" (fm), "colour" (noise), "density" (crackle),
     "vibrato": [rate, depth], "attack", "decay", "hold", "release",
     "filter": {"mode", "cutoff" (hz or contour), "q"},
     "vowels": [[t, "a"], ...] and "pitch" (voice)}.
Loops (like the flight hiss) are rendered twice round their period and cut to exactly one, so
the end runs into the start without a seam.
"""
import numpy as np

from generators import sound_dsp as dsp

# Formants of a small cartoon voice (Hz, higher than an adult's) with their bandwidths.
VOWELS = {
    "a": ((950, 1500, 3100), (1.0, 0.6, 0.25)),
    "e": ((600, 2300, 3300), (1.0, 0.45, 0.25)),
    "i": ((380, 2800, 3700), (1.0, 0.35, 0.2)),
    "o": ((620, 1050, 3000), (1.0, 0.55, 0.15)),
    "u": ((400, 900, 2800), (1.0, 0.35, 0.1)),
    "m": ((300, 1300, 2600), (0.8, 0.08, 0.04)),
    "h": ((700, 1700, 3300), (0.5, 0.4, 0.3)),
}
EFFECT_LOUDNESS_DB = -9.0
LOOP_OVERLAP = 0.15  # seconds cross-faded round a loop's seam


class RecipeError(ValueError):
    pass


def _freq_of(layer: dict, n: int, dur: float) -> np.ndarray:
    if "note" in layer:
        base = dsp.midi_hz(dsp.note_number(layer["note"]))
    else:
        base = layer.get("freq", 440.0)
    if "to" in layer:
        f = dsp.sweep(float(base), float(layer["to"]), n, layer.get("sweep", "exp") == "exp")
    else:
        f = dsp.contour(base, n, dur)
    vib = layer.get("vibrato")
    if vib:
        rate, depth = vib
        t = np.arange(n) / dsp.RATE
        f = f * (1.0 + depth * np.sin(2 * np.pi * rate * t))
    return f


def _voice(layer: dict, n: int, dur: float, rng) -> np.ndarray:
    """A glottal buzz through three moving formants: friendly, wordless vocal sounds."""
    f0 = _freq_of(dict(layer, freq=layer.get("pitch", 300.0)), n, dur)
    # A slow random wobble of the pitch keeps the buzz from sounding like a machine.
    wobble = dsp.spectral_filter(rng.standard_normal(n), high=30.0)
    jitter = 1.0 + 0.006 * wobble / (np.abs(wobble).max() + 1e-12)
    src = dsp.tone(f0 * jitter, "saw", bright=layer.get("bright", 0.92))
    src += layer.get("breath", 0.04) * dsp.noise(n, rng)
    vowels = layer.get("vowels", [[0, "a"]])
    try:
        table = [(float(t), VOWELS[v]) for t, v in vowels]
    except KeyError as e:
        raise RecipeError(f"unknown vowel {e}")
    out = np.zeros(n)
    for i in range(3):
        fc = dsp.contour([[t, v[0][i]] for t, v in table], n, dur)
        amp = dsp.contour([[t, v[1][i]] for t, v in table], n, dur, exponential=False)
        q = (5.0, 8.0, 10.0)[i]
        out += amp * dsp.svf(src, fc, q=q, mode="bandpass")
    return out


def render_layer(layer: dict, rng, looped: bool = False) -> np.ndarray:
    dur = float(layer.get("dur", 0.2))
    n = max(2, dsp.samples(dur))
    wave = layer.get("wave", "sine")
    if wave == "noise":
        x = dsp.noise(n, rng, layer.get("colour", "white"))
    elif wave == "crackle":
        # Sparse sparks: random clicks of random size, brightened so they sizzle, not thump.
        sparks = (rng.random(n) < float(layer.get("density", 60.0)) / dsp.RATE) * rng.uniform(0.2, 1.0, n)
        ring = np.exp(-np.arange(dsp.samples(0.004)) / dsp.samples(0.0008))
        x = dsp.spectral_filter(np.convolve(sparks * rng.choice((-1.0, 1.0), n), ring)[:n], low=1800.0)
    elif wave == "voice":
        x = _voice(layer, n, dur, rng)
    elif wave == "fm":
        f = _freq_of(layer, n, dur)
        idx = float(layer.get("index", 2.0)) * dsp.envelope(n, 0.0, layer.get("index_decay"), 0.0)
        x = dsp.fm(f, float(layer.get("ratio", 2.0)), idx)
    else:
        x = dsp.tone(_freq_of(layer, n, dur), wave, float(layer.get("bright", 1.0)),
                     float(layer.get("pulse", 0.5)))
    flt = layer.get("filter")
    if flt:
        cutoff = dsp.contour(flt.get("cutoff", 2000.0), n, dur)
        x = dsp.svf(x, cutoff, float(flt.get("q", 0.707)), flt.get("mode", "lowpass"))
    if not looped:  # a loop layer sounds all period long; its seam is folded, not faded
        x = x * dsp.envelope(n, float(layer.get("attack", 0.003)), layer.get("decay"),
                             float(layer.get("release", 0.01)), float(layer.get("hold", 0.0)))
    return float(layer.get("gain", 1.0)) * x


def _expand(layers: list) -> list:
    out = []
    for layer in layers:
        if "notes" in layer:
            for t, note, dur in layer["notes"]:
                one = {k: v for k, v in layer.items() if k != "notes"}
                one.update(at=float(layer.get("at", 0.0)) + float(t), note=note, dur=float(dur))
                out.append(one)
        else:
            out.append(layer)
    return out


def render(recipe: dict) -> np.ndarray:
    """The finished effect: mono, levelled, edges faded (or seamless for a loop)."""
    if not recipe.get("layers"):
        raise RecipeError("an effect needs layers")
    rng = np.random.default_rng(int(recipe.get("seed", 1)))
    loop = bool(recipe.get("loop", False))
    layers = _expand(recipe["layers"])
    length = float(recipe.get("length") or max(float(l.get("at", 0)) + float(l.get("dur", 0.2)) for l in layers))
    n = dsp.samples(length)
    buf = np.zeros(n)
    for layer in layers:
        if loop:
            # A loop's layers run the whole period plus an overlap that is folded onto the start.
            x = render_layer(dict(layer, dur=length + LOOP_OVERLAP), rng, looped=True)
            buf += fold_loop(x, n)
        else:
            dsp.place(buf, render_layer(layer, rng), dsp.samples(float(layer.get("at", 0.0))))
    ir_rng = np.random.default_rng(int(recipe.get("seed", 1)) + 1000)
    if "echo" in recipe:
        e = recipe["echo"]
        buf = dsp.echo(buf, float(e["delay"]), float(e.get("feedback", 0.4)), float(e.get("mix", 0.35)), loop)
    if "reverb" in recipe:
        r = recipe["reverb"]
        wet = dsp.convolve(buf, dsp.reverb_ir(float(r.get("time", 0.8)), ir_rng, float(r.get("damp", 5000))), loop)
        buf = buf + float(r.get("mix", 0.2)) * wet
    buf = dsp.remove_dc(buf, circular=loop)
    if loop:
        return dsp.level(buf, float(recipe.get("loudness", EFFECT_LOUDNESS_DB)))
    x = dsp.fade_edges(buf, fade_out=float(recipe.get("fade_out", 0.012)))
    return dsp.fade_edges(dsp.level(x, float(recipe.get("loudness", EFFECT_LOUDNESS_DB))))


def fold_loop(x: np.ndarray, n: int) -> np.ndarray:
    """One period of n samples from a render that runs on past n: the overrun is cross-faded
    into the start, so the last sample leads into the first as smoothly as any two neighbours."""
    w = len(x) - n
    y = x[:n].copy()
    if w >= 2:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, w))
        y[:w] = x[:w] * ramp + x[n:] * (1.0 - ramp)
    return y

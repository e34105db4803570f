"""Generator of Audio/Effect/<name>.ogg and Audio/Music/<name>.ogg from a recipe.

params: {"name": file name without extension, "kind": "effect" or "music", ...the recipe}
(see sound_effect and sound_music for the recipe of each kind). Effects are mono, music is
stereo, both 44.1 kHz Ogg Vorbis; the same recipe always writes the same bytes.
"""
import os

from generators import sound_dsp as dsp
from generators import sound_effect, sound_music

QUALITY = {"effect": 4, "music": 3}


def render(params: dict):
    kind = params.get("kind", "effect")
    if kind == "effect":
        return sound_effect.render(params)
    if kind == "music":
        return sound_music.render(params)
    raise ValueError(f'"kind" must be "effect" or "music", not {kind!r}')


def generate(out_dir, params):
    name = params.get("name")
    if not isinstance(name, str) or not name or "/" in name or name.startswith("."):
        raise ValueError('a sound recipe needs "name": the file name without extension')
    x = render(params)
    kind = params.get("kind", "effect")
    dsp.encode_ogg(x, os.path.join(out_dir, name + ".ogg"), params.get("quality", QUALITY[kind]),
                   dsp.stable_serial(name))

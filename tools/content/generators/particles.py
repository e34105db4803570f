"""The rocket's particle configurations (the property-list emitter format) and their textures.

Fire is drawn additively (source one, destination one: the engine's textures are premultiplied), the
scaffold's smoke normally (one, one minus source alpha). Textures are white and grey so the
configurations' colours tint them. The spouts hang from a part's bottom middle and blow straight
down (angle 270); each timing rank burns bigger and in its own colour: sad a weak red sputter, good
yellow, great sky blue, perfect mint, crazy a wide pink and violet blaze.

params: which ("spout" writes the seven spouts with fire.png and smoke.png, "build" the scaffold's
puffs with puff.png).
"""
import os
import plistlib

from generators import art

ADD = (1, 1)
NORMAL = (1, 771)


def emitter(max_particles, life, life_var, speed, speed_var, angle_var, size, size_var, end_size, start, finish,
            texture, blend=ADD, duration=-1.0, pos_var=(6.0, 2.0), gravity=(0.0, 0.0), angle=270.0, spin=(0.0, 0.0),
            start_var=(0.05, 0.05, 0.05, 0.0), name=""):
    d = {
        "configName": name, "maxParticles": max_particles, "duration": duration,
        "angle": angle, "angleVariance": angle_var,
        "blendFuncSource": blend[0], "blendFuncDestination": blend[1],
        "particleLifespan": life, "particleLifespanVariance": life_var,
        "startParticleSize": size, "startParticleSizeVariance": size_var,
        "finishParticleSize": end_size, "finishParticleSizeVariance": end_size * 0.3,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": pos_var[0], "sourcePositionVariancey": pos_var[1],
        "rotationStart": 0.0, "rotationStartVariance": 180.0, "rotationEnd": spin[0], "rotationEndVariance": spin[1],
        "emitterType": 0, "gravityx": gravity[0], "gravityy": gravity[1], "speed": speed, "speedVariance": speed_var,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 0.0, "rotationIsDir": False,
        "textureFileName": texture,
    }
    for part, c in (("start", start), ("finish", finish)):
        for ch, v in zip(("Red", "Green", "Blue", "Alpha"), c):
            d[f"{part}Color{ch}"] = float(v)
    for ch, v in zip(("Red", "Green", "Blue", "Alpha"), start_var):
        d[f"startColorVariance{ch}"] = float(v)
        d[f"finishColorVariance{ch}"] = 0.0
    return {k: (float(v) if isinstance(v, float) else v) for k, v in d.items()}


SPOUTS = {
    # name: max, life, speed, spread, size, end size, start rgba, finish rgba
    "base": (50, 0.32, 150.0, 7.0, 30.0, 8.0, (1.0, 0.72, 0.3, 0.9), (0.9, 0.25, 0.1, 0.0)),
    "sad": (40, 0.28, 120.0, 16.0, 26.0, 6.0, (1.0, 0.45, 0.25, 0.8), (0.5, 0.15, 0.2, 0.0)),
    "good": (90, 0.42, 240.0, 8.0, 42.0, 12.0, (1.0, 0.92, 0.4, 1.0), (1.0, 0.45, 0.1, 0.0)),
    "great": (110, 0.45, 280.0, 8.0, 48.0, 12.0, (0.75, 0.95, 1.0, 1.0), (0.25, 0.55, 1.0, 0.0)),
    "perfect": (130, 0.5, 320.0, 7.0, 54.0, 14.0, (0.8, 1.0, 0.85, 1.0), (0.15, 0.85, 0.55, 0.0)),
    "crazy": (180, 0.55, 380.0, 12.0, 64.0, 16.0, (1.0, 0.8, 0.98, 1.0), (0.6, 0.3, 1.0, 0.0)),
}


def fire_png():
    body = ('<defs><radialGradient id="g"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
            '<stop offset="0.4" stop-color="#ffffff" stop-opacity="0.7"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="32" cy="32" r="32" fill="url(#g)"/>')
    return art.doc(64, 64, body)


def smoke_png():
    puffs = [(32, 34, 18), (22, 30, 12), (42, 28, 13), (30, 22, 11)]
    body = ('<defs><radialGradient id="g"><stop offset="0.5" stop-color="#ffffff" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>')
    body += "".join(f'<circle cx="{x}" cy="{y}" r="{r + 8}" fill="url(#g)"/>' for x, y, r in puffs)
    body += "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#eeeaff"/>' for x, y, r in puffs)
    body += "".join(f'<circle cx="{x + r * 0.25:.1f}" cy="{y + r * 0.3:.1f}" r="{r * 0.7:.1f}" fill="#c9c1ea"/>' for x, y, r in puffs[:2])
    return art.doc(64, 64, body)


def write(out_dir, name, doc):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True))


def generate(out_dir, params):
    if params.get("which") == "build":
        art.save(out_dir, "puff.svg", smoke_png())
        # a short burst of steam puffs blown out sideways where the scaffold has worked (removed when done)
        write(out_dir, "0.plist", emitter(24, 0.7, 0.2, 120.0, 40.0, 180.0, 30.0, 10.0, 56.0, (1.0, 0.97, 0.9, 0.9),
                                          (0.8, 0.78, 0.95, 0.0), "puff.png", blend=NORMAL, duration=0.2,
                                          pos_var=(50.0, 6.0), gravity=(0.0, 40.0), angle=0.0, spin=(90.0, 90.0),
                                          name="build"))
        return
    art.save(out_dir, "fire.svg", fire_png())
    art.save(out_dir, "smoke.svg", smoke_png())
    for name, (mx, life, speed, spread, size, end, start, finish) in SPOUTS.items():
        write(out_dir, f"{name}.plist", emitter(mx, life, life * 0.25, speed, speed * 0.2, spread, size, size * 0.25, end,
                                               start, finish, "fire.png", name=name))
    # the launch: a blast of white fire that rolls out as smoke
    write(out_dir, "launch.plist", emitter(220, 0.9, 0.3, 260.0, 90.0, 22.0, 70.0, 20.0, 130.0, (1.0, 0.95, 0.85, 0.95),
                                           (0.75, 0.7, 0.9, 0.0), "smoke.png", blend=NORMAL, pos_var=(20.0, 4.0),
                                           spin=(90.0, 180.0), name="launch"))

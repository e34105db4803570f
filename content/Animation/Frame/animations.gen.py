"""Every frame animation of the game, as "<name>.json": seconds per frame, the frames in order and,
for the few that carry their own sheet, its name under Animation/Frame/. The frames of the others
are in the pinned sheets (or, for the explosion debris, in TexturePacker/RocketBoom, which the game
loads before them).

Frame counts match what the pictures' generators draw (see content/INVENTORY.md)."""
import json
import os

# name: (frame name pattern, count, seconds per frame, own sheet or None)
ANIMATIONS = {
    "people/wait": ("people/wait/{}.png", 8, 0.13, None),
    "people/jump": ("people/jump/{}.png", 8, 0.075, None),
    "people/flow": ("people/flow/{}.png", 8, 0.12, None),
    "people/run": ("people/run/{}.png", 8, 0.075, None),
    "people/up": ("people/up/{}.png", 8, 0.08, None),
    "people/add": ("people/add/{}.png", 8, 0.06, None),
    "scene/coin": ("scene/coin/{}.png", 8, 0.09, None),
    "rocket/boom": ("rocket/boom/{}.png", 12, 0.05, None),
    "rocket/release": ("rocket/release/{}.png", 8, 0.05, None),
    "rocket/release/ui_loading": ("rocket/release/ui_loading/{}.png", 8, 0.08, None),
    "circle/press": ("circle/press/{}.png", 8, 0.04, None),
    "guide/guide_touch": ("guide/guide_touch/{}.png", 8, 0.1, None),
    "fly/new_record": ("fly/new_record/{}.png", 10, 0.06, None),
    "scene/planet_pointer": ("scene/planet_pointer/{}.png", 8, 0.1, None),
}
for _k in range(3):
    ANIMATIONS[f"scene/ship/{_k}"] = (f"scene/ship/{_k}/{{}}.png", 4, 0.15, None)
    ANIMATIONS[f"fireworks/{_k}"] = (f"fireworks/{_k}/{{}}.png", 10, 0.08, "fireworks")
for _k in range(4):
    ANIMATIONS[f"scene/stone/{_k}"] = (f"scene/stone/{_k}/{{}}.png", 12, 0.1, None)
for _k in range(7):
    ANIMATIONS[f"rocket/fragments/{_k}"] = (f"rocket/fragments/{_k}/{{}}.png", 4, 0.08, None)


def generate(out_dir, params):
    for name, (pattern, count, delay, sheet) in ANIMATIONS.items():
        doc = {"delay": delay, "frames": [pattern.format(i) for i in range(count)]}
        if sheet:
            doc["texture"] = sheet
        path = os.path.join(out_dir, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")

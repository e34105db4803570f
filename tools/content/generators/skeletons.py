"""The skeletal animations other than the planets: the eight satellites (idle "daiji"), the
colonisation flag ("1", "1-2", "2"), the chest of the chest page ("light", "default", "open" with its
event "open", "star") and the launch site's scaffold ("move" with its event "top").

Each is a `skelkit.Skeleton`; `SKELETONS` maps its resource name to its builder, and the two
generators below write the skin pages and the atlases with their skeleton files from it.
"""
import math
import os

from PIL import Image

from generators import art, skelkit
from generators.art import INK, circle, ellipse, fill, rrect, shaded
from generators.skelkit import keys

LOOP = 2.4      # the satellites' idle loop, seconds


def doc(w, h, body):
    return art.doc(w, h, body)


# ------------------------------------------------------------------ satellites


def panel(w, h, pal="blue"):
    lt, bs, dk = art.PAL[pal]
    body = f'<path d="{rrect(2, 2, w - 4, h - 4, 4)}" fill="{bs}" stroke="{INK}" stroke-width="3"/>'
    for x in range(1, 4):
        body += f'<path d="M{x * w / 4:.1f},4 V{h - 4}" stroke="{lt}" stroke-width="2"/>'
    body += f'<path d="M4,{h / 2:.1f} H{w - 4}" stroke="{lt}" stroke-width="2"/>'
    body += f'<path d="M6,6 L{w * 0.3:.1f},6" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round" opacity="0.8"/>'
    return doc(w, h, body)


def lamp(r, colour):
    s = int(r * 4)
    c = s / 2
    body = (f'<defs><radialGradient id="g"><stop offset="0" stop-color="{colour}" stop-opacity="0.9"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/><circle cx="{c}" cy="{c}" r="{r * 0.6:.1f}" fill="#ffffff"/>')
    return doc(s, s, body)


def satellite_beacon():
    sk = skelkit.Skeleton(120, 120)
    sk.bone("body")
    sk.bone("antenna", "body", 0, 24)
    sk.part("body", "body", doc(64, 64, shaded(circle(32, 32, 28), "steel", 60) + shaded(rrect(16, 26, 32, 12, 5), "red", 36, outline=2.5)))
    sk.part("antenna", "antenna", doc(20, 44, art.stroke("M10,42 V10", INK, 6) + art.stroke("M10,42 V10", art.base("steel"), 2.5) +
                                      shaded(circle(10, 9, 7), "red", 14, outline=2.5)), y=18)
    sk.part("light", "antenna", lamp(9, "#ff5a5f"), y=40, blend="additive")
    for side in (-1, 1):
        sk.part(f"fin_{side}", "body", doc(30, 18, shaded(art.poly([(2, 2), (28, 6), (28, 12), (2, 16)]), "slate", 28, outline=2.5)),
                x=side * 40, rotation=0 if side > 0 else 180)
    sk.animation("daiji", bones={"antenna": {"rotate": keys([(0, -8), (LOOP / 2, 8), (LOOP, -8)], "rotate")}},
                 slots={"light": {"color": keys([(0, "ffffffff"), (0.3, "ffffff33"), (0.6, "ffffffff"), (LOOP, "ffffffff")], "color")}})
    return sk


def satellite_halo():
    sk = skelkit.Skeleton(160, 160)
    sk.bone("ring")
    sk.bone("core")
    ring = (f'<circle cx="74" cy="74" r="62" fill="none" stroke="{INK}" stroke-width="22"/>'
            f'<circle cx="74" cy="74" r="62" fill="none" stroke="{art.base("violet")}" stroke-width="15"/>'
            f'<circle cx="74" cy="74" r="66" fill="none" stroke="{art.light("violet")}" stroke-width="4"/>')
    for k in range(8):
        a = k * math.pi / 4
        ring += shaded(circle(74 + 62 * math.cos(a), 74 + 62 * math.sin(a), 6), "glass", 12, outline=2)
    sk.part("ring", "ring", doc(148, 148, ring))
    sk.part("core", "core", doc(60, 60, shaded(circle(30, 30, 24), "gold", 50) + shaded(circle(30, 30, 10), "glass", 20, outline=2.5)))
    sk.part("glow", "core", lamp(14, "#ffd23f"), blend="additive")
    sk.animation("daiji", bones={"ring": {"rotate": keys([(0, 0), (LOOP, -45)], "rotate", curve="linear")},
                                 "core": {"scale": keys([(0, (1, 1)), (LOOP / 2, (1.08, 1.08)), (LOOP, (1, 1))], "scale")}})
    return sk


def satellite_relay():
    sk = skelkit.Skeleton(140, 120)
    sk.bone("body")
    sk.bone("dish", "body", 0, 18)
    sk.part("body", "body", doc(56, 48, shaded(rrect(4, 4, 48, 40, 8), "steel", 50) + shaded(circle(28, 24, 8), "glass", 16, outline=2.5)))
    for side in (-1, 1):
        sk.part(f"panel_{side}", "body", panel(40, 28, "blue"), x=side * 46)
    dish = shaded("M6,10 C20,40 76,40 90,10 Z", "white", 90) + art.stroke("M48,30 V8", INK, 5) + shaded(circle(48, 8, 5), "red", 10, outline=2)
    sk.part("dish", "dish", doc(96, 44, dish), y=16)
    sk.animation("daiji", bones={"dish": {"rotate": keys([(0, -18), (LOOP / 2, 18), (LOOP, -18)], "rotate")}})
    return sk


def satellite_watcher():
    sk = skelkit.Skeleton(130, 130)
    sk.bone("body", rotation=0)
    sk.bone("tube", "body")
    sk.part("tube", "tube", doc(96, 40, shaded(rrect(4, 6, 72, 28, 10), "white", 70) + shaded(rrect(66, 2, 26, 36, 8), "slate", 36, outline=3) +
                                shaded(ellipse(88, 20, 6, 14), "glass", 28, outline=2.5)), x=12)
    sk.part("body", "body", doc(52, 52, shaded(circle(26, 26, 22), "teal", 44)))
    sk.part("glint", "tube", lamp(8, "#c4ecff"), x=56, blend="additive")
    for side in (-1, 1):
        sk.part(f"panel_{side}", "body", panel(24, 40, "violet"), y=side * 36)
    sk.animation("daiji", bones={"tube": {"rotate": keys([(0, -12), (LOOP / 2, 12), (LOOP, -12)], "rotate")}},
                 slots={"glint": {"color": keys([(0, "ffffff00"), (LOOP * 0.45, "ffffffff"), (LOOP * 0.6, "ffffff00"), (LOOP, "ffffff00")], "color")}})
    return sk


def satellite_orbiter():
    sk = skelkit.Skeleton(170, 90)
    sk.bone("body")
    for side in (-1, 1):
        sk.bone(f"wing_{side}", "body", side * 30, 0)
        sk.part(f"arm_{side}", f"wing_{side}", doc(20, 10, art.stroke("M1,5 H19", INK, 6) + art.stroke("M1,5 H19", art.base("steel"), 2.5)), x=side * 8)
        sk.part(f"panel_{side}", f"wing_{side}", panel(46, 34, "blue"), x=side * 38)
    sk.part("body", "body", doc(48, 56, shaded(rrect(4, 4, 40, 48, 10), "gold", 50) + shaded(circle(24, 20, 8), "glass", 16, outline=2.5) +
                                art.stroke("M10,38 H38", art.dark("gold"), 3)))
    sk.animation("daiji", bones={f"wing_{s}": {"scale": keys([(0, (1, 1)), (LOOP / 2, (1, 0.7)), (LOOP, (1, 1))], "scale")} for s in (-1, 1)})
    return sk


def satellite_sentinel():
    sk = skelkit.Skeleton(120, 130)
    sk.bone("body")
    shield = "M60,6 C76,14 92,16 104,16 C104,62 88,92 60,110 C32,92 16,62 16,16 C28,16 44,14 60,6 Z"
    sk.part("body", "body", doc(120, 116, shaded(shield, "sky", 100) +
                                shaded(art.star(60, 56, 22, 10), "gold", 44, outline=3)))
    sk.part("glow", "body", lamp(24, "#62d6f5"), y=2, blend="additive")
    for k, x in enumerate((-30, 0, 30)):
        sk.part(f"light_{k}", "body", lamp(5, "#fff3b8"), x=x, y=-44 + abs(x) * 0.4, blend="additive")
    sk.animation("daiji", slots={"glow": {"color": keys([(0, "ffffff40"), (LOOP / 2, "ffffffc0"), (LOOP, "ffffff40")], "color")},
                                 **{f"light_{k}": {"color": keys([(0, "ffffff20"), (LOOP * (0.2 + 0.2 * k), "ffffffff"),
                                                                  (LOOP * (0.4 + 0.2 * k), "ffffff20"), (LOOP, "ffffff20")], "color")}
                                    for k in range(3)}})
    return sk


def satellite_harvester():
    sk = skelkit.Skeleton(180, 130)
    sk.bone("body")
    sk.bone("arm", "body", 0, -18)
    sk.part("body", "body", doc(60, 60, shaded(rrect(6, 6, 48, 48, 12), "mint", 56) + shaded(circle(30, 28, 9), "glass", 18, outline=2.5)))
    for side in (-1, 1):
        sk.part(f"panel_{side}", "body", panel(54, 60, "gold"), x=side * 58)
    sk.part("arm", "arm", doc(24, 52, art.stroke("M12,2 V40", INK, 7) + art.stroke("M12,2 V40", art.base("steel"), 3) +
                              shaded(rrect(2, 36, 20, 14, 5), "orange", 20, outline=2.5)), y=-24)
    sk.animation("daiji", bones={"arm": {"rotate": keys([(0, -25), (LOOP / 2, 25), (LOOP, -25)], "rotate")}})
    return sk


def satellite_lighthouse():
    sk = skelkit.Skeleton(140, 150)
    sk.bone("tower")
    sk.bone("beam", "tower", 0, 30)
    tower = shaded("M24,96 L32,20 H52 L60,96 Z", "white", 80,
                   extra=f'<rect x="0" y="44" width="90" height="12" fill="{art.base("red")}"/><rect x="0" y="72" width="90" height="12" fill="{art.base("red")}"/>')
    tower += shaded(rrect(26, 6, 32, 18, 5), "gold", 36, outline=3)
    sk.part("tower", "tower", doc(84, 100, tower))
    beam = ('<defs><linearGradient id="b" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#fff6c8" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#fff6c8" stop-opacity="0"/></linearGradient></defs>'
            '<path d="M0,14 L120,0 V40 L0,26 Z" fill="url(#b)"/>')
    sk.part("beam", "beam", doc(120, 40, beam), x=60, blend="additive")
    sk.animation("daiji", bones={"beam": {"rotate": keys([(0, 0), (LOOP, -360)], "rotate", curve="linear")}})
    return sk


SATELLITES = {"beacon": satellite_beacon, "halo": satellite_halo, "relay": satellite_relay, "watcher": satellite_watcher,
              "orbiter": satellite_orbiter, "sentinel": satellite_sentinel, "harvester": satellite_harvester,
              "lighthouse": satellite_lighthouse}


# ------------------------------------------------------------------ the flag, the chest, the scaffold


def flag():
    """Planted on the rim when a planet is colonised: "1" the pole shoots up, "1-2" the cloth unrolls,
    "2" it waves (looping)."""
    sk = skelkit.Skeleton(100, 140)
    sk.bone("pole", y=0)
    sk.bone("cloth", "pole", 4, 104)
    sk.part("pole", "pole", doc(16, 124, art.stroke("M8,120 V10", INK, 9) + art.stroke("M8,120 V10", art.base("steel"), 4) +
                                shaded(circle(8, 8, 6.5), "gold", 13, outline=2.5)), y=62)
    cloth = shaded("M2,4 C24,-2 44,14 76,6 V46 C44,54 24,38 2,44 Z", "red", 76,
                   extra=fill(art.star(36, 26, 11, 5), art.base("gold")))
    sk.part("cloth", "cloth", doc(80, 52, cloth), x=38, y=-16)
    sk.part("dust", "root", doc(90, 30, "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#efeaff" stroke="{INK}" stroke-width="2" opacity="0.9"/>'
                                                for x, y, r in ((22, 18, 10), (45, 14, 12), (68, 18, 10)))), y=4)
    sk.animation("1", bones={"pole": {"scale": keys([(0, (1, 0.05)), (0.25, (1, 1.15)), (0.4, (1, 1))], "scale")},
                             "cloth": {"scale": keys([(0, (0.05, 0.6)), (0.4, (0.05, 0.6))], "scale")}},
                 slots={"dust": {"color": keys([(0, "ffffffff"), (0.4, "ffffff00")], "color")}})
    sk.animation("1-2", bones={"cloth": {"scale": keys([(0, (0.05, 0.6)), (0.35, (1.1, 1.05)), (0.5, (1, 1))], "scale")}},
                 slots={"dust": {"color": keys([(0, "ffffff00"), (0.5, "ffffff00")], "color")}})
    sk.animation("2", bones={"cloth": {"scale": keys([(0, (1, 1)), (0.5, (0.9, 1.04)), (1.0, (1, 1))], "scale"),
                                       "rotate": keys([(0, 0), (0.5, -4), (1.0, 0)], "rotate")}},
                 slots={"dust": {"color": keys([(0, "ffffff00"), (1.0, "ffffff00")], "color")}})
    return sk


def chest():
    """The chest page's chest: "light" (track 0, rays turning behind), "default" (track 1, a gentle
    bob), "open" (the lid springs up; its event "open" brings the reward cards) and "star" (sparkles
    over the open chest, looping)."""
    sk = skelkit.Skeleton(360, 340)
    sk.bone("rays", y=60)
    sk.bone("chest")
    sk.bone("lid", "chest", 0, 40)
    sk.bone("sparkles", "chest", 0, 110)
    rays = ""
    for k in range(16):
        a = k * math.pi / 8
        pts = [(170, 170), (170 + 170 * math.cos(a - 0.1), 170 + 170 * math.sin(a - 0.1)),
               (170 + 170 * math.cos(a + 0.1), 170 + 170 * math.sin(a + 0.1))]
        rays += fill(art.poly(pts), "#fff3b8", 0.5)
    rays = ('<defs><radialGradient id="m"><stop offset="0.2" stop-color="#fff" stop-opacity="1"/><stop offset="1" stop-color="#fff" stop-opacity="0"/>'
            '</radialGradient><mask id="k"><circle cx="170" cy="170" r="170" fill="url(#m)"/></mask></defs>'
            f'<g mask="url(#k)">{rays}</g>')
    sk.part("rays", "rays", doc(340, 340, rays), blend="additive")
    box = shaded(rrect(8, 8, 224, 104, 16), "brown", 230)
    for x in (40, 180):
        box += shaded(rrect(x, 4, 22, 112, 5), "gold", 50, outline=3)
    box += shaded(rrect(98, 0, 44, 46, 10), "gold", 50, outline=3)
    box += fill(circle(120, 20, 6), INK) + fill(art.poly([(116, 22), (124, 22), (126, 36), (114, 36)]), INK)
    sk.part("box", "chest", doc(240, 120, box), y=-20)
    inside = (f'<path d="{rrect(6, 4, 208, 34, 12)}" fill="{art.dark("brown")}" stroke="{INK}" stroke-width="4"/>'
              + "".join(shaded(circle(x, 24, 12), "gold", 24, outline=2.5) for x in (60, 90, 120, 150)))
    sk.part("inside", "chest", doc(220, 44, inside), y=40, shown=False)
    lid = shaded("M8,74 V44 C8,0 232,0 232,44 V74 Z", "brown", 230,
                 extra=f'<path d="M0,30 H240" stroke="{art.light("brown")}" stroke-width="5" opacity="0.6"/>')
    for x in (40, 180):
        lid += shaded(rrect(x, 10, 22, 64, 5), "gold", 50, outline=3)
    sk.part("lid", "lid", doc(240, 80, lid), y=30)
    sk.part("sparkle_0", "sparkles", doc(40, 40, fill(art.star(20, 20, 18, 5, 4, 0), "#fff6c8")), x=-70, y=10, blend="additive")
    sk.part("sparkle_1", "sparkles", doc(40, 40, fill(art.star(20, 20, 18, 5, 4, 0), "#fff6c8")), x=60, y=40, blend="additive", region="sparkle_0")
    sk.part("sparkle_2", "sparkles", doc(40, 40, fill(art.star(20, 20, 18, 5, 4, 0), "#fff6c8")), x=0, y=80, blend="additive", region="sparkle_0")
    sk.event("open")
    sk.animation("light", bones={"rays": {"rotate": keys([(0, 0), (6, -180), (12, -360)], "rotate", curve="linear")}})
    sk.animation("default", bones={"chest": {"translate": keys([(0, (0, 0)), (0.8, (0, 8)), (1.6, (0, 0))], "translate")}},
                 slots={f"sparkle_{k}": {"color": keys([(0, "ffffff00"), (1.6, "ffffff00")], "color")} for k in range(3)})
    sk.animation("open",
                 bones={"chest": {"scale": keys([(0, (1, 1)), (0.15, (1.12, 0.86)), (0.3, (0.94, 1.08)), (0.45, (1, 1))], "scale")},
                        "lid": {"translate": keys([(0, (0, 0)), (0.2, (0, 0)), (0.35, (-14, 70)), (0.6, (-24, 52))], "translate"),
                                "rotate": keys([(0, 0), (0.2, 0), (0.35, 22), (0.6, 16)], "rotate")}},
                 slots={"inside": {"attachment": keys([(0, None), (0.28, "inside")], "attachment")}},
                 events=[{"time": 0.3, "name": "open"}])
    sk.animation("star", bones={"lid": {"translate": keys([(0, (-24, 52)), (1.2, (-24, 52))], "translate"),
                                        "rotate": keys([(0, 16), (1.2, 16)], "rotate")},
                                "sparkles": {"scale": keys([(0, (0.6, 0.6)), (0.6, (1.1, 1.1)), (1.2, (0.6, 0.6))], "scale")}},
                 slots={"inside": {"attachment": keys([(0, "inside")], "attachment")},
                        **{f"sparkle_{k}": {"color": keys([(0, "ffffff00"), (0.2 + 0.3 * k, "ffffffff"), (0.5 + 0.3 * k, "ffffff00"),
                                                           (1.2, "ffffff00")], "color")} for k in range(3)}})
    return sk


def scaffold():
    """The service scaffold that rises round the rocket after an upgrade ("move"); at its top the event
    "top" lets the game swap in the upgraded rocket behind it, then it sinks away."""
    sk = skelkit.Skeleton(360, 900)
    sk.bone("lift")
    seg_w, seg_h = 44, 300
    lattice = ""
    for x in (6, 38):
        lattice += f'<rect x="{x - 4}" y="0" width="8" height="{seg_h}" fill="{art.base("gold")}" stroke="{INK}" stroke-width="2.5"/>'
    for y in range(0, seg_h, 40):
        lattice += art.stroke(f"M8,{y} L36,{y + 40} M36,{y} L8,{y + 40}", INK, 4.5) + art.stroke(f"M8,{y} L36,{y + 40} M36,{y} L8,{y + 40}", art.dark("gold"), 2)
    for side in (-1, 1):
        for k in range(3):
            sk.part(f"frame_{side}_{k}", "lift", doc(seg_w, seg_h, lattice), x=side * 120, y=seg_h / 2 + k * seg_h, region="frame")
        for k in range(4):
            sk.part(f"deck_{side}_{k}", "lift", doc(70, 18, shaded(rrect(2, 2, 66, 14, 4), "orange", 60, outline=2.5)),
                    x=side * 92, y=120 + k * 200, region="deck")
    sk.part("arm", "lift", doc(260, 20, shaded(rrect(2, 2, 256, 16, 6), "steel", 200, outline=2.5) +
                               "".join(fill(circle(x, 10, 3), INK, 0.5) for x in range(20, 250, 30))), y=880)
    sk.event("top")
    sk.animation("move", bones={"lift": {"translate": keys([(0, (0, -900)), (0.7, (0, 0)), (1.3, (0, 0)), (2.0, (0, -900))], "translate")}},
                 events=[{"time": 0.72, "name": "top"}])
    return sk


SKELETONS = {f"satellite/default/{k}": f for k, f in SATELLITES.items()}
SKELETONS.update({"land/flag": flag, "ui/chest/chest": chest, "launch/scaffold/scaffold": scaffold})


def texture_path(name):
    """Where a skeleton's skin page lives (the atlas names it relative to its own folder)."""
    return f"Spine/{name}.pvr.ccz"


def write_pages(out_dir, params):
    """Skin pages "<name>.png" under Spine/ (the folder's settings make them .pvr.ccz)."""
    for name, build in SKELETONS.items():
        path = os.path.join(out_dir, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        Image.fromarray(build().page_rgba(), "RGBA").save(path, compress_level=1)


def write_skeletons(out_dir, params):
    """Atlases and skeletons "<name>.atlas" / "<name>.json" under Animation/Spine/."""
    for name, build in SKELETONS.items():
        sk = build()
        depth = name.count("/") + 2          # Animation/Spine/<folders of name>
        page = "../" * depth + texture_path(name)
        base = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(base), exist_ok=True)
        with open(base + ".atlas", "w", encoding="utf-8") as f:
            f.write(sk.atlas_text(page))
        with open(base + ".json", "w", encoding="utf-8") as f:
            f.write(sk.json_text())


def satellite_icon(key, s=130):
    """The satellite page's icon: the satellite drawn whole from its parts in their rest pose."""
    sk = SATELLITES[key]()
    W, H, pos = sk.layout()
    bone_pos = {"root": (0.0, 0.0, 0.0)}
    for b in sk.bones[1:]:
        px, py, pr = bone_pos[b.get("parent", "root")]
        a = math.radians(pr)
        x, y = b.get("x", 0), b.get("y", 0)
        bone_pos[b["name"]] = (px + x * math.cos(a) - y * math.sin(a), py + x * math.sin(a) + y * math.cos(a), pr + b.get("rotation", 0))
    parts = []
    for slot in sk.slots:
        att_name = slot.get("attachment")
        if not att_name or slot.get("blend") == "additive":
            continue
        att = sk.attachments[slot["name"]][att_name]
        bx, by, br = bone_pos[slot["bone"]]
        a = math.radians(br)
        ax, ay = att.get("x", 0), att.get("y", 0)
        cx, cy = bx + ax * math.cos(a) - ay * math.sin(a), by + ax * math.sin(a) + ay * math.cos(a)
        svg = sk.pictures[att_name]
        inner = svg[svg.index(">", svg.index("<svg")) + 1: svg.rindex("</svg>")]
        w, h = att["width"], att["height"]
        rot = -(br + att.get("rotation", 0))
        parts.append(f'<g transform="translate({cx:.1f},{-cy:.1f}) rotate({rot:.1f}) translate({-w / 2:.1f},{-h / 2:.1f})">{inner}</g>')
    k = s * 0.86 / max(sk.width, sk.height)
    glow = (f'<defs><radialGradient id="ig"><stop offset="0" stop-color="#8d93ff" stop-opacity="0.5"/>'
            f'<stop offset="1" stop-color="#8d93ff" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2}" fill="url(#ig)"/>')
    return art.doc(s, s, glow + f'<g transform="translate({s / 2},{s / 2}) scale({k:.4f})">{"".join(parts)}</g>')


def write_satellite_icons(out_dir, params):
    for key in SATELLITES:
        art.save(out_dir, key + ".svg", satellite_icon(key))


"""The completeness check: every resource the game names exists in a built resource root, as the game
will read it.

`completeness.py --root build/resources --inventory content/inventory.json [--code CodeRoot]` lists each
problem on its own line and exits 1 when there is any. It checks:
- every sheet: its property list parses, its texture exists with the size the list gives, every frame's
  rectangle lies on the page;
- every sprite frame of the inventory: in its sheet, at its size; nine-slice frames stored untrimmed;
- every frame animation (inventory and any other file under Animation/Frame/): its sheets exist and every
  frame resolves among the sheets loaded when it plays;
- every skeleton: atlas and skeleton files, page textures, every attachment's region, the animations and
  events the game plays;
- particle configurations (keys and texture), body definitions (convex polygons of 3 to 8 vertices),
  textures (valid, at their size), sounds and music (the file the game resolves, 44.1 or 48 kHz);
- the per-row resources, expanded from the packaged tables;
- the budgets: pinned sheets' texture memory at RGBA8888, the packaged size, the music size;
- with --code, every literal resource name in the game's sources.

An entry marked "pending" (with the reason, normally whose resource it is) is reported on its own
lines and does not fail the check; once it exists the check asks for the mark to go.
"""
import argparse
import json
import os
import plistlib
import posixpath
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

from compiler import pvr  # noqa: E402

SOUND_EXTENSIONS = (".mp3", ".m4a", ".wav", ".ogg")  # the order the game tries them
SOUND_RATES = (44100, 48000)
PARTICLE_KEYS = ("maxParticles", "angle", "angleVariance", "duration", "blendFuncSource", "blendFuncDestination",
                 "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                 "finishColorGreen", "finishColorBlue", "finishColorAlpha", "startParticleSize",
                 "finishParticleSize", "emitterType", "particleLifespan", "textureFileName")
PARTICLE_MODE_KEYS = {0: ("gravityx", "gravityy", "speed", "speedVariance"),
                      1: ("maxRadius", "minRadius", "rotatePerSecond")}


def numbers(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?", text)]


def norm(path):
    if not path:
        return path
    p = posixpath.normpath(path)
    return p[2:] if p.startswith("./") else p


class Sheet:
    def __init__(self, name, frames, texture, page):
        self.name, self.frames, self.texture, self.page = name, frames, texture, page


class Root:
    """The resource root, read lazily; every reader records its problems."""

    def __init__(self, path):
        self.path = path
        self.problems = []
        self._sheets = {}
        self._textures = {}

    def report(self, msg):
        if msg not in self.problems:
            self.problems.append(msg)

    def exists(self, rel):
        return bool(rel) and os.path.isfile(os.path.join(self.path, rel))

    def read(self, rel):
        with open(os.path.join(self.path, rel), "rb") as f:
            return f.read()

    def texture_size(self, rel):
        """(width, height) of a .png or .pvr.ccz, or None (reported) when missing or unreadable."""
        if rel in self._textures:
            return self._textures[rel]
        size = None
        if not self.exists(rel):
            self.report(f"{rel}: texture missing")
        else:
            data = self.read(rel)
            try:
                if rel.endswith(".pvr.ccz"):
                    header, _ = pvr.read_pvr_ccz(data)
                    size = (header["width"], header["height"])
                elif data[:8] == b"\x89PNG\r\n\x1a\n":
                    size = struct.unpack(">II", data[16:24])
                else:
                    self.report(f"{rel}: neither a PNG nor a .pvr.ccz texture")
            except (ValueError, zlib.error, struct.error) as e:
                self.report(f"{rel}: unreadable texture ({e})")
        self._textures[rel] = size
        return size

    def sheet(self, name, why=""):
        """The sheet `name` (path without extension), or None (reported)."""
        if name in self._sheets:
            return self._sheets[name]
        sheet = None
        rel = name + ".plist"
        if not self.exists(rel):
            self.report(f"{rel}: sheet missing{why}")
        else:
            try:
                doc = plistlib.loads(self.read(rel))
                meta, frames = doc["metadata"], doc["frames"]
                tex = norm(posixpath.join(posixpath.dirname(name), meta["textureFileName"]))
                page = self.texture_size(tex)
                parsed = {}
                for fname, f in frames.items():
                    x, y, w, h = numbers(f["frame"])
                    sw, sh = numbers(f["sourceSize"])
                    cx, cy, cw, ch = numbers(f["sourceColorRect"])
                    if f.get("rotated"):
                        w, h = h, w
                    if page and (x < 0 or y < 0 or x + w > page[0] or y + h > page[1]):
                        self.report(f"{rel}: frame {fname} lies outside its {page[0]}x{page[1]} page")
                    parsed[fname] = {"size": (sw, sh), "trimmed": (cx, cy, cw, ch) != (0, 0, sw, sh)}
                if page and tuple(numbers(meta.get("size", "{0,0}"))) != tuple(float(v) for v in page):
                    self.report(f"{rel}: metadata size {meta.get('size')} but the texture is {page[0]}x{page[1]}")
                sheet = Sheet(name, parsed, tex, page)
            except (plistlib.InvalidFileException, KeyError, ValueError, TypeError) as e:
                self.report(f"{rel}: not a sprite sheet ({e})")
        self._sheets[name] = sheet
        return sheet

    def all_sheets(self):
        out = []
        for dirpath, _dirs, files in os.walk(self.path):
            for f in files:
                if f.endswith(".plist"):
                    rel = os.path.relpath(os.path.join(dirpath, f), self.path).replace(os.sep, "/")
                    try:
                        doc = plistlib.loads(self.read(rel))
                    except Exception:
                        continue
                    if isinstance(doc, dict) and "frames" in doc and "metadata" in doc:
                        out.append(rel[:-len(".plist")])
        return sorted(out)


# ---------------------------------------------------------------- kinds


def check_frame(root, name, sheet_name, size=None, nine=None):
    sheet = root.sheet(sheet_name, f" (holds {name})")
    if not sheet:
        return
    f = sheet.frames.get(name)
    if not f:
        root.report(f"{sheet_name}: no frame {name}")
        return
    if size and all(isinstance(v, (int, float)) for v in size) and tuple(size) != tuple(f["size"]):
        root.report(f"{sheet_name}: frame {name} is {f['size'][0]:g}x{f['size'][1]:g}, "
                    f"its screen needs {size[0]}x{size[1]}")
    if nine is not None:
        if f["trimmed"]:
            root.report(f"{sheet_name}: nine-slice frame {name} is trimmed (the nine-slice sprite draws the stored "
                        "rectangle as the whole picture)")
        if isinstance(nine, list):
            x, y, w, h = nine
            if x + w >= f["size"][0] or y + h >= f["size"][1]:
                root.report(f"{sheet_name}: frame {name} is too small for its cap insets {nine}")


def animation_sheets(root, name, doc):
    tex = doc.get("texture")
    names = [tex] if isinstance(tex, str) else [t for t in tex if isinstance(t, str)] if isinstance(tex, list) else []
    out = []
    for t in names:
        s = root.sheet(norm("Animation/Frame/" + t), f" (texture of animation {name})")
        if s:
            out.append(s)
    return out


def check_animation(root, name, pinned, only_sheet=None):
    rel = f"Animation/Frame/{name}.json"
    if not root.exists(rel):
        if root.exists(f"Animation/Frame/{name}.xson"):
            return  # scrambled form: read by the game, not here
        root.report(f"{rel}: frame animation missing")
        return
    try:
        doc = json.loads(root.read(rel).decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        root.report(f"{rel}: not JSON ({e})")
        return
    if not isinstance(doc, dict):
        root.report(f"{rel}: not a JSON object")
        return
    delay = doc.get("delay")
    if not isinstance(delay, (int, float)) or isinstance(delay, bool) or delay <= 0:
        root.report(f"{rel}: \"delay\" must be a positive number of seconds per frame")
    frames = doc.get("frames")
    if not isinstance(frames, list) or not frames or not all(isinstance(f, str) for f in frames):
        root.report(f"{rel}: \"frames\" must be a non-empty list of frame names")
        return
    own = animation_sheets(root, name, doc)
    if only_sheet:
        s = root.sheet(only_sheet)
        pool = [s] if s else []
    else:
        pool = own + [s for s in (root.sheet(p) for p in pinned) if s]
    for f in frames:
        if not any(f in s.frames for s in pool):
            where = only_sheet or " or ".join(s.name for s in pool) or "no sheet"
            root.report(f"{rel}: frame {f} is in none of the sheets loaded when it plays ({where})")


def parse_atlas(text):
    """{region name: page name} and [(page name, (w, h) or None)] of a skeleton text atlas."""
    pages, regions = [], {}
    expect_page, in_region = True, False
    for line in text.splitlines():
        s = line.strip()
        if not s:
            expect_page, in_region = True, False
            continue
        if ":" not in s:
            if expect_page:
                pages.append([s, None])
                expect_page = False
            else:
                regions[s] = pages[-1][0]
                in_region = True
        elif pages and not in_region and s.startswith("size:"):
            pages[-1][1] = tuple(int(v) for v in numbers(s))
    return regions, [(p[0], p[1]) for p in pages]


def check_skeleton(root, name, animations=(), events=(), texture=None):
    base = f"Animation/Spine/{name}"
    for ext in (".atlas", ".json"):
        if not root.exists(base + ext):
            root.report(f"{base}{ext}: skeleton file missing")
            return
    regions, pages = parse_atlas(root.read(base + ".atlas").decode("utf-8", "replace"))
    page_paths = []
    for pname, psize in pages:
        p = norm(posixpath.join(posixpath.dirname(base), pname))
        page_paths.append(p)
        size = root.texture_size(p)
        if size and psize and tuple(size) != tuple(psize):
            root.report(f"{base}.atlas: page {pname} says {psize[0]}x{psize[1]}, the texture is {size[0]}x{size[1]}")
    if texture and texture not in page_paths:
        root.report(f"{base}.atlas: its page should be {texture} (loaded ahead by the game), not {', '.join(page_paths)}")
    try:
        doc = json.loads(root.read(base + ".json").decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        root.report(f"{base}.json: not JSON ({e})")
        return
    skins = doc.get("skins", {})
    if isinstance(skins, list):
        skins = {s.get("name"): s.get("attachments", {}) for s in skins if isinstance(s, dict)}
    for skin, slots in skins.items():
        for slot, atts in (slots or {}).items():
            for key, att in (atts or {}).items():
                if att.get("type", "region") not in ("region", "mesh"):
                    continue
                path = att.get("path") or att.get("name") or key
                if path not in regions:
                    root.report(f"{base}.json: skin {skin}, slot {slot}: no atlas region {path}")
    have = doc.get("animations", {})
    for a in animations:
        if a not in have:
            root.report(f"{base}.json: no animation {a}")
    have_events = doc.get("events", {})
    for e in events:
        if e not in have_events:
            root.report(f"{base}.json: no event {e}")
        elif not any(any(k.get("name") == e for k in (an.get("events") or [])) for an in have.values()):
            root.report(f"{base}.json: event {e} is never keyed in an animation")


def particle_texture_path(plist_rel, tex):
    """The texture path the particle configuration reader resolves."""
    pdir = posixpath.dirname(plist_rel)
    tdir = posixpath.dirname(tex)
    if tdir and pdir and pdir != tdir:
        return posixpath.join(pdir, posixpath.basename(tex))
    if not tdir and pdir:
        return posixpath.join(pdir, tex)
    return tex


def check_particle(root, rel):
    if not root.exists(rel):
        root.report(f"{rel}: particle configuration missing")
        return
    try:
        doc = plistlib.loads(root.read(rel))
    except Exception as e:
        root.report(f"{rel}: not a property list ({e})")
        return
    for k in PARTICLE_KEYS:
        if k not in doc:
            root.report(f"{rel}: no {k}")
    mode = doc.get("emitterType")
    for k in PARTICLE_MODE_KEYS.get(int(mode) if isinstance(mode, (int, float)) else -1, ()):
        if k not in doc:
            root.report(f"{rel}: no {k} (emitter type {mode})")
    tex = doc.get("textureFileName")
    if isinstance(tex, str) and tex:
        root.texture_size(particle_texture_path(rel, tex))


def convex_problem(points):
    n = len(points)
    if not 3 <= n <= 8:
        return f"{n} vertices (3 to 8 allowed)"
    sign = 0
    area = 0.0
    for i in range(n):
        (x0, y0), (x1, y1), (x2, y2) = points[i], points[(i + 1) % n], points[(i + 2) % n]
        cross = (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1)
        area += x0 * y1 - x1 * y0
        if abs(cross) < 1e-9:
            continue
        s = 1 if cross > 0 else -1
        if sign and s != sign:
            return "not convex"
        sign = s
    if abs(area) / 2 < 1.0:
        return "degenerate (no area)"
    return None


def check_bodies(root, rel, names=()):
    if not root.exists(rel):
        root.report(f"{rel}: body definitions missing")
        return
    try:
        doc = plistlib.loads(root.read(rel))
        bodies = doc["bodies"]
    except Exception as e:
        root.report(f"{rel}: no \"bodies\" map ({e})")
        return
    for n in names:
        if n not in bodies:
            root.report(f"{rel}: no body {n}")
    for bname, body in bodies.items():
        fixtures = body.get("fixtures") or []
        if not fixtures:
            root.report(f"{rel}: body {bname} has no fixtures")
        for i, fx in enumerate(fixtures):
            kind = fx.get("fixture_type")
            if kind == "POLYGON":
                for j, poly in enumerate(fx.get("polygons") or []):
                    pts = [tuple(numbers(p)) for p in poly]
                    problem = convex_problem(pts)
                    if problem:
                        root.report(f"{rel}: body {bname} fixture {i} polygon {j}: {problem}")
            elif kind == "CIRCLE":
                if not fx.get("circle", {}).get("radius"):
                    root.report(f"{rel}: body {bname} fixture {i}: circle without radius")
            else:
                root.report(f"{rel}: body {bname} fixture {i}: unknown type {kind!r}")


def sound_rate(data):
    if data[:4] == b"OggS":
        i = data.find(b"\x01vorbis")
        if i < 0:
            return None, "an Ogg file without a Vorbis stream"
        return struct.unpack_from("<I", data, i + 12)[0], None
    if data[:4] == b"RIFF" and data[8:12] == b"WAVE":
        i = data.find(b"fmt ")
        if i < 0:
            return None, "a WAV file without a format chunk"
        return struct.unpack_from("<I", data, i + 12)[0], None
    return None, "neither Ogg Vorbis nor WAV"


def check_sound(root, folder, name, max_bytes=None):
    base = f"Audio/{folder}/{name}"
    found = next((base + e for e in SOUND_EXTENSIONS if root.exists(base + e)), None)
    if not found:
        root.report(f"{base}: sound missing (.mp3, .m4a, .wav or .ogg)")
        return
    data = root.read(found)
    rate, err = sound_rate(data)
    if err:
        root.report(f"{found}: {err}")
    elif rate not in SOUND_RATES:
        root.report(f"{found}: {rate} Hz (44100 or 48000 wanted)")
    if max_bytes and len(data) > max_bytes:
        root.report(f"{found}: {len(data) // 1024} KiB, over the {max_bytes // 1024} KiB a track may take")


def check_texture(root, rel, size=None):
    got = root.texture_size(rel)
    if got and size and tuple(got) != tuple(size):
        root.report(f"{rel}: {got[0]}x{got[1]}, its screen needs {size[0]}x{size[1]}")


# ---------------------------------------------------------------- the inventory


def fill(template, row):
    def sub(m):
        v = row.get(m.group(1))
        return v if isinstance(v, str) else json.dumps(v) if v is not None else ""
    return re.sub(r"\{(\w+)\}", sub, template)


def load_table(root, name):
    rel = f"Data/Static/Pool/{name}.json"
    if not root.exists(rel):
        root.report(f"{rel}: table missing")
        return []
    try:
        doc = json.loads(root.read(rel).decode("utf-8"))
        rows = doc[name] if isinstance(doc, dict) else doc
        return [r for r in rows if isinstance(r, dict)]
    except (ValueError, KeyError, TypeError) as e:
        root.report(f"{rel}: unreadable table ({e})")
        return []


def expand_derived(root, inv):
    """The derived entries as plain resources, one per table row."""
    out = []
    widths = inv.get("rocketWidths", {})
    for d in inv.get("derived", []):
        for row in load_table(root, d["table"]):
            e = {k: v for k, v in d.items() if k not in ("table", "template")}
            e["name"] = fill(d["template"], row)
            if not e["name"]:
                continue
            if "texture" in d:
                e["texture"] = fill(d["texture"], row)
            if "animations" in d:
                anims = []
                for a in d["animations"]:
                    v = row.get(a[1:-1]) if a.startswith("{") else a
                    anims += v if isinstance(v, list) else [v] if isinstance(v, str) and v else []
                if d["table"] == "PlanetInfo" and "spineTap" not in row:
                    anims.append("dianji")
                if d["table"] == "SatelliteInfo" and "spineNormal" not in row:
                    anims.append("daiji")
                e["animations"] = anims
            if d["kind"] == "frame" and "size" in d and d["size"][0] == "width":
                m = re.match(r"rocket/(\w+)/(head|stage_1|stage_2|stage_3)\.png$", e["name"])
                parts = ["head", "stage_1", "stage_2", "stage_3"]
                if m and m.group(1) in widths:
                    e["size"] = [widths[m.group(1)][parts.index(m.group(2))], row.get("heightMain")]
                else:
                    e.pop("size")
            out.append(e)
    return out


def check_entry(root, e, pinned):
    kind, name = e["kind"], e["name"]
    if kind == "frame":
        names = [name.replace("{i}", str(i)) for i in range(e["count"])] if "count" in e else [name]
        for n in names:
            check_frame(root, n, e["sheet"], e.get("size"), e.get("nineSlice"))
    elif kind == "animation":
        check_animation(root, name, pinned, e.get("sheet"))
    elif kind == "skeleton":
        check_skeleton(root, name, e.get("animations", ()), e.get("events", ()), e.get("texture"))
    elif kind == "particle":
        check_particle(root, name)
    elif kind == "bodies":
        check_bodies(root, name, e.get("bodies", ()))
    elif kind == "texture":
        check_texture(root, name, e.get("size"))
    elif kind == "effect":
        check_sound(root, "Effect", name)
    elif kind == "music":
        check_sound(root, "Music", name, e.get("maxBytes"))
    else:
        root.report(f"inventory: {name}: unknown kind {kind!r}")


CODE_FILE = re.compile(r'"((?:Texture|TexturePacker|Animation|Particle|PhysicsEditor|Audio|Spine|Shader|Icon)/'
                       r'[A-Za-z0-9_./-]+\.(?:pvr\.ccz|plist|png|json|atlas|ogg|wav))"')
CODE_FRAME = re.compile(r'"([A-Za-z0-9_-]+(?:/[A-Za-z0-9_-]+)+\.png)"')


def check_code(root, code_dir, sheets):
    frames = set()
    for s in sheets:
        sheet = root.sheet(s)
        if sheet:
            frames |= set(sheet.frames)
    for dirpath, _dirs, files in os.walk(code_dir):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            shown = os.path.relpath(path, os.path.dirname(os.path.abspath(code_dir)))
            for m in CODE_FILE.finditer(text):
                if not root.exists(m.group(1)):
                    root.report(f"{shown}: names {m.group(1)}, which the resource root lacks")
            for m in CODE_FRAME.finditer(text):
                n = m.group(1)
                if CODE_FILE.fullmatch('"' + n + '"'):
                    continue
                if n not in frames:
                    root.report(f"{shown}: names the sprite frame {n}, which no sheet holds")


def packaged_bytes(path):
    total = 0
    for dirpath, _dirs, files in os.walk(path):
        for f in files:
            total += os.path.getsize(os.path.join(dirpath, f))
    return total


def check(root_path, inventory, code_dir=None):
    root = Root(root_path)
    inv = inventory
    pinned = [s["name"] for s in inv["sheets"] if s.get("pinned")]
    budgets = inv.get("budgets", {})
    for s in inv["sheets"]:
        root.sheet(s["name"])
    entries = list(inv["resources"]) + expand_derived(root, inv)
    pending = []
    for e in entries:
        if e["kind"] == "music" and "musicBytes" in budgets:
            e = dict(e, maxBytes=budgets["musicBytes"])
        before = len(root.problems)
        check_entry(root, e, pinned)
        if e.get("pending"):
            found = root.problems[before:]
            del root.problems[before:]
            pending += [f"pending ({e['pending']}): {p}" for p in found] or \
                [f"{e['name']}: exists now; take its \"pending\" mark out of the inventory"]
    root.pending = pending
    # frame animations nobody listed still have to play
    listed = {e["name"] for e in entries if e["kind"] == "animation"}
    adir = os.path.join(root_path, "Animation", "Frame")
    for dirpath, _dirs, files in os.walk(adir):
        for f in files:
            if f.endswith(".json"):
                rel = os.path.relpath(os.path.join(dirpath, f), adir).replace(os.sep, "/")[:-5]
                if rel not in listed:
                    check_animation(root, rel, pinned)
    for s in root.all_sheets():
        root.sheet(s)
    if "pinnedTextureBytes" in budgets:
        used = sum(4 * sh.page[0] * sh.page[1] for sh in (root.sheet(p) for p in pinned) if sh and sh.page)
        if used > budgets["pinnedTextureBytes"]:
            root.report(f"pinned sheets take {used / 2 ** 20:.1f} MiB at RGBA8888, over "
                        f"{budgets['pinnedTextureBytes'] / 2 ** 20:.0f} MiB")
    if "packagedBytes" in budgets:
        size = packaged_bytes(root_path)
        if size > budgets["packagedBytes"]:
            root.report(f"the packaged resources take {size / 2 ** 20:.1f} MiB, over "
                        f"{budgets['packagedBytes'] / 2 ** 20:.0f} MiB")
    if code_dir:
        check_code(root, code_dir, root.all_sheets())
    return root.problems, root.pending


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--inventory", required=True)
    ap.add_argument("--code")
    args = ap.parse_args(argv)
    with open(args.inventory, encoding="utf-8") as f:
        inv = json.load(f)
    problems, pending = check(args.root, inv, args.code)
    for p in problems + pending:
        print(p)
    n = len(inv["resources"])
    if problems:
        print(f"{len(problems)} problem(s) in {args.root}", file=sys.stderr)
        return 1
    print(f"complete: {n} inventory entries and the per-row resources of the tables")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Build settings of sources.

A folder's `_build.json` holds {"default": {...}, "files": {"pattern": {...}}}: "default" applies to
every source in the folder and below, "files" to the sources whose path relative to that folder matches
the glob pattern. Deeper folders override shallower ones and a file entry overrides the defaults of its
own folder. A sheet folder's `sheet.json` holds the sheet's own settings.
"""
import fnmatch
import json
import posixpath

PIXELS = ("RGBA8888", "RGBA4444", "RGB565")
FORMATS = ("png", "pvr.ccz")

SOURCE_KEYS = {
    "format": lambda v: v in FORMATS,
    "pixel": lambda v: v in PIXELS,
    "dither": lambda v: v in (True, False, "auto"),
    "scale": lambda v: isinstance(v, (int, float)) and not isinstance(v, bool) and 0 < v <= 16,
    "params": lambda v: isinstance(v, dict),
    "trim": lambda v: isinstance(v, bool),  # a sheet frame's own choice (nine-slice frames are kept whole)
    "package": lambda v: isinstance(v, bool),  # false: a source file for the tools, not the game
    # a generator's: globs, beside it, of the sources it reads, so that editing one runs it again
    "reads": lambda v: isinstance(v, list) and all(isinstance(g, str) and g for g in v),
}

SHEET_DEFAULTS = {
    "format": "png",
    "pixel": "RGBA8888",
    "dither": "auto",
    "maxSize": 2048,
    "padding": 2,
    "extrude": 1,
    "trim": True,
    "pot": True,
}


def _int_between(lo, hi):
    return lambda v: isinstance(v, int) and not isinstance(v, bool) and lo <= v <= hi


SHEET_KEYS = {
    "format": SOURCE_KEYS["format"],
    "pixel": SOURCE_KEYS["pixel"],
    "dither": SOURCE_KEYS["dither"],
    "scale": SOURCE_KEYS["scale"],
    "maxSize": lambda v: _int_between(1, 8192)(v) or (
        isinstance(v, list) and len(v) == 2 and all(_int_between(1, 8192)(x) for x in v)),
    "padding": _int_between(0, 64),
    "extrude": _int_between(0, 32),
    "trim": lambda v: isinstance(v, bool),
    "pot": lambda v: isinstance(v, bool),
}


class SettingsError(Exception):
    pass


def _check(where: str, values, keys) -> dict:
    if not isinstance(values, dict):
        raise SettingsError(f"{where}: expected an object")
    for k, v in values.items():
        if k not in keys:
            raise SettingsError(f"{where}: unknown setting {k!r} (known: {', '.join(sorted(keys))})")
        if not keys[k](v):
            raise SettingsError(f"{where}: bad value {json.dumps(v)} for {k!r}")
    return dict(values)


def parse_json(data: bytes, where: str):
    try:
        return json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise SettingsError(f"{where}: not valid JSON: {e}")


def load_build_file(data: bytes, where: str) -> dict:
    doc = parse_json(data, where)
    if not isinstance(doc, dict) or set(doc) - {"default", "files"}:
        raise SettingsError(f"{where}: expected {{\"default\": {{...}}, \"files\": {{pattern: {{...}}}}}}")
    files = doc.get("files", {})
    if not isinstance(files, dict):
        raise SettingsError(f"{where}: \"files\" must be an object of pattern: settings")
    return {
        "default": _check(f"{where} default", doc.get("default", {}), SOURCE_KEYS),
        "files": {p: _check(f"{where} files[{p!r}]", s, SOURCE_KEYS) for p, s in files.items()},
    }


def load_sheet_file(data: bytes, where: str) -> dict:
    values = _check(where, parse_json(data, where) if data.strip() else {}, SHEET_KEYS)
    out = dict(SHEET_DEFAULTS)
    out.update(values)
    if isinstance(out["maxSize"], int):
        out["maxSize"] = [out["maxSize"], out["maxSize"]]
    if out["extrude"] * 2 > out["padding"]:
        raise SettingsError(f"{where}: extrude {out['extrude']} needs padding of at least {2 * out['extrude']}")
    return out


def resolve(rel: str, build_files: dict) -> dict:
    """Effective settings of the source at `rel`; build_files maps folder (posix, "" for the root) to
    the parsed content of its _build.json."""
    folder = posixpath.dirname(rel)
    chain = [""]
    if folder:
        parts = folder.split("/")
        chain += ["/".join(parts[: i + 1]) for i in range(len(parts))]
    out = {}
    for d in chain:
        bf = build_files.get(d)
        if not bf:
            continue
        out.update(bf["default"])
        inner = rel[len(d) + 1:] if d else rel
        for pattern, values in bf["files"].items():
            if fnmatch.fnmatchcase(inner, pattern):
                out.update(values)
    return out

#!/usr/bin/env python3
"""The game's texts: readable sources in, the text folders the game reads out.

Sources (one folder): `styles.json` (fonts, colours and label styles, the same for every language)
and one `<language>.texts` per language, `eng.texts` being the reference every other language must
match id for id and placeholder for placeholder. A `.texts` file holds lines of

    # a comment
    ui/launch/tap_launch = Tap to launch!
    @font title = fonts/SomeFont.ttf 40

`id = text`: the text is everything after the first " = ", trimmed; `\\n` is a line break, `\\s` a
space that trimming keeps, `\\\\` a backslash. `@font` replaces one font of styles.json for this
language only (for scripts the shared fonts do not cover).

Output, per language, in `<out>/<language>/`: one file per text id holding a zero byte, the UTF-8
text and a zero byte, and `config.json`. Any fault (a bad line, a duplicate or missing id, a
placeholder that differs from English, a style naming an unknown font or colour) stops the build
with every problem listed.

Run as a script: textsource.py --src content/Text --out build/resources/Text
"""
import argparse
import json
import os
import re
import sys

REFERENCE = "eng"
ID_RE = re.compile(r"^[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*$")
TAG_RE = re.compile(r"^[A-Za-z0-9_-]{1,16}$")
PLACEHOLDER_RE = re.compile(r"%[A-Za-z]+%")
FONT_RE = re.compile(r"^@font\s+(\S+)\s*=\s*(\S+)\s+(\d+)\s*$")
STYLE_COLOUR_FIELDS = ("tColor", "oColor", "sColor")


class TextError(Exception):
    """A fault in the text sources; the message lists every problem found."""


def _unescape(raw, where, problems):
    out, i = [], 0
    while i < len(raw):
        c = raw[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = raw[i + 1] if i + 1 < len(raw) else ""
        if nxt == "n":
            out.append("\n")
        elif nxt == "s":
            out.append(" ")
        elif nxt == "\\":
            out.append("\\")
        else:
            problems.append(f"{where}: unknown escape '\\{nxt}' (use \\n, \\s or \\\\)")
        i += 2
    return "".join(out)


def parse_texts(data, where):
    """-> (texts: {id: text} in file order, fonts: {name: {"font", "size"}})."""
    problems = []
    try:
        source = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise TextError(f"{where}: not UTF-8 ({e})")
    texts, fonts, lines_of = {}, {}, {}
    for number, line in enumerate(source.splitlines(), 1):
        at = f"{where}:{number}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        if stripped.startswith("@"):
            m = FONT_RE.match(stripped)
            if not m:
                problems.append(f"{at}: expected '@font name = file size'")
            else:
                fonts[m.group(1)] = {"font": m.group(2), "size": int(m.group(3))}
            continue
        if "=" not in stripped:
            problems.append(f"{at}: expected 'id = text'")
            continue
        key, _, raw = line.partition("=")
        key = key.strip()
        if not ID_RE.match(key):
            problems.append(f"{at}: '{key}' is not a text id (letters, digits, '_' and '/')")
            continue
        if key in texts:
            problems.append(f"{at}: '{key}' again (first on line {lines_of[key]})")
            continue
        text = _unescape(raw.strip(), at, problems)
        if "\0" in text:
            problems.append(f"{at}: a text cannot hold a zero byte")
        texts[key] = text
        lines_of[key] = number
    if problems:
        raise TextError("\n".join(problems))
    return texts, fonts


def check_styles(styles, where):
    problems = []
    if not isinstance(styles, dict):
        raise TextError(f"{where}: expected an object with fonts, colors and configs")
    fonts = styles.get("fonts", {})
    colours = styles.get("colors", {})
    configs = styles.get("configs", {})
    for name, section in (("fonts", fonts), ("colors", colours), ("configs", configs)):
        if not isinstance(section, dict):
            problems.append(f"{where}: \"{name}\" must be an object")
    if problems:
        raise TextError("\n".join(problems))
    for name, font in fonts.items():
        if not isinstance(font, dict) or not isinstance(font.get("font"), str) \
                or not isinstance(font.get("size"), int):
            problems.append(f"{where}: font '{name}' needs \"font\" (a path) and \"size\" (an integer)")
    for name, c in colours.items():
        if not isinstance(c, dict) or any(not isinstance(c.get(k), int) or not 0 <= c[k] <= 255
                                          for k in "rgba"):
            problems.append(f"{where}: colour '{name}' needs r, g, b and a, integers 0..255")
    for name, style in configs.items():
        if not isinstance(style, dict):
            problems.append(f"{where}: style '{name}' must be an object")
            continue
        if "font" in style and style["font"] not in fonts:
            problems.append(f"{where}: style '{name}' names the unknown font '{style['font']}'")
        for field in STYLE_COLOUR_FIELDS:
            if field in style and style[field] not in colours:
                problems.append(f"{where}: style '{name}' names the unknown colour '{style[field]}' in {field}")
    if problems:
        raise TextError("\n".join(problems))


def compile_folder(src, out):
    """Compiles every language of `src` into `out`; returns {language: number of texts}."""
    styles_path = os.path.join(src, "styles.json")
    try:
        with open(styles_path, "rb") as f:
            styles = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        raise TextError(f"{styles_path}: {e}")
    check_styles(styles, styles_path)

    languages = {}
    for name in sorted(os.listdir(src)):
        if not name.endswith(".texts"):
            continue
        tag = name[: -len(".texts")]
        if not TAG_RE.match(tag):
            raise TextError(f"{name}: '{tag}' is not a language tag (letters, digits, '_', '-')")
        with open(os.path.join(src, name), "rb") as f:
            languages[tag] = parse_texts(f.read(), name)
    if REFERENCE not in languages:
        raise TextError(f"{src}: no {REFERENCE}.texts, the reference language")

    reference = languages[REFERENCE][0]
    problems = []
    for tag, (texts, fonts) in languages.items():
        missing = [k for k in reference if k not in texts]
        extra = [k for k in texts if k not in reference]
        if missing:
            problems.append(f"{tag}.texts: missing " + ", ".join(missing))
        if extra:
            problems.append(f"{tag}.texts: not in {REFERENCE}.texts: " + ", ".join(extra))
        for key, text in texts.items():
            if key in reference and sorted(PLACEHOLDER_RE.findall(text)) != \
                    sorted(PLACEHOLDER_RE.findall(reference[key])):
                problems.append(f"{tag}.texts: '{key}' must keep the placeholders "
                                f"{sorted(PLACEHOLDER_RE.findall(reference[key]))}")
        for font in fonts:
            if font not in styles.get("fonts", {}):
                problems.append(f"{tag}.texts: @font '{font}' is not a font of styles.json")
    if problems:
        raise TextError("\n".join(problems))

    counts = {}
    for tag, (texts, fonts) in languages.items():
        folder = os.path.join(out, tag)
        for key, text in texts.items():
            path = os.path.join(folder, *key.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(b"\0" + text.encode("utf-8") + b"\0")
        config = dict(styles)
        config["fonts"] = {**styles.get("fonts", {}), **fonts}
        with open(os.path.join(folder, "config.json"), "w", encoding="utf-8") as f:
            json.dump(config, f, ensure_ascii=False, indent=1)
            f.write("\n")
        counts[tag] = len(texts)
    return counts


def main(argv=None):
    ap = argparse.ArgumentParser(description="Compiles the game's text sources into text folders.")
    ap.add_argument("--src", required=True, help="folder with styles.json and <language>.texts")
    ap.add_argument("--out", required=True, help="the Text folder to write")
    args = ap.parse_args(argv)
    try:
        counts = compile_folder(args.src, args.out)
    except TextError as e:
        print(f"texts: {e}", file=sys.stderr)
        return 1
    print("texts: " + ", ".join(f"{tag} {n}" for tag, n in sorted(counts.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())

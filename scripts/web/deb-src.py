#!/usr/bin/env python3
"""Prints a deb-src entry (deb822 form) for every deb entry of apt's sources, same mirrors and suites.

apt-get source needs the source indexes; the machine's sources only list binary ones. Reads
/etc/apt/sources.list and /etc/apt/sources.list.d/*.list|*.sources; prints nothing when every deb
entry already has its deb-src twin."""
import glob
import os
import sys

ROOT = os.environ.get("ORVANE_APT_ROOT", "/etc/apt")


def deb822_stanzas(text):
    stanza = {}
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                yield stanza
            stanza = {}
            continue
        if line[0] in " \t" and stanza:
            continue  # continuation lines (long keys) carry nothing we copy
        key, _, value = line.partition(":")
        stanza[key.strip().lower()] = value.strip()


def entries():
    """(types, uris, suites, components, signed_by) for every entry."""
    for path in sorted(glob.glob(os.path.join(ROOT, "sources.list.d", "*.sources"))):
        with open(path, encoding="utf-8") as f:
            for s in deb822_stanzas(f.read()):
                if s.get("enabled", "yes").lower() == "no":
                    continue
                yield (set(s.get("types", "").split()), s.get("uris", "").split(),
                       s.get("suites", "").split(), s.get("components", "").split(), s.get("signed-by", ""))
    lists = [os.path.join(ROOT, "sources.list")] + sorted(glob.glob(os.path.join(ROOT, "sources.list.d", "*.list")))
    for path in lists:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                words = line.split("#", 1)[0].split()
                if len(words) < 3:
                    continue
                kind, rest = words[0], words[1:]
                signed = ""
                if rest[0].startswith("["):
                    options = []
                    while rest and not rest[0].endswith("]"):
                        options.append(rest.pop(0))
                    options.append(rest.pop(0))
                    for o in " ".join(options).strip("[]").split():
                        if o.startswith("signed-by="):
                            signed = o.split("=", 1)[1]
                if len(rest) < 2:
                    continue
                yield ({kind}, [rest[0]], [rest[1]], rest[2:], signed)


def main():
    have_src = set()
    want = []
    for types, uris, suites, components, signed in entries():
        for uri in uris:
            for suite in suites:
                key = (uri.rstrip("/"), suite)
                if "deb-src" in types:
                    have_src.add(key)
                if "deb" in types:
                    want.append((key, components, signed))
    out = []
    for (uri, suite), components, signed in want:
        if (uri, suite) in have_src:
            continue
        have_src.add((uri, suite))
        stanza = ["Types: deb-src", f"URIs: {uri}", f"Suites: {suite}", f"Components: {' '.join(components)}"]
        if signed:
            stanza.append(f"Signed-By: {signed}")
        out.append("\n".join(stanza))
    if out:
        sys.stdout.write("\n\n".join(out) + "\n")


if __name__ == "__main__":
    main()

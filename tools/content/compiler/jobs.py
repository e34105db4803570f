"""The units of work of a build and how each one runs.

A job turns some sources into some outputs; it is identified by its main source's path and rebuilt
only when its key (compiler version, input contents, settings, outputs) changes or an output is
missing. Jobs run in worker processes and get everything they need in the job and the context, both
plain picklable data.
"""
import importlib.util
import json
import os
import posixpath
import shutil
import sys
import time
import traceback
from dataclasses import dataclass, field

from . import contact, images, pack, pvr, settings, sheet
from . import pixels

COMPILER_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTACT = "contact:"  # output prefix of files written below the contact-sheet folder


class BuildError(Exception):
    pass


@dataclass
class Job:
    id: str
    kind: str  # copy, texture, sheet, gen
    inputs: list  # [(logical path, real path)]
    settings: dict
    outputs: list  # paths below the resource root, or CONTACT + path below the contact-sheet folder
    key: str = ""
    rasters: dict = field(default_factory=dict)  # real SVG path -> rasterised PNG in the cache

    @property
    def cheap(self) -> bool:
        return self.kind == "copy"


def out_path(ctx: dict, rel: str) -> str:
    if rel.startswith(CONTACT):
        return os.path.join(ctx["contact"], *rel[len(CONTACT):].split("/"))
    return os.path.join(ctx["out"], *rel.split("/"))


def write_atomic(path: str, data: bytes) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = f"{path}.part{os.getpid()}"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def load_picture(rel: str, path: str, scale: float, rasters: dict):
    """A source picture as straight RGBA at its build scale."""
    if rel.endswith(".svg"):
        return images.load_png(rasters[path])
    return images.resize(images.load_png(path), scale)


def _run_copy(job, ctx):
    _rel, src = job.inputs[0]
    dst = out_path(ctx, job.outputs[0])
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    tmp = f"{dst}.part{os.getpid()}"
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)
    return ""


def _run_texture(job, ctx):
    rel, src = job.inputs[0]
    s = job.settings
    img = load_picture(rel, src, s.get("scale", 1), job.rasters)
    fmt, pixel, dither = s.get("format", "png"), s.get("pixel", "RGBA8888"), s.get("dither", "auto")
    h, w = img.shape[:2]
    if fmt == "pvr.ccz":
        data = pvr.write_pvr_ccz(img, pixel, dither)
    elif pixel == "RGB565":
        data = images.png_bytes(pixels.quantise(pixels.premultiply(img), pixel, dither), opaque=True)
    else:
        data = images.png_bytes(pixels.clean_transparent(pixels.quantise(img, pixel, dither)))
    write_atomic(out_path(ctx, job.outputs[0]), data)
    return f"{w}x{h} {fmt} {pixel}, {len(data) // 1024} KiB"


def _run_sheet(job, ctx):
    ss = job.settings["sheet"]
    prefix = job.id + "/"
    frames, keep_whole = {}, set()
    for rel, src in job.inputs:
        if rel == prefix + "sheet.json":
            continue
        name = posixpath.splitext(rel[len(prefix):])[0] + ".png"
        scale = ss.get("scale", 1) * job.settings["frames"][rel].get("scale", 1)
        if not job.settings["frames"][rel].get("trim", ss["trim"]):
            keep_whole.add(name)
        try:
            frames[name] = load_picture(rel, src, scale, job.rasters)
        except images.ImageError as e:
            raise BuildError(f"{rel}: {e}")
    tex_rel, plist_rel, contact_rel = job.outputs
    tex, plist, placed, shown = sheet.build(frames, ss, posixpath.basename(tex_rel), keep_whole)
    write_atomic(out_path(ctx, tex_rel), tex)
    write_atomic(out_path(ctx, plist_rel), plist)
    ph, pw = shown.shape[:2]
    title = f"{posixpath.splitext(plist_rel)[0]}  page {pw}x{ph}  {ss['format']} {ss['pixel']}  {len(placed)} frames"
    write_atomic(out_path(ctx, contact_rel), contact.render(title, contact.frame_pictures(shown, placed)))
    used = sum(f.trim.w * f.trim.h for f in placed)
    return f"{len(placed)} frames on {pw}x{ph} ({100 * used // (pw * ph)}% used), {len(tex) // 1024} KiB"


def _load_generator(job):
    rel, src = job.inputs[0]
    if rel.endswith(".gen.json"):
        with open(src, "rb") as f:
            recipe = settings.parse_json(f.read(), rel)
        name = recipe.get("generator") if isinstance(recipe, dict) else None
        if not isinstance(name, str) or not name.isidentifier():
            raise BuildError(f'{rel}: a recipe needs "generator": the name of a module in tools/content/generators')
        path = os.path.join(COMPILER_ROOT, "generators", name + ".py")
        if not os.path.exists(path):
            raise BuildError(f"{rel}: no generator {name!r} (tools/content/generators/{name}.py)")
        params = recipe.get("params", {})
        if not isinstance(params, dict):
            raise BuildError(f'{rel}: "params" must be an object')
    else:
        path, params = src, job.settings.get("params", {})
    if COMPILER_ROOT not in sys.path:
        sys.path.insert(0, COMPILER_ROOT)
    modname = "_orvane_gen_" + "".join(c if c.isalnum() else "_" for c in rel)
    spec = importlib.util.spec_from_file_location(modname, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    if not callable(getattr(module, "generate", None)):
        raise BuildError(f"{rel}: the generator has no generate(out_dir, params)")
    return module.generate, params


def _run_gen(job, ctx):
    generate, params = _load_generator(job)
    final = os.path.join(ctx["gen"], *job.id.split("/"))
    work = final + ".part"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    generate(work, dict(params))
    made = []
    for root, _dirs, files in os.walk(work):
        for name in files:
            made.append(os.path.relpath(os.path.join(root, name), work).replace(os.sep, "/"))
    if not made:
        raise BuildError(f"{job.id}: the generator wrote nothing")
    shutil.rmtree(final, ignore_errors=True)
    os.replace(work, final)
    job.outputs = sorted(made)
    return f"{len(made)} file(s)"


RUNNERS = {"copy": _run_copy, "texture": _run_texture, "sheet": _run_sheet, "gen": _run_gen}
KNOWN_ERRORS = (BuildError, images.ImageError, sheet.SheetError, pack.PackError, settings.SettingsError,
                OSError, ValueError)


def run(job: Job, ctx: dict):
    """Runs one job; returns (job id, error or None, info, seconds, outputs)."""
    t0 = time.perf_counter()
    try:
        info = RUNNERS[job.kind](job, ctx)
        return job.id, None, info, time.perf_counter() - t0, job.outputs
    except KNOWN_ERRORS as e:
        msg = str(e)
        return job.id, msg if msg.startswith(job.id) else f"{job.id}: {msg}", "", time.perf_counter() - t0, []
    except Exception:  # a generator's own fault: show where
        return job.id, f"{job.id}: generator or build failed:\n{traceback.format_exc()}", "", \
            time.perf_counter() - t0, []


def key_of(job: Job, version: str, hashes: dict) -> str:
    import hashlib

    doc = {
        "v": version,
        "kind": job.kind,
        "inputs": [(rel, hashes[path]) for rel, path in job.inputs],
        "settings": job.settings,
        "outputs": job.outputs if job.kind != "gen" else [],
    }
    return hashlib.sha256(json.dumps(doc, sort_keys=True).encode()).hexdigest()

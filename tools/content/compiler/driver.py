"""Plans and runs a build: scans the sources, runs the generators, turns every source into jobs, rebuilds
the jobs whose keys changed (in parallel), removes the outputs of sources that are gone and remembers
what it did for the next run."""
import concurrent.futures as cf
import fnmatch
import hashlib
import json
import os
import posixpath
import re
import shutil
import sys
import time

from . import images, jobs, settings
from .jobs import CONTACT, BuildError, Job

PICTURES = (".svg", ".png")
FONT_ROOT = "/usr/share/fonts/"
FONTS_LIST = "fonts/fonts.json"
LICENSES = "LICENSES"


QUIET = False


def log(msg: str) -> None:
    if not QUIET:
        print(f"content: {msg}", flush=True)


def compiler_version() -> str:
    """The compiler's own code and the rasteriser; generator modules are inputs of the jobs that use
    them (see generator_modules), so changing one remakes only what it draws."""
    h = hashlib.sha256()
    for sub in ("compiler",):
        folder = os.path.join(jobs.COMPILER_ROOT, sub)
        for name in sorted(os.listdir(folder)):
            if name.endswith(".py"):
                h.update(name.encode())
                with open(os.path.join(folder, name), "rb") as f:
                    h.update(f.read())
    h.update(images.rsvg_version().encode())
    return h.hexdigest()[:16]


_IMPORTS = re.compile(r"^\s*(?:from\s+generators(?:\.(\w+))?\s+import\s+([\w\s,]+)|import\s+generators\.(\w+))", re.M)


def generator_modules(rel: str, path: str):
    """The modules of tools/content/generators a generator runs, itself and what they import in turn,
    as (logical name, file) inputs of its job."""
    folder = os.path.join(jobs.COMPILER_ROOT, "generators")
    todo, seen = [], set()
    if rel.endswith(".gen.json"):
        try:
            with open(path, encoding="utf-8") as f:
                name = json.load(f).get("generator")
        except (OSError, ValueError, AttributeError):
            name = None
        if isinstance(name, str):
            todo.append(name)
    else:
        with open(path, encoding="utf-8", errors="replace") as f:
            todo += _imported(f.read())
    while todo:
        name = todo.pop()
        file = os.path.join(folder, name + ".py")
        if name in seen or not os.path.isfile(file):
            continue
        seen.add(name)
        with open(file, encoding="utf-8", errors="replace") as f:
            todo += _imported(f.read())
    return [(f"generators/{n}.py", os.path.join(folder, n + ".py")) for n in sorted(seen)]


def generator_reads(rel: str, globs, sources):
    """The sources beside a generator that its "reads" setting names, as (name, file) inputs."""
    folder = posixpath.dirname(rel)
    found = set()
    for glob in globs:
        pattern = posixpath.join(folder, glob) if folder else glob
        found.update(r for r in sources if r != rel and fnmatch.fnmatchcase(r, pattern))
    return [(r, sources[r]) for r in sorted(found)]


def _imported(text: str):
    names = []
    for m in _IMPORTS.finditer(text):
        if m.group(1):
            names.append(m.group(1))
        elif m.group(2):
            names += [part.split()[0] for part in m.group(2).split(",") if part.strip()]
        elif m.group(3):
            names.append(m.group(3))
    return names


def scan(src: str) -> dict:
    """Logical path -> real path of every source file (hidden files and caches skipped)."""
    found = {}
    for root, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "__pycache__")
        for name in files:
            if name.startswith(".") or name.endswith((".pyc", "~")):
                continue
            path = os.path.join(root, name)
            found[os.path.relpath(path, src).replace(os.sep, "/")] = path
    return found


def is_generator(rel: str) -> bool:
    return rel.endswith((".gen.py", ".gen.json"))


def sheet_root(rel: str):
    parts = rel.split("/")
    roots = [i for i, p in enumerate(parts[:-1]) if p.endswith(".sheet")]
    if len(roots) > 1:
        raise BuildError(f"{rel}: a sheet inside a sheet")
    return "/".join(parts[: roots[0] + 1]) if roots else None


def read_build_files(sources: dict) -> dict:
    out = {}
    for rel, path in sources.items():
        if posixpath.basename(rel) == "_build.json":
            with open(path, "rb") as f:
                out[posixpath.dirname(rel)] = settings.load_build_file(f.read(), rel)
    return out


class Build:
    def __init__(self, src, out, cache, contact_dir, workers=None, verbose=False):
        self.src, self.out, self.cache = src, out, cache
        self.contact = contact_dir
        self.workers = workers or min(8, os.cpu_count() or 1)
        self.verbose = verbose
        self.state = None
        self.ctx = {"out": out, "contact": contact_dir, "gen": os.path.join(cache, "gen")}
        self.stats = {"built": 0, "unchanged": 0, "removed": 0, "generated": 0}
        self.built_ids = []

    # ---- planning -------------------------------------------------------------------------------

    def plan_generators(self, sources, build_files):
        out = []
        for rel in sorted(sources):
            if is_generator(rel):
                s = settings.resolve(rel, build_files)
                inputs = [(rel, sources[rel])] + generator_modules(rel, sources[rel])
                inputs += generator_reads(rel, s.get("reads", []), sources)
                out.append(Job(rel, "gen", inputs, {"params": s.get("params", {})}, []))
        return out

    def add_generated(self, sources, gen_jobs):
        merged = dict(sources)
        for job in gen_jobs:
            rec = self.state.gens.get(job.id)
            if not rec:
                continue
            base = posixpath.dirname(job.id)
            folder = os.path.join(self.ctx["gen"], *job.id.split("/"))
            for name in rec["files"]:
                rel = f"{base}/{name}" if base else name
                if rel in merged:
                    raise BuildError(f"{job.id} generates {rel}, which is also a source file")
                merged[rel] = os.path.join(folder, *name.split("/"))
        return merged

    def plan(self, sources, build_files):
        plan, sheets = [], {}
        for rel in sorted(sources):
            path = sources[rel]
            base = posixpath.basename(rel)
            root = sheet_root(rel)
            if root:
                sheets.setdefault(root, []).append(rel)
                continue
            if base == "_build.json" or is_generator(rel) or rel == FONTS_LIST or base.endswith(".md"):
                continue
            if settings.resolve(rel, build_files).get("package") is False:
                continue
            ext = posixpath.splitext(rel)[1].lower()
            if ext in PICTURES:
                s = {k: v for k, v in settings.resolve(rel, build_files).items() if k != "params"}
                fmt = s.get("format", "png")
                stem = rel[: -len(ext)]
                # Generated PNGs are always re-encoded: generators write them quickly, not small.
                plain = ext == ".png" and fmt == "png" and s.get("pixel", "RGBA8888") == "RGBA8888" \
                    and s.get("scale", 1) == 1 and not path.startswith(self.ctx["gen"] + os.sep)
                if plain:
                    plan.append(Job(rel, "copy", [(rel, path)], {}, [rel]))
                else:
                    plan.append(Job(rel, "texture", [(rel, path)], s, [stem + "." + fmt]))
            else:
                plan.append(Job(rel, "copy", [(rel, path)], {}, [rel]))
        for root, members in sorted(sheets.items()):
            plan.append(self.plan_sheet(root, members, sources, build_files))
        plan.extend(self.plan_fonts(sources))
        return plan

    def plan_sheet(self, root, members, sources, build_files):
        conf = root + "/sheet.json"
        data = b""
        if conf in sources:
            with open(sources[conf], "rb") as f:
                data = f.read()
        ss = settings.load_sheet_file(data, conf)
        inputs, frame_settings, names = [], {}, {}
        for rel in members:
            base = posixpath.basename(rel)
            if rel == conf:
                inputs.append((rel, sources[rel]))
                continue
            if base == "_build.json" or is_generator(rel) or base.endswith(".md"):
                continue
            ext = posixpath.splitext(rel)[1].lower()
            if ext not in PICTURES:
                raise BuildError(f"{rel}: only .svg and .png pictures (and sheet.json, _build.json, "
                                 f"generators) belong in a sheet folder")
            name = posixpath.splitext(rel[len(root) + 1:])[0] + ".png"
            if name in names:
                raise BuildError(f"{root}: frame {name} comes from both {names[name]} and {rel}")
            names[name] = rel
            inputs.append((rel, sources[rel]))
            s = settings.resolve(rel, build_files)
            frame_settings[rel] = {k: s[k] for k in ("scale", "trim") if k in s}
        stem = root[: -len(".sheet")]
        ext = "pvr.ccz" if ss["format"] == "pvr.ccz" else "png"
        outputs = [f"{stem}.{ext}", f"{stem}.plist", f"{CONTACT}{stem}.png"]
        return Job(root, "sheet", inputs, {"sheet": ss, "frames": frame_settings}, outputs)

    def plan_fonts(self, sources):
        if FONTS_LIST not in sources:
            return []
        with open(sources[FONTS_LIST], "rb") as f:
            doc = settings.parse_json(f.read(), FONTS_LIST)
        fonts = doc.get("fonts") if isinstance(doc, dict) else None
        if not isinstance(fonts, list):
            raise BuildError(f'{FONTS_LIST}: expected {{"fonts": [{{"source", "target", "licence", "package"}}]}}')
        licences = ""
        if LICENSES in sources:
            with open(sources[LICENSES], encoding="utf-8") as f:
                licences = f.read()
        out = []
        for i, entry in enumerate(fonts):
            where = f"{FONTS_LIST} entry {i}"
            if not isinstance(entry, dict) or not all(isinstance(entry.get(k), str) and entry.get(k)
                                                      for k in ("source", "target", "licence", "package")):
                raise BuildError(f"{where}: needs the texts source, target, licence and package")
            source = os.path.realpath(entry["source"])
            target = posixpath.normpath(entry["target"])
            if not source.startswith(FONT_ROOT):
                raise BuildError(f"{where}: fonts are copied from {FONT_ROOT} only, not {entry['source']}")
            if target.startswith(("/", "../")) or target == ".." or target.startswith("."):
                raise BuildError(f"{where}: target {entry['target']!r} leaves the resource root")
            if not os.path.isfile(source):
                raise BuildError(f"{where}: {entry['source']} is missing; install the Debian package "
                                 f"{entry['package']} (bash scripts/setup.sh)")
            if target not in licences or entry["package"] not in licences:
                raise BuildError(f"{where}: {LICENSES} must list {target} with its package {entry['package']}")
            out.append(Job(f"{FONTS_LIST}:{target}", "copy", [(entry["source"], source)], {}, [target]))
        return out

    # ---- running --------------------------------------------------------------------------------

    def run_jobs(self, todo):
        errors = []
        heavy = [j for j in todo if not j.cheap]
        results = [jobs.run(j, self.ctx) for j in todo if j.cheap]
        if len(heavy) <= 1 or self.workers == 1:
            results += [jobs.run(j, self.ctx) for j in heavy]
        else:
            with cf.ProcessPoolExecutor(max_workers=min(self.workers, len(heavy))) as pool:
                futures = [pool.submit(jobs.run, j, self.ctx) for j in heavy]
                for fut in cf.as_completed(futures):
                    results.append(fut.result())
        by_id = {j.id: j for j in todo}
        for job_id, err, info, secs, outputs in results:
            job = by_id[job_id]
            if err:
                errors.append(err)
                self.state.jobs.pop(job_id, None)
                if job.kind == "gen":
                    self.state.gens.pop(job_id, None)
                continue
            if job.kind == "gen":
                self.state.gens[job_id] = {"key": job.key, "files": outputs}
                self.stats["generated"] += 1
            else:
                self.state.jobs[job_id] = {"key": job.key, "outputs": job.outputs}
                self.stats["built"] += 1
            self.built_ids.append(job_id)
            if info and (self.verbose or secs > 0.05 or job.kind != "copy"):
                log(f"built {job_id}: {info} ({secs:.2f} s)")
        return errors

    def rasterise(self, plan, todo):
        """Points every job at the cached rasters of its SVGs and makes the ones the jobs to run still
        need (once per content and scale, in parallel)."""
        folder = os.path.join(self.cache, "raster")
        os.makedirs(folder, exist_ok=True)
        wanted = {}
        running = {j.id for j in todo}
        for job in plan:
            for rel, path in job.inputs:
                if not rel.endswith(".svg"):
                    continue
                scale = self.svg_scale(job, rel)
                key = hashlib.sha256(f"{self.state.file_hash(path)}|{scale!r}|{images.rsvg_version()}".encode()).hexdigest()
                raster = os.path.join(folder, key + ".png")
                job.rasters[path] = raster
                if job.id in running and not os.path.exists(raster):
                    wanted[raster] = (rel, path, scale)
        errors = []

        def one(item):
            raster, (rel, path, scale) = item
            try:
                images.rasterise_svg(path, raster, scale)
            except images.ImageError as e:
                return f"{rel}: {e}"
            return None

        with cf.ThreadPoolExecutor(max_workers=self.workers) as pool:
            errors = [e for e in pool.map(one, sorted(wanted.items())) if e]
        return errors, len(wanted)

    @staticmethod
    def svg_scale(job, rel):
        if job.kind == "sheet":
            return job.settings["sheet"].get("scale", 1) * job.settings["frames"][rel].get("scale", 1)
        return job.settings.get("scale", 1)

    def keep_rasters(self, plan):
        folder = os.path.join(self.cache, "raster")
        keep = {os.path.basename(r) for j in plan for r in j.rasters.values()}
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if name not in keep:
                os.remove(os.path.join(folder, name))

    def remove(self, rel):
        path = jobs.out_path(self.ctx, rel)
        if os.path.exists(path):
            os.remove(path)
            self.stats["removed"] += 1
            if self.verbose:
                log(f"removed {rel}")
        top = self.contact if rel.startswith(CONTACT) else self.out
        d = os.path.dirname(path)
        while os.path.abspath(d).startswith(os.path.abspath(top) + os.sep) and os.path.isdir(d) and not os.listdir(d):
            os.rmdir(d)
            d = os.path.dirname(d)

    def dirty(self, job, records):
        rec = records.get(job.id)
        if not rec or rec["key"] != job.key:
            return True
        if job.kind == "gen":
            folder = os.path.join(self.ctx["gen"], *job.id.split("/"))
            return not all(os.path.exists(os.path.join(folder, *f.split("/"))) for f in rec["files"])
        return not all(os.path.exists(jobs.out_path(self.ctx, o)) for o in job.outputs)

    def run(self) -> int:
        t0 = time.perf_counter()
        if not os.path.isdir(self.src):
            log(f"error: no source folder {self.src}")
            return 1
        os.makedirs(self.out, exist_ok=True)
        from .state import State

        self.state = State(self.cache)
        try:
            version = compiler_version()
            sources = scan(self.src)
            build_files = read_build_files(sources)
            # Generators first: what they write joins the sources as if it lay beside them.
            gen_jobs = self.plan_generators(sources, build_files)
            hashes = {p: self.state.file_hash(p) for _r, p in (i for j in gen_jobs for i in j.inputs)}
            for j in gen_jobs:
                j.key = jobs.key_of(j, version, hashes)
            errors = self.run_jobs([j for j in gen_jobs if self.dirty(j, self.state.gens)])
            for stale in set(self.state.gens) - {j.id for j in gen_jobs}:
                shutil.rmtree(os.path.join(self.ctx["gen"], *stale.split("/")), ignore_errors=True)
                del self.state.gens[stale]
            if errors:
                return self.fail(errors)
            all_sources = self.add_generated(sources, gen_jobs)
            plan = self.plan(all_sources, build_files)
            owner = {}
            for job in plan:
                for o in job.outputs:
                    if o in owner:
                        raise BuildError(f"{o} would be made by both {owner[o]} and {job.id}")
                    owner[o] = job.id
            hashes = {p: self.state.file_hash(p) for j in plan for _r, p in j.inputs}
            for job in plan:
                job.key = jobs.key_of(job, version, hashes)
            todo = [j for j in plan if self.dirty(j, self.state.jobs)]
            self.stats["unchanged"] = len(plan) - len(todo)
            errors, rastered = self.rasterise(plan, todo)
            if errors:
                return self.fail(errors)
            before = {o for rec in self.state.jobs.values() for o in rec["outputs"]}
            errors = self.run_jobs(todo)
            # Outputs that no job makes any more belong to sources that are gone or now make
            # something else (a texture whose format changed).
            current = {j.id for j in plan}
            for job_id in set(self.state.jobs) - current:
                del self.state.jobs[job_id]
            for o in sorted(before - set(owner)):
                self.remove(o)
            self.keep_rasters(plan)
            if errors:
                return self.fail(errors)
        except (BuildError, settings.SettingsError) as e:
            return self.fail([str(e)])
        finally:
            self.state.save()
        self.overviews(bool(todo) or self.stats["removed"] > 0)
        s = self.stats
        log(f"{len(plan)} jobs: {s['built']} built, {s['unchanged']} unchanged, {s['removed']} removed, "
            f"{s['generated']} generator(s) and {rastered} SVG(s) run, in {time.perf_counter() - t0:.2f} s")
        return 0

    def overviews(self, changed: bool):
        """The animations' and skeletons' contact sheets, when anything changed or they are missing."""
        if not self.contact:
            return
        from . import overview
        os.makedirs(self.contact, exist_ok=True)
        for name, make in (("Animations.png", overview.animations_sheet), ("Skeletons.png", overview.skeletons_sheet)):
            path = os.path.join(self.contact, name)
            if changed or not os.path.exists(path):
                make(self.out, path)

    def fail(self, errors) -> int:
        for e in errors:
            print(f"content: error: {e}", file=sys.stderr, flush=True)
        return 1

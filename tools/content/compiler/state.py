"""The incremental build's memory: content hashes of files (revalidated by size and mtime) and, per
job, the key it was built with and the outputs it wrote."""
import hashlib
import json
import os
import time

STATE_FILE = "state.json"
STATE_FORMAT = 2
# A file changed within this window of its hashing may change again within the same timestamp tick
# without its size changing; such a hash is not trusted next time.
RACY_NS = 2_000_000_000


def sha256_file(path: str) -> str:
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


class State:
    def __init__(self, cache_dir: str):
        self.cache_dir = cache_dir
        self.path = os.path.join(cache_dir, STATE_FILE)
        self.files, self.jobs, self.gens = {}, {}, {}
        try:
            with open(self.path, encoding="utf-8") as f:
                doc = json.load(f)
            if doc.get("format") == STATE_FORMAT:
                self.files = doc.get("files", {})
                self.jobs = doc.get("jobs", {})
                self.gens = doc.get("gens", {})
        except (OSError, ValueError):
            pass  # no usable memory: everything is rebuilt, which is always correct
        self._seen = set()

    def file_hash(self, path: str) -> str:
        st = os.stat(path)
        self._seen.add(path)
        rec = self.files.get(path)
        if rec and rec[3] and rec[0] == st.st_size and rec[1] == st.st_mtime_ns:
            return rec[2]
        digest = sha256_file(path)
        trusted = time.time_ns() - st.st_mtime_ns > RACY_NS
        self.files[path] = [st.st_size, st.st_mtime_ns, digest, trusted]
        return digest

    def save(self) -> None:
        os.makedirs(self.cache_dir, exist_ok=True)
        files = {p: r for p, r in self.files.items() if p in self._seen}
        doc = {"format": STATE_FORMAT, "files": files, "jobs": self.jobs, "gens": self.gens}
        tmp = self.path + ".part"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=0, sort_keys=True)
        os.replace(tmp, self.path)

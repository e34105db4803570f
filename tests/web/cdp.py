"""A small driver for Chromium's DevTools protocol over --remote-debugging-pipe (no sockets, no
extra packages): the browser reads commands from its fd 3 and writes answers and events to its fd 4,
one JSON message each, ended by a NUL byte."""
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time


class CdpError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """A headless Chromium with software GL and a fresh profile; close() ends it."""

    def __init__(self, binary, width=720, height=1280, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="orvane-chromium-")
        # Above 4, so that moving them to 3 and 4 in the child never overwrites one with the other.
        to_browser_r, to_browser_w = (self._high(fd) for fd in os.pipe())
        from_browser_r, from_browser_w = (self._high(fd) for fd in os.pipe())
        args = [binary, "--headless=new", "--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--remote-debugging-pipe", f"--user-data-dir={self.profile}",
                f"--window-size={width},{height}", "--no-first-run", "--no-default-browser-check",
                "--disable-extensions", "--disable-sync", "--mute-audio", "--hide-scrollbars",
                "--disable-background-networking", "--disable-component-update", *extra_args, "about:blank"]

        def wire():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.log_file = open(os.path.join(self.profile, "chromium.log"), "wb")
        # The pipe ends are close-on-exec; their copies at 3 and 4 are not, and only those survive.
        self.process = subprocess.Popen(args, close_fds=False, preexec_fn=wire, stdin=subprocess.DEVNULL,
                                        stdout=self.log_file, stderr=self.log_file)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._out = os.fdopen(to_browser_w, "wb", buffering=0)
        self._in = os.fdopen(from_browser_r, "rb", buffering=0)
        self._next_id = 1
        self._answers = {}
        self._events = []
        self._listeners = []
        self._cond = threading.Condition()
        self._closed = False
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    @staticmethod
    def _high(fd):
        moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(fd)
        return moved

    def _read(self):
        buffer = b""
        while True:
            try:
                block = self._in.read(65536)
            except OSError:
                block = b""
            if not block:
                with self._cond:
                    self._closed = True
                    self._cond.notify_all()
                return
            buffer += block
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw.decode("utf-8"))
                with self._cond:
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.append(message)
                        for listener in self._listeners:
                            listener(message)
                    self._cond.notify_all()

    def on_event(self, listener):
        with self._cond:
            self._listeners.append(listener)

    def send(self, method, params=None, session=None, timeout=30):
        with self._cond:
            ident = self._next_id
            self._next_id += 1
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self._out.write(json.dumps(message).encode("utf-8") + b"\0")
        deadline = time.monotonic() + timeout
        with self._cond:
            while ident not in self._answers:
                if self._closed:
                    raise CdpError(f"{method}: the browser went away")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise CdpError(f"{method}: no answer in {timeout} s")
                self._cond.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise CdpError(f"{method}: {answer['error'].get('message')}")
        return answer.get("result", {})

    def wait_event(self, method, session=None, timeout=30, since=0):
        """The first event of that method at or after index `since`; returns (event, next index)."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for i in range(since, len(self._events)):
                    e = self._events[i]
                    if e.get("method") == method and (session is None or e.get("sessionId") == session):
                        return e, i + 1
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise CdpError(f"no {method} event in {timeout} s")
                self._cond.wait(left)

    def event_count(self):
        with self._cond:
            return len(self._events)

    def page(self):
        """Attaches to the first page target; returns a Page."""
        targets = self.send("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        session = self.send("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True})["sessionId"]
        return Page(self, session)

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except CdpError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log_file.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError(f"evaluate {expression!r}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60, poll=0.1):
        """Evaluates until the value is truthy; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise CdpError(f"still false after {timeout} s: {expression}")
            time.sleep(poll)

    def navigate(self, url, timeout=60):
        since = self.browser.event_count()
        self.send("Page.navigate", {"url": url})
        self.browser.wait_event("Page.loadEventFired", self.session, timeout, since)

"""Real-window test harness.

- XServer: a private Xvfb on a free display number, optionally with openbox
  as its window manager, stopped at the end of the session.
- XClient: the test's own connection to that server. It injects real input
  through XTest (the server turns it into the same events a keyboard and a
  mouse produce), reads back what a window shows, reads window properties
  and sends the requests a user makes through a window manager (minimise,
  activate, close).
- EngineProcess: one engine in a child process (tests/x11_driver.py) whose
  environment points SDL's x11 driver at the test server. Calls on it are
  forwarded to the engine, so a test reads like a program using the library.

Everything that waits has a deadline: a stuck window or message box fails
the test instead of hanging the suite.
"""
import ctypes
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pytest
from PIL import Image
from Xlib import X, XK, Xatom, Xutil
from Xlib import display as xdisplay
from Xlib import error as xerror
from Xlib.protocol import event as xevent

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "x11_driver.py")
SCREEN_SIZE = (1280, 1024)


def wait_for(probe, timeout=10.0, what="a condition", interval=0.01):
    """Calls probe() until it returns something true and returns that; fails
    the test with the last value seen once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.1f s waiting for %s (last: %r)" % (timeout, what, value))
        time.sleep(interval)


class XClient:
    """The test's connection to the X server: input, pictures, properties."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.d.xfixes_query_version()
        self._held_keys = set()
        self._held_buttons = set()

    def close(self):
        self.d.close()

    def atom(self, name):
        return self.d.intern_atom(name)

    def sync(self):
        """Returns once the server has handled every request sent so far, so
        the events that injected input produced are already on their way to
        the clients they were delivered to."""
        self.d.sync()

    # -- windows ------------------------------------------------------------

    def _tree(self, window, depth=3):
        try:
            children = window.query_tree().children
        except xerror.XError:
            return
        for child in children:
            yield child
            if depth > 1:
                yield from self._tree(child, depth - 1)

    def _viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except xerror.XError:
            return False

    def prop(self, window, name, type=X.AnyPropertyType):
        try:
            p = window.get_full_property(self.atom(name), type)
        except xerror.XError:
            return None
        return p.value if p else None

    def windows_of(self, pid):
        """The viewable client windows whose _NET_WM_PID is `pid`."""
        def owner(w):
            value = self.prop(w, "_NET_WM_PID", Xatom.CARDINAL)
            return value[0] if value else None
        return [w for w in self._tree(self.root) if owner(w) == pid and self._viewable(w)]

    def window_of(self, pid, timeout=10.0):
        return wait_for(lambda: (self.windows_of(pid) or [None])[0], timeout, "the window of process %d" % pid)

    def find_titled(self, title, exclude=(), timeout=10.0):
        """Waits for a viewable client window titled `title` (other than
        those in `exclude`) and returns it."""
        skip = {w.id for w in exclude}

        def probe():
            for w in self._tree(self.root):
                if w.id not in skip and self.prop(w, "WM_PROTOCOLS") is not None and self.title(w) == title \
                        and self._viewable(w):
                    return w
            return None
        return wait_for(probe, timeout, "a window titled %r" % title)

    def title(self, window):
        """The window's title as a window manager shows it (_NET_WM_NAME,
        UTF-8), falling back to WM_NAME."""
        value = self.prop(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        if value is None:
            value = self.prop(window, "WM_NAME")
        if value is None:
            return None
        return value.decode("utf-8") if isinstance(value, bytes) else value

    def size(self, window):
        g = window.get_geometry()
        return g.width, g.height

    def resize(self, window, width, height):
        """Resizes the window from outside the program, as a user dragging
        its border does."""
        window.configure(width=width, height=height)
        self.sync()

    def origin(self, window):
        """The window's top-left corner in screen coordinates."""
        c = self.root.translate_coords(window, 0, 0)
        return c.x, c.y

    def image(self, window):
        """What the window shows, as an RGB picture read from the server."""
        w, h = self.size(window)
        reply = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (w, h), reply.data, "raw", "BGRX")

    def net_wm_state(self, window):
        atoms = self.prop(window, "_NET_WM_STATE", Xatom.ATOM) or []
        return {self.d.get_atom_name(a) for a in atoms}

    # -- input --------------------------------------------------------------

    def keycode(self, keysym_name):
        code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        assert code, "the server's keymap has no key for %s" % keysym_name
        return code

    def key_down(self, name):
        code = self.keycode(name)
        self.d.xtest_fake_input(X.KeyPress, code)
        self._held_keys.add(code)
        self.sync()

    def key_up(self, name):
        code = self.keycode(name)
        self.d.xtest_fake_input(X.KeyRelease, code)
        self._held_keys.discard(code)
        self.sync()

    def tap(self, name):
        self.key_down(name)
        self.key_up(name)

    def move(self, window, x, y):
        """Moves the pointer to (x, y) inside `window`."""
        ox, oy = self.origin(window)
        self.d.xtest_fake_input(X.MotionNotify, x=ox + x, y=oy + y)
        self.sync()

    def button_down(self, number):
        self.d.xtest_fake_input(X.ButtonPress, number)
        self._held_buttons.add(number)
        self.sync()

    def button_up(self, number):
        self.d.xtest_fake_input(X.ButtonRelease, number)
        self._held_buttons.discard(number)
        self.sync()

    def click(self, number):
        self.button_down(number)
        self.button_up(number)

    def release_all(self):
        """Lets go of every key and button a test left held."""
        for code in list(self._held_keys):
            self.d.xtest_fake_input(X.KeyRelease, code)
        for number in list(self._held_buttons):
            self.d.xtest_fake_input(X.ButtonRelease, number)
        self._held_keys.clear()
        self._held_buttons.clear()
        self.sync()

    def focus(self, window):
        """Gives `window` the keyboard focus, as clicking into it would."""
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        self.sync()

    def cursor_hidden(self):
        """True when the cursor the pointer shows right now is fully
        transparent."""
        image = self.d.xfixes_get_cursor_image(self.root)
        return all((p >> 24) == 0 for p in image.cursor_image)

    # -- requests a window manager carries out ------------------------------

    def _ask_wm(self, window, message, data):
        ev = xevent.ClientMessage(window=window, client_type=self.atom(message), data=(32, data + [0] * (5 - len(data))))
        self.root.send_event(ev, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.sync()

    def minimize(self, window):
        self._ask_wm(window, "WM_CHANGE_STATE", [Xutil.IconicState])

    def activate(self, window):
        self._ask_wm(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime])

    def request_close(self, window):
        """Asks the window manager to close `window`, as its close button
        does: the window manager sends the client WM_DELETE_WINDOW."""
        self._ask_wm(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])


def _die_with_parent():
    """Run in a child before it starts: the kernel ends the child when the
    test process ends, however it ends, so no server outlives a run."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _tool_env():
    """The environment for the X server and the window manager: without the
    sanitizer runtime a sanitizer test run preloads for our own code."""
    return {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}


class XServer:
    """A private Xvfb, optionally managed by openbox."""

    def __init__(self, window_manager=False):
        if not shutil.which("Xvfb"):
            pytest.fail("Xvfb is not installed: run `make setup` (scripts/setup_system.sh)")
        self.log = tempfile.TemporaryFile()
        self.wm = None
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN_SIZE, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, env=_tool_env(),
            preexec_fn=_die_with_parent)
        os.close(w)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(r, 16) if ready else b""
            if not chunk:
                os.close(r)
                self.stop()
                pytest.fail("Xvfb did not start: " + self._log_text())
            number += chunk
        os.close(r)
        self.display = ":" + number.decode().strip()
        self.x = XClient(self.display)
        if window_manager:
            self._start_wm()

    def _start_wm(self):
        if not shutil.which("openbox"):
            pytest.fail("openbox is not installed: run `make setup` (scripts/setup_system.sh)")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(_tool_env(), DISPLAY=self.display),
                                   stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                   preexec_fn=_die_with_parent)
        check = self.x.atom("_NET_SUPPORTING_WM_CHECK")
        wait_for(lambda: self.x.root.get_full_property(check, Xatom.WINDOW), 20, "openbox to manage the screen")

    def _log_text(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-2000:]

    def env(self):
        """The environment of a program that should run on this server."""
        env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        env.pop("XAUTHORITY", None)
        return env

    def stop(self):
        if getattr(self, "x", None):
            self.x.close()
        for proc in (self.wm, self.proc):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


class EngineError(AssertionError):
    pass


class EngineProcess:
    """An engine in a child process on `server`. Attribute calls are engine
    method calls: `eng.open(320, 240, "t")` runs `z.open(320, 240, "t")`
    there and returns its result."""

    def __init__(self, server):
        self.server = server
        self.x = server.x
        self.errors = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([sys.executable, DRIVER], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.errors, env=server.env(), cwd=HERE, preexec_fn=_die_with_parent)
        self._buffer = b""
        self.pid = self.receive(timeout=30)["ready"]
        self.window = None

    # -- protocol -----------------------------------------------------------

    def send(self, command):
        self.proc.stdin.write((json.dumps(command) + "\n").encode())
        self.proc.stdin.flush()

    def receive(self, timeout=10.0):
        """Reads the next answer; fails the test if none comes in time."""
        fd = self.proc.stdout.fileno()
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([fd], [], [], max(0.0, left))
            if not ready:
                self.kill()
                raise EngineError("the engine process gave no answer within %.1f s\n%s" % (timeout, self.stderr()))
            chunk = os.read(fd, 65536)
            if not chunk:
                raise EngineError("the engine process ended (exit %s)\n%s" % (self.proc.wait(), self.stderr()))
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        reply = json.loads(line)
        if "error" in reply:
            raise EngineError(reply["error"])
        return reply

    def calls(self, *calls, timeout=10.0):
        """Runs (method, arg, ...) tuples in order; returns their results."""
        self.send(["call", [[c[0], list(c[1:])] for c in calls]])
        return self.receive(timeout)["ok"]

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        return lambda *args: self.calls((name,) + args)[0]

    def fill_pattern(self):
        self.send(["pattern"])
        self.receive(timeout=30)

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")[-3000:]

    # -- conveniences -------------------------------------------------------

    def open_window(self, width, height, title="test", **options):
        """Opens the engine's window, waits until the server shows it and
        returns it (also kept in self.window)."""
        code = self.calls(("open", width, height, title, options.get("center", False),
                           options.get("resizable", False)))[0]
        assert code == 0, "open failed with %d\n%s" % (code, self.stderr())
        self.window = self.x.window_of(self.pid)
        if self.server.wm is None:
            # Without a window manager nothing keeps a window on the screen:
            # put it near the top-left corner, so that it can grow to any
            # size the tests use and still be read back whole. (Not at (0, 0):
            # SDL misses a first move to the origin.) Then let SDL read the
            # move, since it puts the window back where it believes it is
            # whenever the program resizes it.
            self.window.configure(x=1, y=1)
            wait_for(lambda: self.x.origin(self.window) == (1, 1), 10, "the window to move")
            self.update()
        return self.window

    def poll(self, queries, until, timeout=10.0, what="the engine to see it"):
        """Calls update() followed by the (method, arg, ...) queries until
        until(results) holds; returns the results of that frame."""
        deadline = time.monotonic() + timeout
        while True:
            results = self.calls(("update",), *queries)[1:]
            if until(results):
                return results
            if time.monotonic() >= deadline:
                raise AssertionError("timed out after %.1f s waiting for %s; last results %r" % (timeout, what, results))
            time.sleep(0.01)

    def settle(self, frames=3):
        """Runs a few updates, so that what was drawn is presented."""
        for _ in range(frames):
            self.update()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def stop(self):
        """Ends the process: EOF on its input lets it tear the engine down;
        one that does not end in time is killed."""
        if self.proc.poll() is None:
            try:
                self.proc.stdin.close()
                self.proc.wait(10)
            except (OSError, subprocess.TimeoutExpired):
                self.kill()
        self.proc.stdout.close()


@pytest.fixture(scope="session")
def xserver():
    """A private X server without a window manager."""
    server = XServer()
    yield server
    server.stop()


@pytest.fixture(scope="session")
def wm_xserver():
    """A private X server managed by openbox."""
    server = XServer(window_manager=True)
    yield server
    server.stop()


@pytest.fixture
def launch():
    """Starts engine processes on a server; ends them and lets go of every
    key and button afterwards."""
    started = []

    def start(server):
        eng = EngineProcess(server)
        started.append(eng)
        return eng
    yield start
    for eng in started:
        eng.stop()
    for server in {id(e.server): e.server for e in started}.values():
        server.x.release_all()

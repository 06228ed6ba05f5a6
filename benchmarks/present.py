"""Presenting a frame in a real window: holmvane's `update()` of a 640x480
framebuffer against pygame-ce's `display.flip()` of a SCALED 640x480 window
(the mode in which pygame-ce, like holmvane, draws through an SDL renderer),
both on a private Xvfb, in one process, calls in turns.

pygame-ce runs once with its default renderer and once with
SDL_RENDER_DRIVER=software (set only while it opens its window, so
holmvane's window keeps its own default); the table names the renderer each
window got. Both frames are opaque. `update()` also drains the window's
events and takes the input snapshot; `flip()` does not.

Needs Xvfb (tests/xserver.py starts it); `benchmarks/run.py` prints a note
instead of the rows when it is missing.
"""
import ctypes
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 640, 480
CALLS = 300
CONFIGS = [("default", None), ("software", "software")]


def say(line):
    print(line, flush=True)


class RendererInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("flags", ctypes.c_uint32), ("num_texture_formats", ctypes.c_uint32),
                ("texture_formats", ctypes.c_uint32 * 16), ("max_texture_width", ctypes.c_int),
                ("max_texture_height", ctypes.c_int)]


def renderer_name(sdl, window_ids):
    """The name of the renderer of the first window among `window_ids` that
    the SDL library `sdl` knows, or '?'."""
    sdl.SDL_GetWindowFromID.restype = ctypes.c_void_p
    sdl.SDL_GetRenderer.restype = ctypes.c_void_p
    sdl.SDL_GetRenderer.argtypes = [ctypes.c_void_p]
    sdl.SDL_GetRendererInfo.argtypes = [ctypes.c_void_p, ctypes.POINTER(RendererInfo)]
    for wid in window_ids:
        window = sdl.SDL_GetWindowFromID(wid)
        renderer = sdl.SDL_GetRenderer(window) if window else None
        info = RendererInfo()
        if renderer and sdl.SDL_GetRendererInfo(renderer, ctypes.byref(info)) == 0:
            return info.name.decode()
    return "?"


def pygame_sdl():
    """pygame-ce's own SDL library (its wheel bundles one), as loaded here."""
    with open("/proc/self/maps") as maps:
        for line in maps:
            path = line.split()[-1]
            if "libSDL2-2" in path and "pygame" in path:
                return ctypes.CDLL(path)
    return None


def child(render_driver):
    """Runs in the process on the X server: opens both windows, times the
    calls in turns and prints one JSON line."""
    os.environ["PYGAME_HIDE_SUPPORT_PROMPT"] = "1"
    import pygame

    import _holmvane as hv

    z = hv.Zandrel()
    assert z.open(W, H, "holmvane present") == 0
    ours = renderer_name(ctypes.CDLL("libSDL2-2.0.so.0"), range(1, 8))

    if render_driver:
        os.environ["SDL_RENDER_DRIVER"] = render_driver
    pygame.display.init()
    screen = pygame.display.set_mode((W, H), pygame.SCALED)
    os.environ.pop("SDL_RENDER_DRIVER", None)
    from pygame._sdl2.video import Window
    sdl = pygame_sdl()
    theirs = renderer_name(sdl, [Window.from_display_module().id]) if sdl else "?"

    z.clear(0xFF203040)
    screen.fill((0x20, 0x30, 0x40))
    times = ([], [])
    for i in range(CALLS + 20):
        # Something changes every frame on both sides, as in a game.
        z.fill_rect(i % W, 100, 32, 32, 0xFFFFFF00)
        screen.fill((255, 255, 0), (i % W, 100, 32, 32))
        t0 = time.perf_counter()
        z.update()
        t1 = time.perf_counter()
        pygame.display.flip()
        t2 = time.perf_counter()
        pygame.event.pump()  # keeps pygame's window answering the server; not timed
        if i >= 20:  # the first frames map the windows
            times[0].append(t1 - t0)
            times[1].append(t2 - t1)
    print(json.dumps(dict(ours_renderer=ours, theirs_renderer=theirs, ours=statistics.median(times[0]),
                          theirs=statistics.median(times[1]))), flush=True)


def present_rows():
    """Prints the real-window rows as their own table, or a note when Xvfb is
    missing or a window cannot be opened."""
    say(f"\nPresenting a frame in a real window (Xvfb), {W}x{H}, median of {CALLS} calls each, in turns:\n")
    if not shutil.which("Xvfb"):
        say("(skipped: Xvfb is not installed; `make system` installs it)")
        return []
    sys.path.insert(0, os.path.join(HERE, "..", "tests"))
    try:
        from xserver import XServer  # the tests' harness: needs pytest, Pillow and python-xlib
        server = XServer()
    except (KeyboardInterrupt, SystemExit):
        raise
    except BaseException as e:  # what the harness fails a test with (pytest's Failed) becomes a note
        say(f"(skipped: no X server: {str(e).splitlines()[0] if str(e) else repr(e)})")
        return []
    rows = []
    try:
        say("| operation | holmvane µs/call | pygame-ce µs/call | ratio |")
        say("|---|---:|---:|---:|")
        for label, driver in CONFIGS:
            proc = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", driver or ""],
                                  env=server.env(), capture_output=True, text=True, timeout=300)
            lines = [line for line in proc.stdout.splitlines() if line.startswith("{")]
            if proc.returncode != 0 or not lines:
                say(f"| update (pygame-ce {label} renderer): failed, {proc.stderr.strip()[-300:]} | | | |")
                continue
            r = json.loads(lines[-1])
            a, b = r["ours"] * 1e6, r["theirs"] * 1e6
            say(f"| update {W}x{H}, renderer {r['ours_renderer']} (pygame: display.flip, SCALED, "
                f"{label} renderer: {r['theirs_renderer']}) | {a:.1f} | {b:.1f} | {a / b:.2f} |")
            rows.append((label, r))
    finally:
        server.stop()
    return rows


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "--child":
        child(sys.argv[2] if len(sys.argv) > 2 else "")
    else:
        present_rows()

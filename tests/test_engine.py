"""Engine lifecycle, return codes of open, frame update, timing and scenes,
on SDL's dummy video driver."""
import gc
import json
import os
import subprocess
import sys
import textwrap
import time

import pytest

import _holmvane as hv
import sdl_peek

UNDER_ASAN = "asan" in os.environ.get("LD_PRELOAD", "")


def run_python(code, timeout=120, env=None):
    full_env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    full_env.update(env or {})
    return subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True,
                          text=True, timeout=timeout, env=full_env)


# --- lifecycle ------------------------------------------------------------

def test_before_open_everything_is_neutral(closed_engine):
    z = closed_engine
    assert not z.is_closed() and z.is_active()
    assert (z.get_width(), z.get_height(), z.get_clip()) == (0, 0, (0, 0, 0, 0))
    assert (z.get_time(), z.get_fps(), z.get_delta_time()) == (0.0, 0.0, 0.0)
    assert (z.get_mouse_x(), z.get_mouse_y(), z.get_mouse_wheel_delta()) == (0, 0, 0)
    assert not any(f(hv.KEY_A) for f in (z.is_key_down, z.is_key_pressed, z.is_key_released))
    assert not any(f(0) for f in (z.is_mouse_down, z.is_mouse_pressed, z.is_mouse_released))
    t0 = time.perf_counter()
    z.wait_frame(1)                      # returns at once
    assert time.perf_counter() - t0 < 0.5
    z.clear(0xFFFFFFFF)
    z.set_pixel(0, 0, 0xFFFFFFFF)
    z.set_clip(0, 0, 10, 10)
    z.clear_clip()
    z.update()
    z.win_resize(100, 100)
    z.set_maximized(True)
    assert z.get_pixel(0, 0) == 0 and z.get_clip() == (0, 0, 0, 0) and not z.is_closed()


@pytest.mark.parametrize("w, h", [(0, 10), (10, 0), (-1, 5), (16385, 1), (1, 16385), (-2**31, 2**31 - 1)])
def test_open_refuses_bad_sizes(engine, w, h):
    engine.set_pixel(1, 1, 0xFF00FF00)
    assert engine.open(w, h, "x") == -9
    # Nothing changed: the old window and picture are still there.
    assert (engine.get_width(), engine.get_pixel(1, 1)) == (320, 0xFF00FF00)


def test_open_extreme_but_valid_sizes(closed_engine):
    assert closed_engine.open(16384, 1, "wide") == 0
    assert closed_engine.get_clip() == (0, 0, 16384, 1)
    closed_engine.clear(0xFF123456)
    closed_engine.update()
    assert closed_engine.get_pixel(16383, 0) == 0xFF123456
    assert closed_engine.open(1, 1, "dot", center=True, resizable=True) == 0
    assert closed_engine.get_pixel(0, 0) == 0


def test_open_gives_a_zero_framebuffer_and_full_clip(closed_engine):
    z = closed_engine
    assert z.open(320, 240, None) == 0
    assert sdl_peek.title(sdl_peek.newest_window()) == ""
    assert z.get_clip() == (0, 0, 320, 240)
    assert all(z.get_pixel(x, y) == 0 for x, y in [(0, 0), (319, 239), (160, 120)])


def test_reopen_replaces_the_window(engine):
    engine.clear(0xFFFF0000)
    engine.set_clip(5, 5, 10, 10)
    engine.aspect_lock(True, 0xFF00FF00)
    engine.show_fps(True)
    engine.set_scene(4)
    engine.update()
    assert engine.open(640, 480, "again") == 0
    assert (engine.get_width(), engine.get_height(), engine.get_clip()) == (640, 480, (0, 0, 640, 480))
    assert engine.get_pixel(0, 0) == 0 and engine.get_pixel(639, 479) == 0
    assert engine.get_scene() == 4          # scenes survive a reopen
    assert sdl_peek.title(sdl_peek.newest_window()) == "again (FPS: 0.0)"  # show_fps kept


def test_open_fails_with_minus_one_when_sdl_cannot_start():
    out = run_python("""
        import _holmvane as hv
        z = hv.Zandrel()
        print(z.open(64, 64, "t"), z.get_width(), z.is_closed())
        z.update()
        print(z.show_message("still usable") in (1,))
    """, env={"SDL_VIDEODRIVER": "no-such-driver"})
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["-1", "0", "False", "True"]


@pytest.mark.skipif(UNDER_ASAN, reason="address-space limits do not mix with the sanitizer's shadow memory")
def test_huge_framebuffer_fails_cleanly_when_memory_runs_out():
    # With the address space capped, a 16384x16384 window cannot get all its
    # buffers: open fails with a window-resource code, never crashes, and the
    # engine still opens a small window afterwards.
    out = run_python("""
        import resource, _holmvane as hv
        def vm():
            for line in open("/proc/self/status"):
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024
        cap = vm() + 1536 * 2**20
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
        z = hv.Zandrel()
        code = z.open(16384, 16384, "huge")
        print(code, z.get_width(), z.get_clip())
        z.clear(0xFFFFFFFF); z.update()
        print(z.open(64, 32, "small"), z.get_width())
    """)
    assert out.returncode == 0, out.stderr
    first, second = out.stdout.splitlines()
    code = int(first.split()[0])
    assert code in (-3, -4, -5), first
    assert first.endswith("0 (0, 0, 0, 0)")
    assert second == "0 64"


def test_huge_framebuffer_opens_or_fails_cleanly():
    z = hv.Zandrel()
    code = z.open(16384, 16384, "huge")
    assert code in (0, -3, -4, -5)
    if code == 0:
        z.set_pixel(16383, 16383, 0xFFFFFFFF)
        assert z.get_pixel(16383, 16383) == 0xFFFFFFFF
    del z
    gc.collect()


def test_deleting_the_engine_releases_the_window_and_shows_the_cursor():
    out = run_python("""
        import ctypes, gc, _holmvane as hv
        sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        z = hv.Zandrel(); z.show_mouse(False); print(z.open(32, 32, "t"))
        print(sdl.SDL_ShowCursor(-1))
        keep = hv.Zandrel(); keep.open(8, 8, "other")   # keeps video alive to observe the cursor
        del z; gc.collect()
        print(sdl.SDL_ShowCursor(-1))
        del keep; gc.collect()
        print(sdl.SDL_WasInit(0x20))
    """)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["0", "0", "1", "0"]


# --- update, events and presentation state --------------------------------

def test_quit_and_close_events_set_is_closed(engine):
    window = sdl_peek.newest_window()
    engine.update()
    assert not engine.is_closed()
    sdl_peek.push_quit()
    engine.update()
    assert engine.is_closed()
    engine.update()                                  # keeps running while closed
    assert engine.is_closed()
    assert engine.open(320, 240, "t") == 0 and not engine.is_closed()
    sdl_peek.push_window_event(sdl_peek.newest_window(), "close")
    engine.update()
    assert engine.is_closed()
    del window


def test_window_events_for_other_windows_are_ignored(engine):
    window = sdl_peek.newest_window()
    sdl_peek.push_window_event(window, "close", window_id=9999)
    sdl_peek.push_window_event(window, "focus_lost", window_id=9999)
    engine.update()
    assert not engine.is_closed() and engine.is_active()


@pytest.mark.parametrize("events, active", [
    (["focus_lost"], False),
    (["focus_lost", "focus_gained"], True),
    (["minimized"], False),
    (["hidden"], False),
    (["minimized", "restored"], True),
    (["hidden", "shown"], True),
    (["minimized", "maximized"], True),
    (["focus_lost", "restored"], False),
])
def test_focus_and_visibility_make_is_active(engine, events, active):
    window = sdl_peek.newest_window()
    for e in events:
        sdl_peek.push_window_event(window, e)
    engine.update()
    assert engine.is_active() is active


def test_wheel_accumulates_per_frame(engine):
    window = sdl_peek.newest_window()
    sdl_peek.push_wheel(window, 1)
    sdl_peek.push_wheel(window, 1)
    sdl_peek.push_wheel(window, 0, x=5)              # horizontal movement is not used
    sdl_peek.push_wheel(window, 1, window_id=9999)   # other windows are ignored
    engine.update()
    assert engine.get_mouse_wheel_delta() == 240
    sdl_peek.push_wheel(window, -3)
    engine.update()
    assert engine.get_mouse_wheel_delta() == -360
    engine.update()
    assert engine.get_mouse_wheel_delta() == 0


def test_title_and_fps_suffix(closed_engine):
    z = closed_engine
    z.show_fps(True)
    assert z.open(64, 64, "Game") == 0
    window = sdl_peek.newest_window()
    assert sdl_peek.title(window) == "Game (FPS: 0.0)"
    z.show_fps(False)
    assert sdl_peek.title(window) == "Game"
    z.set_title("Other")
    assert sdl_peek.title(window) == "Other"
    z.show_fps(True)
    z.set_title(None)
    assert sdl_peek.title(window) == " (FPS: 0.0)"
    z.set_title("x" * 1000)                       # truncated to the 512-byte buffer, no overflow
    assert len(sdl_peek.title(window)) == 511


def test_fps_is_measured_once_a_second_and_shown_in_the_title(closed_engine):
    z = closed_engine
    z.open(64, 64, "Run")
    z.show_fps(True)
    window = sdl_peek.newest_window()
    start = time.perf_counter()
    while time.perf_counter() - start < 0.8:
        z.update()
        z.wait_frame(100)
        assert z.get_fps() == 0.0                   # nothing measured in the first second
    while z.get_fps() == 0.0:
        z.update()
        z.wait_frame(100)
        assert time.perf_counter() - start < 10
    assert 20 < z.get_fps() < 130
    assert sdl_peek.title(window) == "Run (FPS: %.1f)" % z.get_fps()


def test_win_resize_keeps_the_framebuffer(engine):
    window = sdl_peek.newest_window()
    engine.win_resize(800, 600)
    assert sdl_peek.window_size(window) == (800, 600)
    assert (engine.get_width(), engine.get_height()) == (320, 240)
    for w, h in [(0, 100), (100, -1)]:
        engine.win_resize(w, h)
        assert sdl_peek.window_size(window) == (800, 600)
    engine.update()
    engine.aspect_lock(True, 0x80FF0000)
    engine.update()


# --- timing --------------------------------------------------------------

def test_time_and_delta_time(closed_engine):
    z = closed_engine
    assert z.open(32, 32, "t") == 0
    t1 = z.get_time()
    time.sleep(0.05)
    assert z.get_time() >= t1 + 0.04
    z.update()
    assert 0.04 <= z.get_delta_time() < 2.0        # first update: time since open
    z.update()
    assert z.get_delta_time() < 0.5
    time.sleep(0.02)
    assert z.open(32, 32, "again") == 0
    assert z.get_time() < 0.02                       # restarts at a new open


@pytest.mark.parametrize("fps, slot", [(100, 0.010), (0, 1 / 60), (-5, 1 / 60)])
def test_wait_frame_paces_the_loop(engine, fps, slot):
    engine.wait_frame(fps)                           # align to the cadence
    n = 20
    start = time.perf_counter()
    for _ in range(n):
        time.sleep(0.003)                            # a light frame body
        engine.wait_frame(fps)
    per_frame = (time.perf_counter() - start) / n
    assert slot * 0.9 < per_frame < slot * 1.6


def test_wait_frame_restarts_after_an_overrun(engine):
    engine.wait_frame(100)
    time.sleep(0.05)                                 # overrun several slots
    t0 = time.perf_counter()
    engine.wait_frame(100)                           # late: returns at once
    assert time.perf_counter() - t0 < 0.005
    t0 = time.perf_counter()
    engine.wait_frame(100)                           # the next slot is a full one from now
    assert 0.008 < time.perf_counter() - t0 < 0.05


# --- scenes --------------------------------------------------------------

def test_scenes(closed_engine):
    z = closed_engine
    assert (z.get_scene(), z.is_scene_changed(), z.get_previous_scene()) == (0, True, 0)
    z.set_scene(3)
    z.update()                                       # no window: nothing happens yet
    assert (z.get_scene(), z.is_scene_changed()) == (0, True)
    z.open(32, 32, "s")
    z.update()
    assert (z.get_scene(), z.get_previous_scene(), z.is_scene_changed()) == (3, 0, True)
    z.update()
    assert (z.get_scene(), z.is_scene_changed()) == (3, False)
    z.set_scene(1)
    z.set_scene(-2)
    assert z.get_scene() == 3
    z.update()
    assert (z.get_scene(), z.get_previous_scene(), z.is_scene_changed()) == (-2, 3, True)
    z.set_scene(-2)                                  # the same scene still counts as a change
    z.update()
    assert (z.get_scene(), z.get_previous_scene(), z.is_scene_changed()) == (-2, -2, True)


# --- many engines and threads ---------------------------------------------

HERE = os.path.dirname(os.path.abspath(__file__))


def test_300_engines_share_sdl_and_close_in_any_order():
    """SDL counts its users in 8 bits; the engines keep one count of their
    own, so the 257th engine does not restart video under the others."""
    out = run_python("""
        import ctypes, gc, random, _holmvane as hv
        sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        zs = [hv.Zandrel() for _ in range(300)]
        for i, z in enumerate(zs):
            assert z.open(8, 8, "e%d" % i) == 0, i
            z.set_pixel(i % 8, 0, 0xFFFFFFFF)
        del z
        zs[0].update()
        zs[256].update()
        assert all(z.get_pixel(i % 8, 0) == 0xFFFFFFFF for i, z in enumerate(zs))
        random.seed(257)
        random.shuffle(zs)
        while zs:
            zs.pop()
            gc.collect()
            if zs:
                zs[random.randrange(len(zs))].update()
                assert sdl.SDL_WasInit(0x21) == 0x21
        print(sdl.SDL_WasInit(0x21))
        z = hv.Zandrel()
        print(z.open(8, 8, "new"), sdl.SDL_WasInit(0x21))
        z.update()
        del z
        gc.collect()
        print(sdl.SDL_WasInit(0x21))
    """, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["0", "0", "33", "0"]


def run_thread_scenario(name, env):
    out = subprocess.run([sys.executable, os.path.join(HERE, "thread_scenarios.py"), name], capture_output=True,
                         text=True, timeout=60, env=env, cwd=HERE)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


def check_other_thread_is_refused(found):
    """What thread_scenarios.other_thread_uses_the_window must find."""
    # open -1, the window calls nothing, the message boxes the result of a box not shown.
    assert found["refused"] == [-1, None, None, None, None, None, None, hv.MESSAGEBOX_RESULT_NO,
                                hv.MESSAGEBOX_RESULT_OK]
    # Drawing and queries work from the other thread.
    assert found["served"] == [64, 48, 0xFFFF0000, 0xFF00FF00, False, False, [0, 0, 64, 48]]
    # The window is as the main thread left it, and goes on working there.
    assert found["window"] == ["main", 64, 48, 1]
    assert found["main"] == [64, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00]


def check_thread_owned_window(found):
    assert found == {"opened": 0, "refused": [-1, None, 40], "video_after_delete": False, "fresh": [0, "fresh"]}


def test_window_calls_from_another_thread_are_refused():
    check_other_thread_is_refused(run_thread_scenario("other_thread_uses_the_window",
                                                      dict(os.environ, SDL_VIDEODRIVER="dummy")))


def test_a_window_opened_on_a_thread_belongs_to_it():
    check_thread_owned_window(run_thread_scenario("window_opened_on_a_thread",
                                                  dict(os.environ, SDL_VIDEODRIVER="dummy")))


def test_sdl_use_counts_on_their_own(tmp_path):
    """The counts every subsystem starts SDL and its libraries through,
    built with a small C++ check against the real SDL."""
    root = os.path.dirname(HERE)
    exe = str(tmp_path / "sdl_users_check")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], capture_output=True, text=True,
                           check=True).stdout.split()
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++17", "-O1", "-I", os.path.join(root, "src"), "-o", exe,
                    os.path.join(HERE, "sdl_users_check.cpp"), os.path.join(root, "src", "platform", "sdl_users.cpp")]
                   + flags, check=True, timeout=300, env=env)
    for args, driver in (([], "dummy"), (["fail"], "no-such-driver")):
        out = subprocess.run([exe] + args, capture_output=True, text=True, timeout=60,
                             env=dict(env, SDL_VIDEODRIVER=driver))
        assert (out.returncode, out.stdout.strip()) == (0, "ok"), out.stdout + out.stderr

"""Programs that use one engine from two threads, run as a child process by
tests/test_engine.py (dummy video driver) and tests/test_window_x11.py (a
real X server). `python thread_scenarios.py NAME` runs one and prints its
findings as JSON; a crash or a call that blocks shows as the child's exit
status or its timeout."""
import ctypes
import gc
import json
import sys
import threading

import _holmvane as hv

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_GetWindowFromID.restype = ctypes.c_void_p
sdl.SDL_GetWindowFromID.argtypes = [ctypes.c_uint32]
sdl.SDL_GetWindowTitle.restype = ctypes.c_char_p
sdl.SDL_GetWindowTitle.argtypes = [ctypes.c_void_p]
sdl.SDL_GetWindowSize.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
sdl.SDL_WasInit.argtypes = [ctypes.c_uint32]
sdl.SDL_WasInit.restype = ctypes.c_uint32

RED, GREEN = 0xFFFF0000, 0xFF00FF00


def on_thread(fn):
    """Runs fn on a new thread and returns its result."""
    out = []
    t = threading.Thread(target=lambda: out.append(fn()))
    t.start()
    t.join(30)
    assert not t.is_alive(), "the thread is stuck"
    return out[0]


def window_state():
    """Title and size of the newest SDL window, and whether the cursor shows."""
    window = None
    for wid in range(1, 256):
        window = sdl.SDL_GetWindowFromID(wid) or window
    w, h = ctypes.c_int(), ctypes.c_int()
    sdl.SDL_GetWindowSize(window, ctypes.byref(w), ctypes.byref(h))
    return [sdl.SDL_GetWindowTitle(window).decode(), w.value, h.value, sdl.SDL_ShowCursor(-1)]


def other_thread_uses_the_window():
    """The window is opened on the main thread; another thread tries every
    window call and draws."""
    z = hv.Zandrel()
    assert z.open(64, 48, "main") == 0
    z.set_pixel(1, 1, RED)
    z.update()

    def other():
        refused = [z.open(32, 32, "thread"), z.update(), z.win_resize(200, 100), z.set_maximized(True),
                   z.set_title("thread"), z.show_fps(True), z.show_mouse(False),
                   z.show_message("refused", "t", hv.MESSAGEBOX_YESNO), z.show_message("refused")]
        z.set_pixel(3, 3, GREEN)
        z.draw_circle(20, 20, 5, GREEN)
        z.aspect_lock(False)
        served = [z.get_width(), z.get_height(), z.get_pixel(1, 1), z.get_pixel(3, 3), z.is_closed(),
                  z.is_key_down(hv.KEY_A), z.get_clip()]
        return refused, served
    refused, served = on_thread(other)
    for _ in range(5):
        z.update()
    return {"refused": refused, "served": served, "window": window_state(),
            "main": [z.get_width(), z.get_pixel(1, 1), z.get_pixel(3, 3), z.get_pixel(25, 20)]}


def window_opened_on_a_thread():
    """A thread opens the window and ends; the main thread can no longer
    reach it, deletes the engine, and opens a new one."""
    z = hv.Zandrel()

    def opener():
        code = z.open(40, 30, "thread")
        z.update()
        return code
    opened = on_thread(opener)
    refused = [z.open(16, 16, "main"), z.update(), z.get_width()]
    del z
    gc.collect()
    video_after_delete = sdl.SDL_WasInit(0x20) != 0
    fresh = hv.Zandrel()
    reopened = fresh.open(16, 16, "fresh")
    fresh.update()
    return {"opened": opened, "refused": refused, "video_after_delete": video_after_delete,
            "fresh": [reopened, window_state()[0]]}


if __name__ == "__main__":
    print(json.dumps(globals()[sys.argv[1]]()))

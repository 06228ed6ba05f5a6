"""Direct access to the SDL library the engine runs on, for headless tests:
finding the engine's window, reading its title and size, moving the mouse
and posting the window events a platform would send. It loads the same
shared library the extension module is linked against, so it sees the same
SDL state."""
import ctypes
import struct

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
sdl.SDL_GetWindowFromID.restype = ctypes.c_void_p
sdl.SDL_GetWindowFromID.argtypes = [ctypes.c_uint32]
sdl.SDL_GetWindowTitle.restype = ctypes.c_char_p
sdl.SDL_GetWindowTitle.argtypes = [ctypes.c_void_p]
sdl.SDL_GetWindowID.restype = ctypes.c_uint32
sdl.SDL_GetWindowID.argtypes = [ctypes.c_void_p]
sdl.SDL_GetWindowSize.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
sdl.SDL_WarpMouseInWindow.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
sdl.SDL_PushEvent.argtypes = [ctypes.c_char_p]
sdl.SDL_WasInit.argtypes = [ctypes.c_uint32]
sdl.SDL_WasInit.restype = ctypes.c_uint32

SDL_QUIT = 0x100
SDL_WINDOWEVENT = 0x200
SDL_MOUSEWHEEL = 0x403
SDL_INIT_VIDEO = 0x20
WINDOWEVENT = {"shown": 1, "hidden": 2, "resized": 5, "size_changed": 6, "minimized": 7,
               "maximized": 8, "restored": 9, "focus_gained": 12, "focus_lost": 13, "close": 14}


def newest_window():
    """The most recently created SDL window of this process."""
    found = None
    for wid in range(1, 4096):
        w = sdl.SDL_GetWindowFromID(wid)
        if w:
            found = w
    assert found, "no SDL window exists"
    return found


def title(window):
    return sdl.SDL_GetWindowTitle(window).decode("utf-8")


def window_size(window):
    w, h = ctypes.c_int(), ctypes.c_int()
    sdl.SDL_GetWindowSize(window, ctypes.byref(w), ctypes.byref(h))
    return w.value, h.value


def warp_mouse(window, x, y):
    sdl.SDL_WarpMouseInWindow(window, x, y)


def _push(payload):
    assert sdl.SDL_PushEvent(payload.ljust(56, b"\0")) == 1


def push_quit():
    _push(struct.pack("=II", SDL_QUIT, 0))


def push_window_event(window, name, data1=0, data2=0, window_id=None):
    wid = sdl.SDL_GetWindowID(window) if window_id is None else window_id
    _push(struct.pack("=IIIB3xii", SDL_WINDOWEVENT, 0, wid, WINDOWEVENT[name], data1, data2))


def push_wheel(window, y, x=0, window_id=None):
    wid = sdl.SDL_GetWindowID(window) if window_id is None else window_id
    _push(struct.pack("=IIIIiiI", SDL_MOUSEWHEEL, 0, wid, 0, x, y, 0))


def video_initialized():
    return sdl.SDL_WasInit(SDL_INIT_VIDEO) != 0

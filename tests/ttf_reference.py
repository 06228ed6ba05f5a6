"""SDL2_ttf's own rendering and measures, called through ctypes on the same
shared library the engine is linked against: the reference that the
TrueType text tests compare against. Lines are rendered blended and
converted to ARGB8888, exactly as a program using SDL2_ttf directly would."""
import ctypes

ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
sdl = ctypes.CDLL("libSDL2-2.0.so.0")

SDL_PIXELFORMAT_ARGB8888 = 0x16362004


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class PixelFormat(ctypes.Structure):
    _fields_ = [("format", ctypes.c_uint32)]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.POINTER(PixelFormat)), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


ttf.TTF_Init.restype = ctypes.c_int
ttf.TTF_WasInit.restype = ctypes.c_int
ttf.TTF_OpenFont.restype = ctypes.c_void_p
ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
ttf.TTF_FontHeight.argtypes = [ctypes.c_void_p]
ttf.TTF_SizeUTF8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                             ctypes.POINTER(ctypes.c_int)]
ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(Surface)
ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Color]
sdl.SDL_ConvertSurfaceFormat.restype = ctypes.POINTER(Surface)
sdl.SDL_ConvertSurfaceFormat.argtypes = [ctypes.POINTER(Surface), ctypes.c_uint32, ctypes.c_uint32]
sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]

assert ttf.TTF_Init() == 0
_fonts = {}


def was_init():
    """How many TTF_Init calls are not yet matched by TTF_Quit."""
    return ttf.TTF_WasInit()


def font(path, size):
    key = (str(path), size)
    if key not in _fonts:
        handle = ttf.TTF_OpenFont(str(path).encode(), size)
        assert handle, f"SDL2_ttf cannot open {path} at {size}"
        _fonts[key] = handle
    return _fonts[key]


def height(path, size):
    return ttf.TTF_FontHeight(font(path, size))


def width(path, size, line):
    w = ctypes.c_int(0)
    ttf.TTF_SizeUTF8(font(path, size), line.encode(), ctypes.byref(w), None)
    return w.value


def render(path, size, line, color):
    """The line as SDL2_ttf renders it: (w, h, rows of 0xAARRGGBB ints)."""
    fg = Color((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24)
    rendered = ttf.TTF_RenderUTF8_Blended(font(path, size), line.encode(), fg)
    assert rendered, f"SDL2_ttf cannot render {line!r}"
    image = sdl.SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0)
    sdl.SDL_FreeSurface(rendered)
    s = image.contents
    stride = s.pitch // 4
    data = (ctypes.c_uint32 * (stride * s.h)).from_address(s.pixels)
    rows = [list(data[y * stride:y * stride + s.w]) for y in range(s.h)]
    w, h = s.w, s.h
    sdl.SDL_FreeSurface(image)
    return w, h, rows

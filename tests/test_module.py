"""The module's contents, registration order and argument conversions."""
import gc
import wave
from decimal import Decimal
from fractions import Fraction

import pytest

import _holmvane as hv
from limited_child import UNDER_ASAN, run_limited

COLORS = [
    ("COLOR_BLACK", 0xFF000000), ("COLOR_WHITE", 0xFFFFFFFF), ("COLOR_RED", 0xFFFF0000),
    ("COLOR_GREEN", 0xFF00FF00), ("COLOR_BLUE", 0xFF0000FF), ("COLOR_YELLOW", 0xFFFFFF00),
    ("COLOR_CYAN", 0xFF00FFFF), ("COLOR_MAGENTA", 0xFFFF00FF), ("COLOR_ORANGE", 0xFFFF8800),
    ("COLOR_PINK", 0xFFFF88CC), ("COLOR_PURPLE", 0xFF8800FF), ("COLOR_GRAY", 0xFF888888),
    ("COLOR_DARK_GRAY", 0xFF444444), ("COLOR_LIGHT_GRAY", 0xFFCCCCCC), ("COLOR_DARK_RED", 0xFF880000),
    ("COLOR_DARK_GREEN", 0xFF008800), ("COLOR_DARK_BLUE", 0xFF000088), ("COLOR_SKY_BLUE", 0xFF87CEEB),
    ("COLOR_BROWN", 0xFF8B4513), ("COLOR_GOLD", 0xFFFFD700), ("COLOR_TRANSPARENT", 0),
    ("COLORKEY_DEFAULT", 0xFFFF00FF),
]
COLOR_FUNCTIONS = ["COLOR_RGB", "COLOR_ARGB", "COLOR_GET_A", "COLOR_GET_R", "COLOR_GET_G", "COLOR_GET_B"]
KEYS = ([("KEY_LEFT", 37), ("KEY_UP", 38), ("KEY_RIGHT", 39), ("KEY_DOWN", 40), ("KEY_SPACE", 32),
         ("KEY_ENTER", 13), ("KEY_ESCAPE", 27), ("KEY_TAB", 9), ("KEY_SHIFT", 16), ("KEY_CONTROL", 17),
         ("KEY_BACK", 8)]
        + [(f"KEY_{c}", ord(c)) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"]
        + [(f"KEY_F{i}", 0x6F + i) for i in range(1, 13)]
        + [("KEY_ADD", 0x6E), ("KEY_SUBTRACT", 0x6D)])
OTHERS = [("MOUSE_LEFT", 0), ("MOUSE_RIGHT", 1), ("MOUSE_MIDDLE", 2), ("MESSAGEBOX_OK", 0),
          ("MESSAGEBOX_YESNO", 1), ("MESSAGEBOX_RESULT_OK", 1), ("MESSAGEBOX_RESULT_YES", 2),
          ("MESSAGEBOX_RESULT_NO", 3), ("SPRITE_FLIP_H", 1), ("SPRITE_FLIP_V", 2),
          ("SPRITE_COLORKEY", 4), ("SPRITE_ALPHA", 8)]


def test_docstring():
    assert hv.__doc__ == "Python bindings for Zandrel - a beginner-friendly game development library"


def test_constants_have_their_values_and_plain_int_type():
    for name, value in COLORS + KEYS + OTHERS:
        got = getattr(hv, name)
        assert type(got) is int and got == value, name
    assert hv.KEY_ADD - hv.KEY_SUBTRACT == 1


def test_registration_order():
    names = [n for n in vars(hv) if not n.startswith("__")]
    expected = [n for n, _ in COLORS] + COLOR_FUNCTIONS + [n for n, _ in KEYS] + [n for n, _ in OTHERS] + ["Zandrel"]
    assert names[:len(expected)] == expected


def test_method_order_follows_the_index():
    # Methods present today must appear in the documented relative order.
    index = ("open is_closed update wait_frame get_delta_time get_fps get_time get_width get_height "
             "win_resize set_maximized set_title show_fps show_mouse aspect_lock show_message clear "
             "set_pixel get_pixel set_clip clear_clip get_clip get_clip_x get_clip_y get_clip_w get_clip_h "
             "draw_text_font get_text_width_font get_text_height_font draw_printf_font "
             "create_sprite load_sprite load_sprite_bmp free_sprite draw_sprite draw_sprite_ex draw_sprite_region "
             "draw_sprite_region_ex draw_sprite_scaled draw_sprite_rotated draw_sprite_frame "
             "draw_sprite_frame_scaled draw_sprite_frame_rotated set_sprite_pixel get_sprite_pixel "
             "get_sprite_width get_sprite_height set_sprite_color_key get_sprite_color_key "
             "create_tilemap save_tilemap load_tilemap free_tilemap set_tile get_tile get_tilemap_cols "
             "get_tilemap_rows get_tile_size world_to_tile_col world_to_tile_row get_tile_at_pixel fill_tile_rect "
             "clear_tilemap draw_tilemap draw_grid fill_cell "
             "is_key_down is_key_pressed is_key_released get_mouse_x get_mouse_y is_mouse_down "
             "is_mouse_pressed is_mouse_released get_mouse_wheel_delta is_active "
             "play_beep play_wav stop_wav is_playing set_volume stop_all set_master_volume get_master_volume "
             "play_music stop_music is_music_playing "
             "set_scene get_scene is_scene_changed get_previous_scene "
             "button checkbox radio_box toggle_button slider progress_bar spinner separator label "
             "v_separator text_input dropdown tab_bar tooltip image_button list_box collapsible color_picker "
             "knob menu tab_panel").split()
    registered = [n for n in vars(hv.Zandrel) if not n.startswith("_")]
    assert [n for n in registered if n in index] == index


def test_class_and_color_docstrings():
    assert [getattr(hv, f).__doc__.splitlines()[-1] for f in COLOR_FUNCTIONS] == [
        "Create RGB color", "Create ARGB color", "Get alpha component", "Get red component",
        "Get green component", "Get blue component"]


@pytest.mark.parametrize("call, expected", [
    (lambda: hv.COLOR_RGB(0, 0, 0), 4278190080),
    (lambda: hv.COLOR_RGB(256, -1, 300), 0xFF00FF2C),
    (lambda: hv.COLOR_RGB(r=1, g=2, b=3), 0xFF010203),
    (lambda: hv.COLOR_ARGB(0, 255, 0, 0), 0x00FF0000),
    (lambda: hv.COLOR_ARGB(0x1FF, 0, 0, 0), 0xFF000000),
    (lambda: hv.COLOR_ARGB(a=-1, r=-1, g=-1, b=-1), 0xFFFFFFFF),
    (lambda: hv.COLOR_GET_G(hv.COLOR_ORANGE), 136),
    (lambda: hv.COLOR_GET_A(hv.COLOR_TRANSPARENT), 0),
    (lambda: hv.COLOR_GET_R(0xFFFFFFFF), 255),
    (lambda: hv.COLOR_GET_B(0x123456), 0x56),
    (lambda: hv.COLOR_RGB(True, False, 2), 0xFF010002),
])
def test_color_functions(call, expected):
    assert call() == expected


@pytest.mark.parametrize("call", [
    lambda: hv.COLOR_GET_R(-1),
    lambda: hv.COLOR_GET_R(2**32),
    lambda: hv.COLOR_GET_A(color=0),
    lambda: hv.COLOR_RGB(2**31, 0, 0),
    lambda: hv.COLOR_RGB(-2**31 - 1, 0, 0),
    lambda: hv.COLOR_RGB(1.0, 0, 0),
    lambda: hv.COLOR_RGB("1", 0, 0),
    lambda: hv.COLOR_RGB(1, 2),
    lambda: hv.COLOR_GET_R(1.0),
])
def test_color_functions_refuse(call):
    with pytest.raises(TypeError):
        call()


class FloatSub(float):
    pass


class Index:
    def __index__(self):
        return 7


def test_int_conversions(engine):
    engine.set_pixel(True, 0, 0xFF112233)          # bool is an int: x = 1
    assert engine.get_pixel(1, 0) == 0xFF112233
    engine.set_pixel(Index(), 0, 0xFF445566)       # objects with __index__
    assert engine.get_pixel(7, 0) == 0xFF445566
    engine.set_pixel(2**31 - 1, -2**31, 0xFFFFFFFF)  # full range accepted, clipped away
    for bad in (1.5, 2**31, -2**31 - 1, "1", None, Fraction(7, 2), Decimal(3), FloatSub(2.0)):
        with pytest.raises(TypeError):
            engine.set_pixel(bad, 0, 0xFFFFFFFF)


def test_color_conversions(engine):
    engine.clear(0xFFFFFFFF)
    assert engine.get_pixel(0, 0) == 0xFFFFFFFF
    for bad in (-1, 2**32, 1.0, Fraction(1), Decimal(1), "1"):
        with pytest.raises(TypeError):
            engine.clear(bad)
    engine.clear(Index())
    engine.clear(True)
    assert engine.get_pixel(0, 0) == 1 and engine.get_pixel(0, 0) >= 0
    engine.clear(0xFFFFFFFF)
    assert engine.get_pixel(0, 0) == 4294967295
    with pytest.raises(TypeError):
        engine.set_pixel(0, 0, color=-5)


def test_bool_and_float_conversions(engine):
    for ok in (True, 0, 1, 2.5, None):
        engine.show_fps(ok)
    for bad in ("yes", [1], (1,)):
        with pytest.raises(TypeError):
            engine.show_fps(bad)
    engine.show_fps(show=False)


def test_str_conversions(closed_engine):
    z = closed_engine
    assert z.open(width=320, height=240, title=None) == 0
    z.set_title("ünïcode ✓")
    z.set_title(None)
    for bad in (b"bytes", 5, ["a"]):
        with pytest.raises(TypeError):
            z.set_title(bad)


def test_keywords_and_errors_before_the_engine_runs(engine):
    engine.set_pixel(x=3, y=4, color=0xFF010101)
    assert engine.get_pixel(y=4, x=3) == 0xFF010101
    with pytest.raises(TypeError):
        engine.set_pixel(1, 2)               # missing argument
    with pytest.raises(TypeError):
        engine.set_pixel(1, 2, 3, colour=4)  # unknown keyword
    with pytest.raises(TypeError):
        hv.Zandrel(1)


def test_construction_seeds_once(tmp_path):
    # The generator is seeded by the first construction only: a second engine
    # must not restart the sequence. Checked in a fresh interpreter.
    import subprocess
    import sys
    code = (
        "import ctypes, _holmvane as hv\n"
        "libc = ctypes.CDLL(None)\n"
        "hv.Zandrel(); libc.srand(12345); a = [libc.rand() for _ in range(3)]\n"
        "libc.srand(12345); hv.Zandrel(); b = [libc.rand() for _ in range(3)]\n"
        "print(a == b)\n")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert out.stdout.strip() == "True", out.stderr


def test_many_engines_are_independent():
    a, b = hv.Zandrel(), hv.Zandrel()
    assert a.open(10, 10, "a") == 0 and b.open(20, 5, "b") == 0
    a.clear(0xFF0000FF)
    assert b.get_pixel(0, 0) == 0 and (a.get_width(), b.get_width()) == (10, 20)
    del a
    gc.collect()
    b.update()
    assert b.get_pixel(19, 4) == 0


def test_signatures_show_plain_python_types():
    assert hv.Zandrel.open.__doc__.splitlines()[0] == (
        "open(self: _holmvane.Zandrel, width: int, height: int, title: str, "
        "center: bool = False, resizable: bool = False) -> int")
    assert "color: int = 4278190080" in hv.Zandrel.aspect_lock.__doc__
    assert "-> tuple[int, int, int, int]" in hv.Zandrel.get_clip.__doc__


def test_pixel_calls_behave_alike_on_every_path():
    # Plain ints take a direct path; keywords, bools and objects with
    # __index__ take the general one. Subclasses of Zandrel work too.
    class Game(hv.Zandrel):
        pass
    g = Game()
    assert g.open(8, 8, "sub") == 0
    g.set_pixel(1, 2, 0xFF0000FF)
    g.set_pixel(x=3, y=Index(), color=0xFF00FF00)
    g.set_pixel(True, False, 0x80FFFFFF)
    assert [g.get_pixel(1, 2), g.get_pixel(x=3, y=7), g.get_pixel(3, Index()), g.get_pixel(1, 0)] == \
        [0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF808080]
    assert g.get_pixel(-2**31, 2**31 - 1) == 0
    for args in [(0, 0), (0, 0, 1, 2), (0, 0, -1), (0, 0, 2**32), (2**31, 0, 1), (0.0, 0, 1)]:
        with pytest.raises(TypeError):
            g.set_pixel(*args)
    with pytest.raises(TypeError):
        hv.Zandrel.set_pixel(5, 0, 0, 0)
    assert hv.Zandrel.set_pixel.__doc__.startswith("set_pixel(self: _holmvane.Zandrel, x: int, y: int, color: int)")


def test_an_instance_whose_init_never_ran_is_refused():
    # Zandrel.__new__ alone gives an object with no engine behind it: every
    # method refuses it instead of touching unconstructed memory.
    junk = [bytes([0xAB]) * n for n in range(3000, 9000, 64)]
    del junk
    u = hv.Zandrel.__new__(hv.Zandrel)
    for call in (lambda: u.set_title("hello"), lambda: u.get_width(), lambda: u.open(8, 8, "x"),
                 lambda: u.set_pixel(1, 1, 1), lambda: u.get_pixel(0, 0), lambda: u.update()):
        with pytest.raises(TypeError):
            call()


def test_refused_pixel_calls_keep_no_references():
    import sys
    import sdl_peek
    z = hv.Zandrel()
    z.open(10, 10, "refs")
    before = sys.getrefcount(z)
    for args in [(1, 2, 3, 4, 5, 6, 7, 8), (1.5, 2, 3)]:
        with pytest.raises(TypeError):
            z.set_pixel(*args)
        with pytest.raises(TypeError):
            z.get_pixel(*args)
    assert sys.getrefcount(z) == before
    del z
    gc.collect()
    assert not sdl_peek.video_initialized()       # the engine was torn down


# --- exhausted memory in the direct entry points ------------------------------

def fast_methods():
    """The methods installed as direct CPython entry points (method
    descriptors) rather than through the general dispatcher."""
    return sorted(n for n, v in vars(hv.Zandrel).items() if type(v).__name__ == "method_descriptor")


def test_direct_entry_points_are_found():
    assert {"set_pixel", "get_pixel", "play_wav", "stop_wav"} <= set(fast_methods())


NO_BAD_ALLOC = "the sanitizer's operator new aborts the process where memory runs out instead of throwing"


@pytest.mark.skipif(UNDER_ASAN, reason=NO_BAD_ALLOC)
def test_every_direct_entry_point_raises_memory_error_like_the_dispatcher():
    # 48 Mi arguments: Python's list and tuple of them fit under the cap, the
    # entry point's own copy of the argument array does not. The ordinary
    # binding (play_beep) raises MemoryError there; so must each direct one.
    names = fast_methods() + ["play_beep"]
    out = run_limited(f"""
        z = hv.Zandrel()
        z.open(8, 8, "t")
        args = [0] * (48 * 2**20)
        for name in {names!r}:
            try:
                getattr(z, name)(*args)
                print(name, "returned")
            except Exception as e:
                print(name, type(e).__name__)
    """, extra_mb=900, env={"SDL_AUDIODRIVER": "dummy"})
    assert out.returncode == 0, out.stderr
    assert out.lines == [f"{name} MemoryError" for name in names]


@pytest.mark.skipif(UNDER_ASAN, reason=NO_BAD_ALLOC)
def test_play_wav_raises_memory_error_in_both_forms(tmp_path):
    # 5932 bytes of 8-bit mono at 1 Hz convert to about 1 GB at 44.1 kHz:
    # more than the child may allocate.
    path = tmp_path / "slow.wav"
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(1)
        w.writeframes(bytes(range(256)) * 23)
    assert path.stat().st_size == 5932
    out = run_limited(f"""
        z = hv.Zandrel()
        for call in [lambda: z.play_wav({str(path)!r}), lambda: z.play_wav({str(path)!r}, 1, 1000),
                     lambda: z.play_wav({str(path)!r}, repeat=1), lambda: z.play_wav(filename={str(path)!r})]:
            try:
                print(call())
            except MemoryError:
                print("MemoryError")
    """, extra_mb=512, env={"SDL_AUDIODRIVER": "dummy"})
    assert out.returncode == 0, out.stderr
    assert out.lines == ["MemoryError"] * 4

"""Refused calls raise a TypeError that teaches: one line naming the call,
the parameter, the value as written and the fix, in words a beginner reads
(colours in hex, no object addresses, no internal type names, no list of
signatures). What is refused is pinned by the other test files; here only
the words are checked."""
import ast
import os
import re
from decimal import Decimal
from fractions import Fraction

import pytest

import _holmvane as hv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STUB = ast.parse(open(os.path.join(ROOT, "src", "bindings", "_holmvane.pyi"), encoding="utf-8").read())
COLOR_HINT = "must be a colour number like 0xFFFF0000 or COLOR_RGB(255, 0, 0)"


class Thing:
    pass


def message(call):
    with pytest.raises(TypeError) as info:
        call()
    text = str(info.value)
    assert "\n" not in text and "incompatible" not in text and "Invoked with" not in text, text
    assert "_holmvane." not in text and " at 0x" not in text and "self:" not in text, text
    return text


@pytest.mark.parametrize("call, expected", [
    # Numbers: floats, text, ranges.
    (lambda z: z.fill_rect(10.5, 20, 5, 5, 0xFFFF0000),
     "fill_rect(): x must be a whole number (int), got 10.5 (a float); use int(x) or round(x)"),
    (lambda z: z.draw_circle(1, 2, Fraction(7, 2), 1),
     "draw_circle(): r must be a whole number (int), got Fraction(7, 2) (a Fraction); use int(r) or round(r)"),
    (lambda z: z.fill_rect("10", 20, 5, 5, 1),
     "fill_rect(): x must be a whole number (int), got '10' (a str); use int(text) to read a number from text"),
    (lambda z: z.fill_rect(2**31, 20, 5, 5, 1),
     "fill_rect(): x must be a whole number from -2147483648 to 2147483647, got 2147483648 (an int)"),
    (lambda z: z.set_pixel(None, 0, 1), "set_pixel(): x must be a whole number (int), got None"),
    (lambda z: z.set_pixel(Thing(), 0, 1), "set_pixel(): x must be a whole number (int), got a Thing object"),
    (lambda z: z.draw_sprite_rotated(0, 0, 0, "1.5"),
     "draw_sprite_rotated(): angle_deg must be a number (int or float), got '1.5' (a str); "
     "use float(text) to read a number from text"),
    # Colours: tuples, names, floats, out of range; printed in hex.
    (lambda z: z.fill_rect(10, 20, 5, 5, (255, 0, 0)),
     "fill_rect(): color " + COLOR_HINT + ", got (255, 0, 0) (a tuple); use COLOR_RGB(255, 0, 0)"),
    (lambda z: z.clear([128, 255, 0, 0]),
     "clear(): color " + COLOR_HINT + ", got [128, 255, 0, 0] (a list); use COLOR_ARGB(128, 255, 0, 0)"),
    (lambda z: z.draw_text(0, 0, "hi", "sky blue"),
     "draw_text(): color " + COLOR_HINT + ", got 'sky blue' (a str); use COLOR_SKY_BLUE"),
    (lambda z: z.set_pixel(0, 0, 1.0), "set_pixel(): color " + COLOR_HINT + ", got 1.0 (a float); use int(color)"),
    (lambda z: z.set_pixel(0, 0, -1),
     "set_pixel(): color must be a colour number from 0x00000000 to 0xFFFFFFFF, got -1 (a negative number); "
     "write colours as 0xAARRGGBB"),
    (lambda z: z.fill_rect(0, 0, 1, 1, 2**32),
     "fill_rect(): color must be a colour number from 0x00000000 to 0xFFFFFFFF, got 0x100000000 (an int)"),
    (lambda z: z.label(0, 0, 9, 9, "x", 1, Decimal(3)),
     "label(): text_color " + COLOR_HINT + ", got Decimal('3') (a Decimal); use int(text_color)"),
    # Text, file names, flags, lists.
    (lambda z: z.draw_text(1, 2, 5, 0xFFFFFFFF),
     "draw_text(): text must be a str (text) or None, got 5 (an int); use str(text) or an f-string"),
    (lambda z: z.set_title(b"x"), "set_title(): title must be a str, got b'x' (bytes); use title.decode()"),
    (lambda z: z.load_sprite(b"hero.png"),
     "load_sprite(): filename must be a file name (a str or a pathlib.Path), got b'hero.png' (bytes); "
     "use os.fsdecode(filename)"),
    (lambda z: z.show_fps("yes"), "show_fps(): show must be True or False, got 'yes' (a str)"),
    (lambda z: z.menu(0, 0, "abc", True), "menu(): items must be a list of str, got 'abc' (a str); use ['abc']"),
    (lambda z: z.dropdown(0, 0, 50, ["a", 5], 0, False),
     "dropdown(): items[1] must be a str (text) or None, got 5 (an int); use str(items[1]) or an f-string"),
    (lambda z: z.color_picker(0, 0, [hv.COLOR_RED, (1, 2, 3)], 0),
     "color_picker(): colors[1] " + COLOR_HINT + ", got (1, 2, 3) (a tuple); use COLOR_RGB(1, 2, 3)"),
    (lambda z: z.tab_bar(0, 0, 50, 7, 0), "tab_bar(): tabs must be a list of str, got 7 (an int)"),
    # Counts and keywords.
    (lambda z: z.fill_rect(1, 2, 3, 4), "fill_rect() is missing color: call it as fill_rect(x, y, w, h, color)"),
    (lambda z: z.fill_rect(1, 2, 3, 4, 5, 6),
     "fill_rect() takes 5 arguments, got 6: call it as fill_rect(x, y, w, h, color)"),
    (lambda z: z.update(1), "update() takes no arguments, got 1: call it as update()"),
    (lambda z: z.set_pixel(1, 2, colour=4),
     "set_pixel() has no parameter named 'colour' (its parameters are x, y, color); did you mean 'color'?"),
    (lambda z: z.set_pixel(1, x=1, color=3), "set_pixel() got x twice (by position and by keyword)"),
    (lambda z: z.aspect_lock(), "aspect_lock() is missing lock: call it as aspect_lock(lock, color=0xFF000000)"),
    (lambda z: z.play_wav(), "play_wav() is missing filename: call it as play_wav(filename, repeat=1, volume=1000)"),
    # The two-form calls name both forms.
    (lambda z: z.draw_text_font(1, 2, "x", 0xFFFFFFFF, 12.5),
     "draw_text_font(): font_size must be a whole number (int), got 12.5 (a float); use int(font_size) or "
     "round(font_size) (it takes draw_text_font(x, y, text, color, font_name, font_size) or "
     "draw_text_font(x, y, text, color, font_size))"),
    (lambda z: z.draw_text_font(1, 2, "x", 0xFFFFFFFF),
     "draw_text_font() takes draw_text_font(x, y, text, color, font_name, font_size) or "
     "draw_text_font(x, y, text, color, font_size), got 4 arguments"),
    (lambda z: z.get_text_width_font("x", b"sans", 12),
     "get_text_width_font(): font_name must be a file name (a str or a pathlib.Path), got b'sans' (bytes); "
     "use os.fsdecode(font_name) (it takes get_text_width_font(text, font_name, font_size) or "
     "get_text_width_font(text, font_size))"),
    # Each family of methods.
    (lambda z: z.wait_frame(60.0), "wait_frame(): fps must be a whole number (int), got 60.0 (a float); "
     "use int(fps) or round(fps)"),
    (lambda z: z.draw_sprite(0.0, 1, 2), "draw_sprite(): id must be a whole number (int), got 0.0 (a float); "
     "use int(id) or round(id)"),
    (lambda z: z.set_tile(0, 1, 2, "3"), "set_tile(): tile_id must be a whole number (int), got '3' (a str); "
     "use int(text) to read a number from text"),
    (lambda z: z.is_key_down("a"), "is_key_down(): key must be a whole number (int), got 'a' (a str); "
     "use int(text) to read a number from text"),
    (lambda z: z.play_beep(440, 0.5), "play_beep(): duration must be a whole number (int), got 0.5 (a float); "
     "use int(duration) or round(duration)"),
    (lambda z: z.set_scene(1.0), "set_scene(): scene must be a whole number (int), got 1.0 (a float); "
     "use int(scene) or round(scene)"),
    (lambda z: z.slider(0, 0, 100, 50.5, 0, 100), "slider(): value must be a whole number (int), got 50.5 "
     "(a float); use int(value) or round(value)"),
    # Module functions.
    (lambda z: hv.save_int("f", "k", 1.5), "save_int(): value must be a whole number (int), got 1.5 (a float); "
     "use int(value) or round(value)"),
    (lambda z: hv.load_string("f", 5), "load_string(): key must be a str (text) or None, got 5 (an int); "
     "use str(key) or an f-string"),
    (lambda z: hv.random(1, 2.5), "random(): max_val must be a whole number (int), got 2.5 (a float); "
     "use int(max_val) or round(max_val)"),
    (lambda z: hv.COLOR_RGB(1, 2), "COLOR_RGB() is missing b: call it as COLOR_RGB(r, g, b)"),
    (lambda z: hv.COLOR_GET_R(-1), "COLOR_GET_R(): color must be a colour number from 0x00000000 to 0xFFFFFFFF, "
     "got -1 (a negative number); write colours as 0xAARRGGBB"),
    (lambda z: hv.COLOR_GET_A(color=0), "COLOR_GET_A() takes color by position only: COLOR_GET_A(color)"),
    # The engine itself.
    (lambda z: hv.Zandrel(1), "Zandrel() takes no arguments, got 1: call it as Zandrel()"),
])
def test_refusals_teach(engine, call, expected):
    assert message(lambda: call(engine)) == expected


def test_an_engine_that_was_never_set_up_is_named():
    for z in (hv.Zandrel.__new__(hv.Zandrel), hv.Zandrel.__new__(type("Game", (hv.Zandrel,), {}))):
        for call in (lambda: z.set_title("x"), lambda: z.set_pixel(1, 1, 1), lambda: z.update(),
                     lambda: z.draw_text_font(0, 0, "x", 1, 12)):
            text = message(call)
            assert text.endswith("(): this Zandrel was never set up; make it with Zandrel() (not Zandrel.__new__)"), text


def stub_calls():
    """(owner, name) of every function and method the stub lists."""
    for node in STUB.body:
        if isinstance(node, ast.FunctionDef):
            yield "module", node.name
        elif isinstance(node, ast.ClassDef) and node.name == "Zandrel":
            for m in dict.fromkeys(n.name for n in node.body if isinstance(n, ast.FunctionDef)):
                if not m.startswith("_"):
                    yield "Zandrel", m


@pytest.mark.parametrize("owner, name", list(stub_calls()))
def test_every_call_teaches_its_form(engine, owner, name):
    # Too many arguments, then an unknown keyword, for every function: the
    # call is named and its form or its parameters shown.
    fn = getattr(engine if owner == "Zandrel" else hv, name)
    text = message(lambda: fn(*[0] * 12))
    assert text.startswith(name + "() takes "), text
    text = message(lambda: fn(no_such_name=1))
    assert re.match(re.escape(name) + r"\(\) (has no parameter named 'no_such_name'|takes)", text), text

"""A 640x480 panel with every widget of the button, value and text-input
families in each of its looks, drawn by an engine in a real window with real
input (pointer moves, left-button presses, a click into a text field). The
golden picture tests/golden/widgets_panel.png is this panel; only
scripts/make_widget_goldens.py writes it.

Each look is drawn in the frame that produces it: hover looks with the
pointer over the widget, pressed looks in the frame of the press (the
button is let go again before the next cell), caret on and off by waiting
for the blink."""
import os

from PIL import Image

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden", "widgets_panel.png")
SIZE = (640, 480)
BG = 0xFF20242E
LABEL = 0xFF9AA4BC
BLUE, GREEN, RED = 0xFF3366CC, 0xFF2E7D32, 0xC0C62828
PARK = (639, 479)   # where the pointer waits: over no widget
COLUMNS = ["normal", "hover", "pressed", "on", "on hover", "translucent"]
COL_X = [96, 186, 276, 366, 456, 546]

# Rows: (label, y, call(x, y, look_is_on) -> the method call, and the point to hover/press relative to x, y)
ROWS = [
    ("button", 24, lambda x, y, on: ("button", x, y, 80, 26, "Play", BLUE), (40, 13)),
    ("toggle", 64, lambda x, y, on: ("toggle_button", x, y, 80, 26, "Music", on, GREEN), (40, 13)),
    ("checkbox", 104, lambda x, y, on: ("checkbox", x, y, "Sound", on), (8, 8)),
    ("radio", 144, lambda x, y, on: ("radio_box", x, y, "Easy", 1 if on else 0, 1), (8, 8)),
    ("slider", 184, lambda x, y, on: ("slider", x, y, 84, 70 if on else 30, 0, 100), (30, 8)),
    ("knob", 214, lambda x, y, on: ("knob", x, y, 36, 90 if on else 25, 0, 100), (18, 10)),
    ("spinner", 264, lambda x, y, on: ("spinner", x, y, 84, 42 if on else 7, 0, 99, 1), (12, 12)),
]
TRANSLUCENT = {"button": ("button", 0, 0, 80, 26, "Half", RED),
               "toggle": ("toggle_button", 0, 0, 80, 26, "Half", True, RED)}


def _call_at(call, x, y):
    return (call[0], x, y) + tuple(call[3:])


def _frame(eng, *calls):
    return eng.calls(("update",), *calls)[1:]


def point(eng, x, y):
    """Moves the pointer and waits until the engine sees it there."""
    eng.x.move(eng.window, x, y)
    eng.poll([("get_mouse_x",), ("get_mouse_y",)], lambda r: r == [x, y], what="the pointer at %d, %d" % (x, y))


def press(eng, *calls):
    """Presses the left button; the calls run in the frame that sees the
    press and their results are returned."""
    eng.x.button_down(1)
    return eng.poll([("is_mouse_down", 0)] + list(calls), lambda r: r[0], what="the press")[1:]


def release(eng, *calls):
    eng.x.button_up(1)
    return eng.poll([("is_mouse_down", 0)] + list(calls), lambda r: not r[0], what="the release")[1:]


def caret_frame(eng, call, visible):
    """Runs updates until the caret blink is in the wanted half, then draws
    `call` in that frame."""
    probe = ("get_pixel", call[1] + 4 + 8 * len(call[4]), call[2] + 10)
    for _ in range(200):
        eng.calls(("update",), call)
        if (eng.calls(probe)[0] == 0xFFFFFFFF) == visible:
            return
    raise AssertionError("the caret never turned %s" % ("on" if visible else "off"))


def _icon(x, y):
    """A small picture: a gold disc with a dark eye, a translucent halo
    around it and invisible corners (copied as they are: no blending)."""
    d = (x - 9.5) ** 2 + (y - 9.5) ** 2
    if d < 36:
        return 0xFF202020 if (x - 12) ** 2 + (y - 7) ** 2 < 3 else 0xFFFFD700
    if d < 81:
        return 0x80FFFFFF
    return 0x00000000


def draw_panel(eng):
    """Draws the whole panel into the engine's framebuffer."""
    point(eng, *PARK)
    eng.calls(("clear", BG))
    eng.calls(*[("draw_text", x + 2, 6, name, LABEL) for x, name in zip(COL_X, COLUMNS)])
    eng.calls(*[("draw_text", 8, y + 8, label, LABEL) for label, y, _, _ in ROWS])
    for label, y, make, (hx, hy) in ROWS:
        for col, x in zip(COLUMNS, COL_X):
            on = col.startswith("on")
            if col == "translucent":
                if label in TRANSLUCENT:
                    _frame(eng, _call_at(TRANSLUCENT[label], x, y))
                continue
            call = make(x, y, on)
            if col in ("normal", "on"):
                _frame(eng, call)
            elif col in ("hover", "on hover"):
                point(eng, x + hx, y + hy)
                _frame(eng, call)
                point(eng, *PARK)
            elif col == "pressed":
                point(eng, x + hx, y + hy)
                press(eng, call)
                release(eng)
                point(eng, *PARK)
    # Progress bars at 0, 37, 50 and 100 percent, and one translucent.
    eng.calls(("draw_text", 8, 312, "progress", LABEL))
    eng.calls(*[("progress_bar", x, 308, 84, 16, v, 100, BLUE) for x, v in zip(COL_X, (0, 37, 50, 100))],
              ("progress_bar", COL_X[4], 308, 84, 16, 64, 100, RED))
    # Text inputs: empty, hovered, focused with the caret on and off.
    eng.calls(("draw_text", 8, 352, "text", LABEL))
    y = 344
    _frame(eng, ("text_input", COL_X[0], y, 84, "", False))
    point(eng, COL_X[1] + 20, y + 12)
    _frame(eng, ("text_input", COL_X[1], y, 84, "NAME", False))
    point(eng, COL_X[2] + 20, y + 12)
    focused = press(eng, ("text_input", COL_X[2], y, 84, "ZED", False))[0]
    assert focused == [False, "ZED", True]
    release(eng)
    point(eng, *PARK)
    caret_frame(eng, ("text_input", COL_X[2], y, 84, "ZED", True), True)
    caret_frame(eng, ("text_input", COL_X[3], y, 84, "ZED", True), False)
    _frame(eng, ("text_input", COL_X[4], y, 84, "LONGER THAN THE FIELD", False))
    # Image buttons: a 20x20 picture with a translucent ring, normal, hover,
    # pressed, without a sprite and in a translucent face.
    eng.calls(("draw_text", 8, 396, "image", LABEL))
    sid = eng.calls(("create_sprite", 20, 20))[0]
    eng.calls(*[("set_sprite_pixel", sid, x, y, _icon(x, y)) for y in range(20) for x in range(20)])
    y = 384
    for col, x in zip(COLUMNS, COL_X):
        call = ("image_button", x, y, 48, 32, sid, BLUE)
        if col == "normal":
            _frame(eng, call)
        elif col == "hover":
            point(eng, x + 24, y + 16)
            _frame(eng, call)
            point(eng, *PARK)
        elif col == "pressed":
            point(eng, x + 24, y + 16)
            press(eng, call)
            release(eng)
            point(eng, *PARK)
        elif col == "on":
            _frame(eng, ("image_button", x, y, 48, 32, -1, BLUE))
        elif col == "translucent":
            _frame(eng, ("image_button", x, y, 48, 32, sid, RED))
    eng.calls(("clear_clip",))


def picture(eng, path):
    """The framebuffer as an RGB picture (through a screenshot file)."""
    eng.calls(("screenshot", path))
    with Image.open(path) as im:
        return im.convert("RGB")

"""Showcase scene: keyboard and mouse.

draw_input_scene(z, t) draws one frame for engine `z` at time `t`:
- a cursor that follows the mouse, with a fading trail;
- the three mouse buttons, lit while held, and a ring where each click
  landed;
- a level that the mouse wheel turns up and down;
- a keyboard whose keys light up while held (white on the frame they go
  down, red on the frame they come up).

It needs only clear, set_clip and set_pixel; text, rectangles and circles
are used when the engine has them. Run this file alone to try the scene.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import holmvane as hv  # noqa: E402

BACKGROUND = 0xFF101828
PANEL = 0xFF1E2A40
KEY_UP = 0xFF3A4660
KEY_HELD = 0xFF40C060
KEY_PRESSED = 0xFFFFFFFF
KEY_RELEASED = 0xFFE04040
LABEL = 0xFFC8D0E0

# Keyboard rows: (label, key code, width in units). One unit is 15 pixels.
KEYBOARD = [
    [("Esc", hv.KEY_ESCAPE, 1)] + [("F%d" % i, getattr(hv, "KEY_F%d" % i), 1) for i in range(1, 13)],
    [(str(d), getattr(hv, "KEY_%d" % d), 1) for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)]
    + [("Bk", hv.KEY_BACK, 2), ("-", hv.KEY_SUBTRACT, 1)],
    [("Tab", hv.KEY_TAB, 1.5)] + [(c, getattr(hv, "KEY_" + c), 1) for c in "QWERTYUIOP"] + [("+", hv.KEY_ADD, 1)],
    [(c, getattr(hv, "KEY_" + c), 1) for c in "ASDFGHJKL"] + [("Ent", hv.KEY_ENTER, 2.5)],
    [("Shf", hv.KEY_SHIFT, 2)] + [(c, getattr(hv, "KEY_" + c), 1) for c in "ZXCVBNM"] + [("^", hv.KEY_UP, 1)],
    [("Ctl", hv.KEY_CONTROL, 2), ("Space", hv.KEY_SPACE, 6), ("<", hv.KEY_LEFT, 1), ("v", hv.KEY_DOWN, 1),
     (">", hv.KEY_RIGHT, 1)],
]
UNIT = 15
# The showcase's status bar covers the bottom rows of the picture.
STATUS_BAR = 12

# What the scene remembers between frames: the wheel level, the cursor's
# trail and the rings left by clicks.
_state = {"level": 50, "trail": [], "rings": [], "mouse_seen": False}


def _fill(z, x, y, w, h, color):
    if hasattr(z, "fill_rect"):
        z.fill_rect(x, y, w, h, color)
        return
    # Without rectangles: a clear limited by a clip rectangle.
    z.set_clip(x, y, w, h)
    if z.get_clip_w() > 0 and z.get_clip_h() > 0:
        z.clear(color)
    z.clear_clip()


def _text(z, x, y, text, color):
    if hasattr(z, "draw_text"):
        z.draw_text(x, y, text, color)


def _ring(z, cx, cy, r, color):
    if hasattr(z, "draw_circle"):
        z.draw_circle(cx, cy, r, color)
        return
    steps = max(8, int(r * 6))
    for i in range(steps):
        a = 2 * math.pi * i / steps
        z.set_pixel(int(round(cx + r * math.cos(a))), int(round(cy + r * math.sin(a))), color)


def _draw_keyboard(z, x0, y0):
    for row, keys in enumerate(KEYBOARD):
        x = x0
        for label, code, units in keys:
            w = int(units * UNIT) - 2
            if z.is_key_pressed(code):
                color = KEY_PRESSED
            elif z.is_key_released(code):
                color = KEY_RELEASED
            elif z.is_key_down(code):
                color = KEY_HELD
            else:
                color = KEY_UP
            _fill(z, x, y0 + row * UNIT, w, UNIT - 2, color)
            if len(label) * 8 <= w:
                _text(z, x + (w - len(label) * 8) // 2, y0 + row * UNIT + 2, label, 0xFF000000 if color != KEY_UP
                      else LABEL)
            x += int(units * UNIT)


def _draw_mouse_panel(z, x0, y0, t):
    # The three buttons side by side, as on a mouse: left, middle, right.
    _fill(z, x0, y0, 70, 44, PANEL)
    for slot, button in enumerate((hv.MOUSE_LEFT, hv.MOUSE_MIDDLE, hv.MOUSE_RIGHT)):
        color = KEY_PRESSED if z.is_mouse_pressed(button) else KEY_HELD if z.is_mouse_down(button) else KEY_UP
        _fill(z, x0 + 4 + slot * 22, y0 + 4, 18, 24, color)
    _text(z, x0 + 4, y0 + 32, "L M R", LABEL)

    # The wheel level: a bar that fills from the bottom.
    level = _state["level"]
    _fill(z, x0 + 76, y0, 16, 44, PANEL)
    filled = 40 * level // 100
    _fill(z, x0 + 78, y0 + 42 - filled, 12, filled, hv.COLOR_RGB(255, 80 + level * 175 // 100, 40))
    if hasattr(z, "draw_number"):
        z.draw_number(x0 + 96, y0 + 18, level, LABEL)


def _draw_cursor(z, mx, my, t):
    trail = _state["trail"]
    for i, (tx, ty) in enumerate(trail):
        color = hv.COLOR_ARGB(40 + 180 * (i + 1) // len(trail), 120, 200, 255)
        if i > 0 and hasattr(z, "draw_line"):
            z.draw_line(trail[i - 1][0], trail[i - 1][1], tx, ty, color)
        else:
            z.set_pixel(tx, ty, color)
    pulse = 3 + int(2 * (1 + math.sin(t * 6)))
    for d in range(-pulse - 3, pulse + 4):
        if abs(d) > 1:
            z.set_pixel(mx + d, my, hv.COLOR_YELLOW)
            z.set_pixel(mx, my + d, hv.COLOR_YELLOW)
    z.set_pixel(mx, my, hv.COLOR_WHITE)


def draw_input_scene(z, t):
    """One frame of the keyboard and mouse scene."""
    width, height = z.get_width(), z.get_height()
    if width <= 0 or height <= 0:
        return
    mx, my = z.get_mouse_x(), z.get_mouse_y()

    # Remember what this frame's input adds: wheel, trail, clicks.
    _state["level"] = max(0, min(100, _state["level"] + z.get_mouse_wheel_delta() // 24))
    # SDL reports the mouse at 0,0 until it first comes over the window:
    # the cursor and its trail start from its first real position.
    _state["mouse_seen"] = _state["mouse_seen"] or (mx, my) != (0, 0)
    trail = _state["trail"]
    if _state["mouse_seen"] and (not trail or trail[-1] != (mx, my)):
        trail.append((mx, my))
    del trail[:-24]
    for button, color in ((hv.MOUSE_LEFT, hv.COLOR_CYAN), (hv.MOUSE_RIGHT, hv.COLOR_MAGENTA),
                          (hv.MOUSE_MIDDLE, hv.COLOR_GOLD)):
        if z.is_mouse_pressed(button):
            _state["rings"].append([mx, my, 2.0, color])
    rings = _state["rings"]
    for ring in rings:
        ring[2] += 1.5
    rings[:] = [r for r in rings if r[2] < 40][-12:]

    z.clear_clip()
    z.clear(BACKGROUND)
    _text(z, 4, 4, "Keyboard and mouse", LABEL)
    _draw_mouse_panel(z, width - 124, 4, t)
    _draw_keyboard(z, 4, height - STATUS_BAR - len(KEYBOARD) * UNIT - 4)
    for cx, cy, r, color in rings:
        fade = int(255 * (1 - r / 40))
        _ring(z, cx, cy, int(r), (fade << 24) | (color & 0xFFFFFF))
    if _state["mouse_seen"]:
        _draw_cursor(z, mx, my, t)
    if hasattr(z, "draw_text"):
        _text(z, 4, 16, "mouse %d,%d" % (mx, my), LABEL)
        if not z.is_active():
            _text(z, 4, 28, "(window not active)", KEY_RELEASED)
    z.clear_clip()


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_input_scene, "Keyboard and mouse"))

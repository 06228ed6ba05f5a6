"""Bitmap text scene for the showcase: plain, scaled, stretched, numeric and
translucent text in the built-in 8x8 font.

`draw_text_scene(z, t)` draws one frame into an open engine `z` at time `t`
(seconds). Run this file on its own to see the scene in a window:

    python examples/showcase_text.py [--frames N]
"""
import math
import sys

import holmvane as hv

CHARSET = "".join(chr(c) for c in range(32, 127))


def _hue(t):
    """An opaque colour cycling smoothly through the hues."""
    r, g, b = (int(127 + 127 * math.sin(t + k * 2.094)) for k in range(3))
    return hv.COLOR_RGB(r, g, b)


def _panel(z, x, y, w, h, color):
    """Fills a rectangle by clearing a clip rectangle, then restores the clip."""
    saved = z.get_clip()
    z.set_clip(x, y, w, h)
    z.clear(color)
    z.set_clip(*saved)


def draw_text_scene(z, t):
    width = z.get_width()
    _panel(z, 0, 0, width, z.get_height(), 0xFF181C28)

    # Title: scaled, with a translucent drop shadow.
    z.draw_text_scale(10, 8, "Bitmap text", 0x90000000, 16, 16)
    z.draw_text_scale(8, 6, "Bitmap text", _hue(t), 16, 16)

    # Plain 8x8 text: every glyph, and lines split by "\n".
    y = 30
    for i in range(0, len(CHARSET), 38):
        z.draw_text(8, y, CHARSET[i:i + 38], hv.COLOR_LIGHT_GRAY)
        y += 10
    z.draw_text(8, y + 4, "Line one\nLine two, ten pixels lower", hv.COLOR_WHITE)

    # Scaled sizes, a stretched pair and one that breathes.
    x, y = 8, 92
    for size in (8, 12, 16, 24):
        z.draw_text_scale(x, y + 24 - size, "Aa", hv.COLOR_GOLD, size, size)
        x += 2 * size + 8
    z.draw_text_scale(x + 4, y, "wide", hv.COLOR_SKY_BLUE, 16, 8)
    z.draw_text_scale(x + 4, y + 10, "tall", hv.COLOR_PINK, 8, 16)
    pulse = 10 + int(6 * math.sin(t * 3))
    z.draw_printf_scale(8, 126, hv.COLOR_ORANGE, pulse, pulse, "Pulse")

    # Numbers: a frame counter, a countdown and the smallest int.
    z.draw_text(8, 156, "frames", hv.COLOR_GRAY)
    z.draw_number(64, 156, int(t * 60), hv.COLOR_GREEN)
    z.draw_text(8, 168, "count", hv.COLOR_GRAY)
    z.draw_number(64, 168, 10 - int(t) % 21, hv.COLOR_RED)
    z.draw_text(8, 180, "min", hv.COLOR_GRAY)
    z.draw_number(64, 180, -2147483648, hv.COLOR_CYAN)
    z.draw_printf(8, 200, hv.COLOR_WHITE, f"t = {t:7.2f} s   load 100%")

    # Translucent text: a fading word over stripes, and layered ghosts.
    bx = width - 124
    for i in range(6):
        _panel(z, bx, 128 + 8 * i, 116, 4, 0xFF3050A0 if i % 2 else 0xFFA05030)
    alpha = int(127 + 127 * math.sin(t * 2))
    z.draw_text_scale(bx + 6, 130, "FADE", hv.COLOR_ARGB(alpha, 255, 255, 255), 24, 24)
    for k in range(4):
        z.draw_text(bx + 4 * k, 160 + 3 * k, "ghost", hv.COLOR_ARGB(60 + 60 * k, 120, 255, 160))


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_text_scene, "Bitmap text"))

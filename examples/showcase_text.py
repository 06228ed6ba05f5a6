"""Bitmap text scene for the showcase: plain, scaled, stretched, numeric and
translucent text in the built-in 8x8 font.

`draw_text_scene(z, t)` draws one frame into an open engine `z` at time `t`
(seconds). Run this file on its own to see the scene in a window:

    python examples/showcase_text.py [--frames N]
"""
import math
import sys

import _holmvane as hv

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
    z.draw_text_scale(14, 14, "Bitmap text", 0x90000000, 24, 24)
    z.draw_text_scale(12, 12, "Bitmap text", _hue(t), 24, 24)

    # Plain 8x8 text: every glyph, and lines split by "\n".
    y = 52
    for i in range(0, len(CHARSET), 48):
        z.draw_text(12, y, CHARSET[i:i + 48], hv.COLOR_LIGHT_GRAY)
        y += 10
    z.draw_text(12, y + 4, "Line one\nLine two, ten pixels lower", hv.COLOR_WHITE)

    # Scaled sizes, a stretched pair and one that breathes.
    x, y = 12, 118
    for size in (8, 12, 16, 24, 32):
        z.draw_text_scale(x, y + 32 - size, "Aa", hv.COLOR_GOLD, size, size)
        x += 2 * size + 10
    z.draw_text_scale(x + 6, y, "wide", hv.COLOR_SKY_BLUE, 20, 8)
    z.draw_text_scale(x + 6, y + 12, "tall", hv.COLOR_PINK, 8, 20)
    pulse = 10 + int(6 * math.sin(t * 3))
    z.draw_printf_scale(12, 160, hv.COLOR_ORANGE, pulse, pulse, "Pulse")

    # Numbers: a frame counter, a countdown and the smallest int.
    z.draw_text(12, 196, "frames", hv.COLOR_GRAY)
    z.draw_number(76, 196, int(t * 60), hv.COLOR_GREEN)
    z.draw_text(12, 208, "count", hv.COLOR_GRAY)
    z.draw_number(76, 208, 10 - int(t) % 21, hv.COLOR_RED)
    z.draw_text(12, 220, "min", hv.COLOR_GRAY)
    z.draw_number(76, 220, -2147483648, hv.COLOR_CYAN)
    z.draw_printf(12, 232, hv.COLOR_WHITE, f"t = {t:7.2f} s   load 100%")

    # Translucent text: a fading word over stripes, and layered ghosts.
    bx = max(width - 200, 240)
    for i in range(6):
        _panel(z, bx, 196 + 8 * i, 180, 4, 0xFF3050A0 if i % 2 else 0xFFA05030)
    alpha = int(127 + 127 * math.sin(t * 2))
    z.draw_text_scale(bx + 8, 200, "FADE", hv.COLOR_ARGB(alpha, 255, 255, 255), 32, 32)
    for k in range(4):
        z.draw_text(bx + 4 * k, 248 + 3 * k, "ghost", hv.COLOR_ARGB(60 + 60 * k, 120, 255, 160))


def main(argv):
    frames = int(argv[argv.index("--frames") + 1]) if "--frames" in argv else None
    z = hv.Zandrel()
    if z.open(480, 280, "Bitmap text") != 0:
        return 1
    n = 0
    while not z.is_closed() and (frames is None or n < frames):
        draw_text_scene(z, z.get_time())
        z.update()
        z.wait_frame(60)
        n += 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""TrueType text scene for the showcase: the sans, serif, mono and CJK
aliases at several sizes, measured and centred in boxes, and a translucent
caption over a pattern.

`draw_fonts_scene(z, t)` draws one frame into an open engine `z` at time `t`
(seconds). Run this file on its own to see the scene in a window:

    python examples/showcase_fonts.py [--frames N]
"""
import math
import sys

import holmvane as hv

# (font name, sample text, size, ink, box background)
BOXES = [
    ("Arial", "Sans 18px", 18, hv.COLOR_WHITE, 0xFF2A4070),
    ("Times New Roman", "Serif 18px", 18, hv.COLOR_GOLD, 0xFF5A2A40),
    ("Courier New", "mono(14)", 14, hv.COLOR_GREEN, 0xFF1E3A2A),
    ("SimHei", "你好，世界", 20, hv.COLOR_SKY_BLUE, 0xFF3A3020),
]


def _centred(z, x, y, w, h, text, color, font, size):
    """Draws `text` centred in the box (x, y, w, h) by its measured size."""
    tw = z.get_text_width_font(text, font, size)
    th = z.get_text_height_font(text, font, size)
    z.draw_text_font(x + (w - tw) // 2, y + (h - th) // 2, text, color, font, size)


def draw_fonts_scene(z, t):
    width = z.get_width()
    z.clear_clip()
    z.clear(0xFF141822)

    _centred(z, 0, 2, width, 26, "TrueType fonts", hv.COLOR_WHITE, "serif", 22)

    # One box per alias group, the sample centred by its measures; the
    # alias name in small mono type under the box.
    for i, (font, text, size, ink, back) in enumerate(BOXES):
        x, y = 8 + (i % 2) * 156, 32 + (i // 2) * 52
        z.fill_rect(x, y, 148, 34, back)
        z.draw_rect(x, y, 148, 34, 0xFF8090B0)
        _centred(z, x, y, 148, 34, text, ink, font, size)
        _centred(z, x, y + 34, 148, 14, font, hv.COLOR_LIGHT_GRAY, "monospace", 10)

    # The same word at growing sizes, sitting on one baseline-ish line.
    x = 8
    for size in (9, 12, 16, 20, 26):
        h = z.get_text_height_font("Aa", "sans", size)
        z.draw_text_font(x, 176 - h, "Aa", hv.COLOR_ORANGE, "sans", size)
        x += z.get_text_width_font("Aa", "sans", size) + 6

    # A translucent caption over a moving checker pattern, with its shadow.
    bx, by, bw, bh = 166, 140, 146, 80
    z.set_clip(bx, by, bw, bh)
    shift = int(t * 20) % 16
    for row in range(by - 16, by + bh, 8):
        for col in range(bx - 16, bx + bw, 8):
            on = ((row + shift) // 8 + (col + shift) // 8) % 2
            z.fill_rect(col + shift % 8, row, 8, 8, 0xFFD04040 if on else 0xFF4060D0)
    alpha = int(150 + 100 * math.sin(t * 2))
    caption = "Translucent\ncaption"
    tw = z.get_text_width_font(caption, "sans", 20)
    th = z.get_text_height_font(caption, "sans", 20)
    cx, cy = bx + (bw - tw) // 2, by + (bh - th) // 2
    z.draw_text_font(cx + 2, cy + 2, caption, 0x80000000, "sans", 20)
    z.draw_text_font(cx, cy, caption, hv.COLOR_ARGB(alpha, 255, 255, 255), "sans", 20)
    z.clear_clip()
    z.draw_rect(bx, by, bw, bh, 0xFFE0E0E0)
    z.draw_printf_font(8, 190, hv.COLOR_GRAY, 12, f"caption alpha {alpha}")


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_fonts_scene, "TrueType fonts"))

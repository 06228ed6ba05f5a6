"""Pixels, the blend rule, clear and the clip rectangle."""
import pytest

import _holmvane as hv
from blend_rule import blend


@pytest.mark.parametrize("dst, color, expected", [
    (0xFF204060, 0x80FF8000, 0xFF8F602F),
    (0xFF204060, 0x00FFFFFF, 0xFF204060),
    (0x12345678, 0xFF123456, 0xFF123456),
    (0x00000000, 0x80FFFFFF, 0xFF808080),   # translucent over alpha 0 still gives alpha 255
    (0x7F000000, 0x01FFFFFF, 0xFF010101),
    (0xFFFFFFFF, 0xFE000000, 0xFF010101),
])
def test_blend_examples(engine, dst, color, expected):
    engine.clear(dst)
    engine.set_pixel(5, 5, color)
    assert engine.get_pixel(5, 5) == expected == blend(dst, color)


def test_blend_rule_over_many_channel_values(closed_engine):
    # Every alpha against a spread of source and destination bytes.
    engine = closed_engine
    engine.open(16, 256, "blend")
    values = [0, 1, 2, 63, 64, 127, 128, 129, 200, 254, 255]
    for a in range(256):
        for s in values:
            color = (a << 24) | (s << 16) | ((255 - s) << 8) | (s ^ 0x5A)
            for i, d in enumerate(values):
                dst = 0xFF000000 | (d << 16) | ((d * 7) & 0xFF) << 8 | (255 - d)
                engine.set_pixel(i, a, dst | 0xFF000000)
                engine.set_pixel(i, a, color)
                assert engine.get_pixel(i, a) == blend(dst, color)


def test_set_pixel_respects_the_framebuffer_and_the_clip(engine):
    engine.clear(0xFF000000)
    for x, y in [(-1, 0), (320, 0), (0, -1), (0, 240)]:
        engine.set_pixel(x, y, 0xFFFFFFFF)
        assert engine.get_pixel(x, y) == 0
    engine.set_clip(10, 20, 5, 5)
    engine.set_pixel(9, 20, 0xFFFFFFFF)
    engine.set_pixel(15, 20, 0xFFFFFFFF)
    engine.set_pixel(10, 25, 0xFFFFFFFF)
    engine.set_pixel(14, 24, 0xFFFFFFFF)
    assert engine.get_pixel(9, 20) == 0xFF000000          # outside the clip: stored pixel
    assert engine.get_pixel(15, 20) == 0xFF000000
    assert engine.get_pixel(10, 25) == 0xFF000000
    assert engine.get_pixel(14, 24) == 0xFFFFFFFF


@pytest.mark.parametrize("args, expected", [
    ((-10, -10, 30, 30), (0, 0, 20, 20)),
    ((10, 10, 100000, 5), (10, 10, 310, 5)),
    ((400, 0, 10, 10), (0, 0, 0, 0)),
    ((0, 0, 0, 10), (0, 0, 0, 0)),
    ((0, 0, 10, -1), (0, 0, 0, 0)),
    ((2**31 - 1, 2**31 - 1, 2**31 - 1, 2**31 - 1), (0, 0, 0, 0)),
    ((-2**31, -2**31, 2**31 - 1, 2**31 - 1), (0, 0, 0, 0)),
    ((-2**31 + 1000, 5, 2**31 - 1, 10), (0, 5, 320, 10)),
    ((319, 239, 1, 1), (319, 239, 1, 1)),
    ((0, 0, 320, 240), (0, 0, 320, 240)),
])
def test_set_clip(engine, args, expected):
    engine.set_clip(*args)
    assert engine.get_clip() == expected
    assert (engine.get_clip_x(), engine.get_clip_y(), engine.get_clip_w(), engine.get_clip_h()) == expected


def test_empty_clip_suppresses_drawing_until_reset(engine):
    engine.clear(0xFF0000FF)
    engine.set_clip(10, 10, 20, 20)
    engine.set_clip(400, 0, 10, 10)                    # misses: empty, not the previous rectangle
    engine.clear(0xFFFFFFFF)
    engine.set_pixel(15, 15, 0xFFFFFFFF)
    assert engine.get_pixel(15, 15) == 0xFF0000FF
    engine.clear_clip()
    assert engine.get_clip() == (0, 0, 320, 240)
    engine.clear()
    assert engine.get_pixel(15, 15) == 0xFF000000


@pytest.mark.parametrize("clip", [(0, 0, 320, 240), (3, 7, 50, 9), (0, 100, 320, 1), (319, 0, 1, 240)])
@pytest.mark.parametrize("color", [0x80FF0000, 0, 0xFFFFFFFF])
def test_clear_stores_the_colour_unblended_inside_the_clip(engine, clip, color):
    engine.clear(0xFF102030)
    engine.set_clip(*clip)
    engine.clear(color)
    x0, y0, w, h = clip
    for x, y in [(x0, y0), (x0 + w - 1, y0 + h - 1), (x0 + w // 2, y0 + h // 2)]:
        assert engine.get_pixel(x, y) == color
    for x, y in [(x0 - 1, y0), (x0 + w, y0), (x0, y0 - 1), (x0, y0 + h)]:
        if 0 <= x < 320 and 0 <= y < 240:
            assert engine.get_pixel(x, y) == 0xFF102030


def test_clear_every_pixel_of_the_framebuffer(closed_engine):
    z = closed_engine
    z.open(37, 23, "odd")
    z.clear(0x80FF0000)
    assert all(z.get_pixel(x, y) == 0x80FF0000 for y in range(23) for x in range(37))
    assert z.get_pixel(37, 0) == 0 and z.get_pixel(0, 23) == 0


def test_before_open_pixels_are_inert(closed_engine):
    z = closed_engine
    z.set_clip(0, 0, 10, 10)
    assert z.get_clip() == (0, 0, 0, 0)
    z.clear_clip()
    assert z.get_clip() == (0, 0, 0, 0)
    z.set_pixel(0, 0, hv.COLOR_WHITE)
    assert z.get_pixel(0, 0) == 0

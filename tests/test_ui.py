"""Widgets without a real keyboard or mouse button: every look that needs at
most a pointer position (moved through SDL on the dummy driver), compared
pixel for pixel with the widget's description drawn by widget_reference.py;
the documented results; the ends of the 32-bit range; bad arguments.
Pressing, dragging and typing are in test_ui_x11.py."""
import pytest

import _holmvane as hv
import sdl_peek
import widget_reference as ref

W, H = 160, 120
BG = 0xFF203040
I32_MIN, I32_MAX = -2**31, 2**31 - 1


class Pair:
    """A widget engine and a reference engine of the same size, both
    cleared to BG; the pointer can be put anywhere over the widget engine."""

    def __init__(self):
        self.ref = hv.Zandrel()
        assert self.ref.open(W, H, "reference") == 0
        self.z = hv.Zandrel()
        assert self.z.open(W, H, "widgets") == 0
        self.window = sdl_peek.newest_window()
        for e in (self.z, self.ref):
            e.clear(BG)

    def point(self, x, y):
        sdl_peek.warp_mouse(self.window, x, y)
        self.z.update()
        assert (self.z.get_mouse_x(), self.z.get_mouse_y()) == (x, y)

    def clip(self, *rect):
        for e in (self.z, self.ref):
            e.set_clip(*rect)

    def same(self):
        got = [self.z.get_pixel(x, y) for y in range(H) for x in range(W)]
        want = [self.ref.get_pixel(x, y) for y in range(H) for x in range(W)]
        if got != want:
            bad = [(i % W, i // W, hex(g), hex(w)) for i, (g, w) in enumerate(zip(got, want)) if g != w]
            pytest.fail("%d pixels differ, first %r" % (len(bad), bad[:5]))


@pytest.fixture
def pair():
    p = Pair()
    p.point(W - 1, H - 1)  # away from every widget below
    return p


OFF = (W - 1, H - 1)

# (pointer, widget call, reference drawing); the pointer is inside the
# widget for the hover looks.
LOOKS = {
    "button": (OFF, lambda z: z.button(10, 20, 100, 30, "OK", 0xFF3366CC),
               lambda r: ref.button(r, 10, 20, 100, 30, "OK", 0xFF3366CC, "normal")),
    "button hover": ((60, 30), lambda z: z.button(10, 20, 100, 30, "OK", 0xFF3366CC),
                     lambda r: ref.button(r, 10, 20, 100, 30, "OK", 0xFF3366CC, "hover")),
    "button light face, two lines": (OFF, lambda z: z.button(5, 5, 90, 40, "Go\nnow", 0xFFC0C0C0),
                                     lambda r: ref.button(r, 5, 5, 90, 40, "Go\nnow", 0xFFC0C0C0, "normal")),
    "button translucent": ((20, 10), lambda z: z.button(0, 0, 60, 24, "Half", 0x80FF8040),
                           lambda r: ref.button(r, 0, 0, 60, 24, "Half", 0x80FF8040, "hover")),
    "button caption wider than the box": (OFF, lambda z: z.button(30, 30, 20, 6, "Too long", 0xFF808080),
                                          lambda r: ref.button(r, 30, 30, 20, 6, "Too long", 0xFF808080, "normal")),
    "button no caption, thin": (OFF, lambda z: [z.button(4, 4, 2, 20, None, 0xFF3366CC),
                                                z.button(10, 4, 1, 1, "", 0xFFFFFFFF)],
                                lambda r: [ref.button(r, 4, 4, 2, 20, None, 0xFF3366CC, "normal"),
                                           ref.button(r, 10, 4, 1, 1, "", 0xFFFFFFFF, "normal")]),
}


@pytest.mark.parametrize("name", list(LOOKS))
def test_looks_match_their_description(pair, name):
    pointer, widget, reference = LOOKS[name]
    pair.point(*pointer)
    widget(pair.z)
    reference(pair.ref)
    pair.same()


def test_a_button_partly_outside_the_clip_rectangle(pair):
    pointer, widget, reference = LOOKS["button translucent"]
    pair.point(*pointer)
    pair.clip(7, 9, 45, 60)
    widget(pair.z)
    reference(pair.ref)
    pair.same()


def test_worked_colours(pair):
    z = pair.z
    z.button(0, 0, 100, 30, "OK", 0xFF3366CC)
    assert z.get_pixel(10, 10) == 0xFF3366CC
    pair.point(50, 70)
    z.button(0, 60, 100, 30, "OK", 0xFF3366CC)
    assert z.get_pixel(10, 70) == 0xFF5781D5
    # The bevel of the face 0xFFB6B6B6.
    z.button(120, 0, 16, 16, None, 0xFFB6B6B6)
    assert [z.get_pixel(128, y) for y in (0, 1, 8, 14, 15)] == [0xFFD6D6D6, 0xFFC6C6C6, 0xFFB6B6B6, 0xFF8E8E8E,
                                                                0xFF666666]
    # Caption contrast: 0xFF808080 takes white text, 0xFFC0C0C0 black text.
    z.clear(BG)
    z.button(0, 0, 16, 16, "I", 0xFF808080)
    z.button(20, 0, 16, 16, "I", 0xFFC0C0C0)
    assert z.get_pixel(6, 4) == 0xFFFFFFFF and z.get_pixel(26, 4) == 0xFF000000


def test_button_bad_input(pair, closed_engine):
    assert closed_engine.button(0, 0, 10, 10, "a", 1) is False
    assert closed_engine.button(x=0, y=0, w=10, h=10, text="a", color=1) is False
    z = pair.z
    for w, h in [(0, 10), (10, 0), (-5, 10), (10, -5), (I32_MIN, I32_MIN)]:
        assert z.button(10, 10, w, h, "a", 0xFFFFFFFF) is False
    for x, y in [(I32_MAX, I32_MAX), (I32_MIN, I32_MIN), (I32_MAX - 20, 5), (I32_MIN, 5)]:
        z.button(x, y, I32_MAX, 40, "Far", 0xFF3366CC)
    pair.same()
    for bad in [(0.5, 0, 10, 10, "a", 1), (0, 0, 10, 10, b"a", 1), (0, 0, 10, 10, "a", -1)]:
        with pytest.raises(TypeError):
            z.button(*bad)

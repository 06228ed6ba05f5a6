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
BLUE = 0xFF3366CC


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
    "toggle off hover": ((20, 20), lambda z: z.toggle_button(10, 10, 80, 24, "Music", False, 0xFF2E7D32),
                         lambda r: ref.toggle_button(r, 10, 10, 80, 24, "Music", False, 0xFF2E7D32, "hover")),
    "toggle on hover": ((20, 20), lambda z: z.toggle_button(10, 10, 80, 24, "Music", True, 0xFF2E7D32),
                        lambda r: ref.toggle_button(r, 10, 10, 80, 24, "Music", True, 0xFF2E7D32, "hover")),
    "toggle on": (OFF, lambda z: z.toggle_button(10, 10, 80, 24, "Music", True, 0x902E7D32),
                  lambda r: ref.toggle_button(r, 10, 10, 80, 24, "Music", True, 0x902E7D32, "normal")),
    "checkbox": (OFF, lambda z: [z.checkbox(4, 4, "Sound", False), z.checkbox(4, 30, "Sound", True),
                                 z.checkbox(4, 60, None, True), z.checkbox(40, 60, "", False)],
                 lambda r: [ref.checkbox(r, 4, 4, "Sound", False, "normal"),
                            ref.checkbox(r, 4, 30, "Sound", True, "normal"),
                            ref.checkbox(r, 4, 60, None, True, "normal"),
                            ref.checkbox(r, 40, 60, "", False, "normal")]),
    "checkbox hover on the caption": ((60, 10), lambda z: z.checkbox(4, 4, "Sound", True),
                                      lambda r: ref.checkbox(r, 4, 4, "Sound", True, "hover")),
    "checkbox two-line caption": ((5, 5), lambda z: z.checkbox(4, 4, "Two\nlines", False),
                                  lambda r: ref.checkbox(r, 4, 4, "Two\nlines", False, "hover")),
    "radio boxes": ((8, 40), lambda z: [z.radio_box(4, 4 + 30 * i, "Item %d" % i, 1, i) for i in range(3)],
                    lambda r: [ref.radio_box(r, 4, 4 + 30 * i, "Item %d" % i, i == 1,
                                             "hover" if i == 1 else "normal") for i in range(3)]),
    "slider": (OFF, lambda z: [z.slider(0, 0, 216, 50, 0, 100), z.slider(10, 30, 100, 100, 100, 0),
                               z.slider(10, 50, 100, -500, 0, 100), z.slider(10, 70, 100, 7, 7, 7),
                               z.slider(30, 90, 10, 3, 0, 10)],
               lambda r: [ref.slider(r, 0, 0, 216, 50, 0, 100, "normal"),
                          ref.slider(r, 10, 30, 100, 100, 100, 0, "normal"),
                          ref.slider(r, 10, 50, 100, -500, 0, 100, "normal"),
                          ref.slider(r, 10, 70, 100, 7, 7, 7, "normal"),
                          ref.slider(r, 30, 90, 10, 3, 0, 10, "normal")]),
    "slider hover, full 32-bit range": ((20, 40), lambda z: z.slider(10, 35, 120, 0, I32_MIN, I32_MAX),
                                        lambda r: ref.slider(r, 10, 35, 120, 0, I32_MIN, I32_MAX, "hover")),
    "knobs": (OFF, lambda z: [z.knob(0, 0, 40, 0, 0, 100), z.knob(50, 0, 40, 50, 0, 100),
                              z.knob(100, 0, 40, 100, 100, 0), z.knob(10, 60, 10, 5, 0, 10),
                              z.knob(40, 60, 50, 250, 0, 100), z.knob(100, 60, 41, -1, I32_MIN, I32_MAX)],
              lambda r: [ref.knob(r, 0, 0, 40, 0, 0, 100, "normal"), ref.knob(r, 50, 0, 40, 50, 0, 100, "normal"),
                         ref.knob(r, 100, 0, 40, 100, 100, 0, "normal"), ref.knob(r, 10, 60, 10, 5, 0, 10, "normal"),
                         ref.knob(r, 40, 60, 50, 250, 0, 100, "normal"),
                         ref.knob(r, 100, 60, 41, -1, I32_MIN, I32_MAX, "normal")]),
    "knob hover": ((20, 20), lambda z: z.knob(0, 0, 40, 30, 0, 100),
                   lambda r: ref.knob(r, 0, 0, 40, 30, 0, 100, "hover")),
    "spinners": ((10, 10), lambda z: [z.spinner(0, 0, 100, 42, 0, 100, 1), z.spinner(0, 40, 40, -7, 0, 9, 0),
                                      z.spinner(0, 80, 150, I32_MIN, I32_MIN, I32_MAX, 5)],
                 lambda r: [ref.spinner(r, 0, 0, 100, 42, "hover"), ref.spinner(r, 0, 40, 40, -7),
                            ref.spinner(r, 0, 80, 150, I32_MIN)]),
    "spinner plus hover": ((90, 50), lambda z: z.spinner(10, 40, 100, 3, 0, 9, 1),
                           lambda r: ref.spinner(r, 10, 40, 100, 3, "normal", "hover")),
    "progress bars": (OFF, lambda z: [z.progress_bar(0, 0, 102, 10, 50, 100, 0xFF3CB371),
                                      z.progress_bar(0, 14, 102, 12, 49, 100, 0xFF3CB371),
                                      z.progress_bar(0, 30, 60, 14, -5, 100, 0xFFFF0000),
                                      z.progress_bar(0, 50, 60, 14, 500, 100, 0x80FF0000),
                                      z.progress_bar(0, 70, 80, 2, 5, 10, 0xFF0000FF),
                                      z.progress_bar(0, 80, 150, 14, I32_MAX, I32_MAX, 0xFFFFD700),
                                      z.progress_bar(0, 100, 150, 14, 3, -4, 0xFFFFD700)],
                      lambda r: [ref.progress_bar(r, 0, 0, 102, 10, 50, 100, 0xFF3CB371),
                                 ref.progress_bar(r, 0, 14, 102, 12, 49, 100, 0xFF3CB371),
                                 ref.progress_bar(r, 0, 30, 60, 14, -5, 100, 0xFFFF0000),
                                 ref.progress_bar(r, 0, 50, 60, 14, 500, 100, 0x80FF0000),
                                 ref.progress_bar(r, 0, 70, 80, 2, 5, 10, 0xFF0000FF),
                                 ref.progress_bar(r, 0, 80, 150, 14, I32_MAX, I32_MAX, 0xFFFFD700),
                                 ref.progress_bar(r, 0, 100, 150, 14, 3, -4, 0xFFFFD700)]),
    "text inputs": ((20, 50), lambda z: [z.text_input(0, 0, 100, "NAME", False),
                                         z.text_input(0, 40, 100, "ABCDEFGHIJKLMNOPQRST", False),
                                         z.text_input(0, 80, 100, None, True)],
                    lambda r: [ref.text_input(r, 0, 0, 100, "NAME", False, False),
                               ref.text_input(r, 0, 40, 100, "ABCDEFGHIJKLMNOPQRST", False, True),
                               ref.text_input(r, 0, 80, 100, "", True, False, caret_at=0)]),
}


@pytest.mark.parametrize("name", list(LOOKS))
def test_looks_match_their_description(pair, name):
    pointer, widget, reference = LOOKS[name]
    pair.point(*pointer)
    widget(pair.z)
    reference(pair.ref)
    pair.same()


@pytest.mark.parametrize("name", ["button translucent", "checkbox", "radio boxes", "knobs", "spinners",
                                  "progress bars", "text inputs", "slider"])
def test_widgets_partly_outside_the_clip_rectangle(pair, name):
    pointer, widget, reference = LOOKS[name]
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
    # The bevel of the face 0xFFB6B6B6: the checkbox box at (120, 0).
    z.checkbox(120, 0, None, False)
    assert [z.get_pixel(128, y) for y in (0, 1, 8, 14, 15)] == [0xFFD6D6D6, 0xFFC6C6C6, 0xFFB6B6B6, 0xFF8E8E8E,
                                                                0xFF666666]
    # Caption contrast: 0xFF808080 takes white text, 0xFFC0C0C0 black text.
    z.clear(BG)
    z.button(0, 0, 16, 16, "I", 0xFF808080)
    z.button(20, 0, 16, 16, "I", 0xFFC0C0C0)
    assert z.get_pixel(6, 4) == 0xFFFFFFFF and z.get_pixel(26, 4) == 0xFF000000


def test_a_press_free_frame_returns_the_state_as_passed(engine):
    z = engine
    assert z.button(0, 0, 50, 20, "A", 0xFF000000) is False
    assert z.checkbox(0, 0, "A", True) == (False, True)
    assert z.checkbox(0, 0, "A", 0) == (False, False)
    assert z.radio_box(0, 0, "A", 7, 2) == (False, 7)
    assert z.toggle_button(0, 0, 50, 20, "A", True, 0xFF000000) == (False, True)
    # Values outside their range come back as they were passed.
    assert z.slider(0, 0, 100, 500, 0, 100) == (False, 500)
    assert z.knob(0, 0, 40, -9, 0, 100) == (False, -9)
    assert z.spinner(0, 0, 100, 1000, 0, 10, 1) == (False, 1000)
    assert z.text_input(0, 0, 100, "Ab", False) == (False, "Ab", False)
    assert z.text_input(0, 0, 100, None, True) == (False, "", True)
    assert z.progress_bar(0, 0, 10, 10, 1, 2, 0xFFFFFFFF) is None


def test_every_parameter_by_keyword(engine):
    z = engine
    assert z.button(x=0, y=0, w=10, h=10, text="a", color=1) is False
    assert z.toggle_button(x=0, y=0, w=10, h=10, text="a", toggled=True, color=1) == (False, True)
    assert z.checkbox(x=0, y=0, text="a", checked=True) == (False, True)
    assert z.radio_box(x=0, y=0, text="a", value=3, index=1) == (False, 3)
    assert z.slider(x=0, y=0, w=50, value=5, min_val=0, max_val=9) == (False, 5)
    assert z.knob(x=0, y=0, size=20, value=5, min_val=0, max_val=9) == (False, 5)
    assert z.spinner(x=0, y=0, w=80, value=5, min_val=0, max_val=9, step=2) == (False, 5)
    assert z.progress_bar(x=0, y=0, w=50, h=8, value=5, max_val=9, color=1) is None
    assert z.text_input(x=0, y=0, w=50, buffer="x", focused=False) == (False, "x", False)


@pytest.mark.parametrize("call", [
    lambda z: z.button(0.5, 0, 10, 10, "a", 1),
    lambda z: z.button(0, 0, 10, 10, b"a", 1),
    lambda z: z.button(0, 0, 10, 10, "a", -1),
    lambda z: z.button(0, 0, 10, 10, "a", 2**32),
    lambda z: z.checkbox(0, 0, "a", "yes"),
    lambda z: z.checkbox(0, 0, "a", [1]),
    lambda z: z.slider(0, 0, 2**31, 0, 0, 1),
    lambda z: z.slider(0, 0, 10, float("nan"), 0, 1),
    lambda z: z.knob(0, 0, 10, float("inf"), 0, 1),
    lambda z: z.spinner(0, 0, 10, 0, 0, 1, 1.0),
    lambda z: z.progress_bar(0, 0, 10, 10, 0, 1, 1.5),
    lambda z: z.text_input(0, 0, 10, 5, False),
    lambda z: z.text_input(0, 0, 10, "\ud800", False),
    lambda z: z.radio_box(0, 0, "a", 0),
    lambda z: z.button(0, 0, 10, 10, "a", 1, colour=2),
])
def test_arguments_that_cannot_be_converted_are_refused(engine, call):
    with pytest.raises(TypeError):
        call(engine)


def test_before_open_widgets_draw_nothing_and_report_nothing(closed_engine):
    z = closed_engine
    assert z.button(0, 0, 10, 10, "a", 1) is False
    assert z.toggle_button(0, 0, 10, 10, None, True, 1) == (False, True)
    assert z.checkbox(0, 0, None, False) == (False, False)
    assert z.radio_box(0, 0, None, 0, 1) == (False, 0)
    assert z.slider(0, 0, 100, 3, 0, 10) == (False, 3)
    assert z.knob(0, 0, 40, 3, 0, 10) == (False, 3)
    assert z.spinner(0, 0, 100, 3, 0, 10, 1) == (False, 3)
    assert z.progress_bar(0, 0, 100, 10, 3, 10, 1) is None
    assert z.text_input(0, 0, 100, "A" * 300, True) == (False, "A" * 255, True)


def test_zero_and_negative_sizes_draw_nothing(pair):
    z = pair.z
    for w, h in [(0, 10), (10, 0), (-5, 10), (10, -5), (I32_MIN, I32_MIN)]:
        assert z.button(10, 10, w, h, "a", 0xFFFFFFFF) is False
        assert z.toggle_button(10, 10, w, h, "a", True, 0xFFFFFFFF) == (False, True)
        assert z.progress_bar(10, 10, w, h, 5, 10, 0xFFFFFFFF) is None
    for size in (0, -1, I32_MIN):
        assert z.slider(10, 10, size, 5, 0, 10) == (False, 5)
        assert z.knob(10, 10, size, 5, 0, 10) == (False, 5)
        assert z.spinner(10, 10, size, 5, 0, 10, 1) == (False, 5)
        assert z.text_input(10, 10, size, "x" * 300, True) == (False, "x" * 255, True)
    pair.same()


@pytest.mark.parametrize("x, y", [(I32_MAX, I32_MAX), (I32_MIN, I32_MIN), (I32_MAX - 20, 5), (I32_MIN, 5)])
def test_widgets_at_the_ends_of_the_coordinate_range_draw_nothing_visible(pair, x, y):
    z, big = pair.z, I32_MAX
    z.button(x, y, big, 40, "Far", 0xFF3366CC)
    z.toggle_button(x, y, big, big, "Far", True, 0xFF3366CC)
    z.checkbox(x, y, "Far", True)
    z.radio_box(x, y, "Far", 0, 0)
    z.slider(x, y, big, I32_MAX, I32_MIN, I32_MAX)
    z.knob(x, y, big, 0, 0, 1)
    z.spinner(x, y, big, I32_MAX, 0, I32_MAX, I32_MAX)
    z.progress_bar(x, y, big, big, I32_MAX, 1, 0xFFFFFFFF)
    assert z.text_input(x, y, big, "Far", True) == (False, "Far", True)
    pair.same()


def test_huge_sizes_and_values_draw_what_is_visible(pair):
    big = I32_MAX
    pair.z.progress_bar(-3, 0, big, 30, big, big, 0xFFFFD700)
    ref.progress_bar(pair.ref, -3, 0, big, 30, big, big, 0xFFFFD700)
    pair.z.slider(0, 34, big, I32_MIN, I32_MIN, I32_MAX)
    ref.slider(pair.ref, 0, 34, big, I32_MIN, I32_MIN, I32_MAX, "normal")
    pair.z.button(-30, 60, big, 20, "Wide", 0xFF3366CC)
    ref.button(pair.ref, -30, 60, big, 20, "Wide", 0xFF3366CC, "normal")
    pair.z.text_input(0, 90, big, "ABC", True)
    ref.text_input(pair.ref, 0, 90, big, "ABC", True, False, caret_at=0)
    pair.z.knob(100, 20, 3000, 7, 0, 9)
    ref.knob(pair.ref, 100, 20, 3000, 7, 0, 9, "normal")
    pair.same()


def test_text_comes_back_cut_at_255_bytes_on_a_whole_character(engine):
    z = engine
    assert z.text_input(0, 0, 50, "A" * 300, False) == (False, "A" * 255, False)
    # 127 two-byte characters fill 254 bytes; the 128th would be cut in half.
    assert z.text_input(0, 0, 50, "é" * 200, False)[1] == "é" * 127
    assert z.text_input(0, 0, 50, "A" + "€" * 100, False)[1] == "A" + "€" * 84
    assert z.text_input(0, 0, 50, "AB" + "😀" * 80, False)[1] == "AB" + "😀" * 63
    assert z.text_input(0, 0, 50, "ab\0cd", False)[1] == "ab"   # a C text ends at its NUL


def test_the_caret_blinks_on_the_frame_count(engine):
    z = engine
    seen = []
    for frame in range(0, 91):
        z.text_input(0, 0, 100, "", True)
        seen.append(z.get_pixel(4, 10) == 0xFFFFFFFF)
        z.update()
    assert seen == [True] * 30 + [False] * 30 + [True] * 30 + [False]
    z.open(320, 240, "again")                       # open starts the count again
    z.text_input(0, 0, 100, "", True)
    assert z.get_pixel(4, 10) == 0xFFFFFFFF


def picture_sprite(z, w, h):
    """A w x h sprite on `z` whose pixels differ, with translucent, invisible
    and colour-key pixels among them (all copied as they are)."""
    sid = z.create_sprite(w, h)
    for y in range(h):
        for x in range(w):
            alpha = (0xFF, 0x80, 0x00, 0xFF)[(x + y) % 4]
            color = hv.COLORKEY_DEFAULT if (x, y) == (1, 1) else (alpha << 24 | (x * 37 % 256) << 16 | (y * 53 % 256) << 8 | 0x40)
            z.set_sprite_pixel(sid, x, y, color)
    return sid


@pytest.mark.parametrize("button, size, pointer, look", [
    ((10, 10, 40, 30), (16, 16), OFF, "normal"),
    ((10, 10, 40, 30), (16, 16), (20, 20), "hover"),
    ((20, 20, 32, 32), (40, 40), OFF, "normal"),        # bigger than the button: corner at (16, 16)
    ((20, 20, 16, 16), (21, 21), OFF, "normal"),        # odd difference -5 halves to -2
    ((20, 20, 16, 17), (21, 8), OFF, "normal"),
    ((-10, -6, 30, 30), (20, 20), OFF, "normal"),       # partly off the framebuffer
])
def test_image_button_looks(pair, button, size, pointer, look):
    pair.point(*pointer)
    ours, theirs = picture_sprite(pair.z, *size), picture_sprite(pair.ref, *size)
    assert pair.z.image_button(*button, ours, 0x903366CC) is False
    ref.image_button(pair.ref, *button, theirs, size, 0x903366CC, look)
    pair.same()


def test_image_button_partly_outside_the_clip(pair):
    ours, theirs = picture_sprite(pair.z, 24, 24), picture_sprite(pair.ref, 24, 24)
    pair.clip(7, 9, 30, 25)
    pair.z.image_button(0, 0, 48, 40, ours, BLUE)
    ref.image_button(pair.ref, 0, 0, 48, 40, theirs, (24, 24), BLUE, "normal")
    pair.same()


def test_image_button_without_a_live_sprite_is_just_the_button(pair, closed_engine):
    z = pair.z
    freed = z.create_sprite(8, 8)
    z.free_sprite(freed)
    for i, sid in enumerate([-1, 999, freed, I32_MIN, I32_MAX]):
        assert z.image_button(4 + 30 * i, 4, 24, 24, sid, BLUE) is False
        ref.image_button(pair.ref, 4 + 30 * i, 4, 24, 24, None, None, BLUE, "normal")
    for w, h in [(0, 5), (5, 0), (-1, -1)]:
        assert z.image_button(4, 40, w, h, 0, BLUE) is False
    pair.same()
    assert closed_engine.image_button(0, 0, 10, 10, 0, BLUE) is False
    assert closed_engine.image_button(x=0, y=0, w=10, h=10, sprite_id=0, color=1) is False
    with pytest.raises(TypeError):
        z.image_button(0, 0, 10, 10, 0.0, BLUE)

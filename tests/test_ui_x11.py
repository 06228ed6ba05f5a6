"""Widgets operated by a real mouse and keyboard: input is injected into a
private X server through XTest and reaches the engine through SDL's x11
driver, as a user's would. Each widget call runs in the frame that saw the
input, so the tests read like a program's main loop."""
import os

import pytest
from PIL import Image, ImageChops

import _holmvane as hv
import widget_panel
import widget_reference as ref
from widget_panel import point, press, release

BLUE = 0xFF3366CC
I32_MIN, I32_MAX = -2**31, 2**31 - 1


@pytest.fixture
def eng(xserver, launch):
    """An engine with a 320x240 window at its own size, with the keyboard
    focus and the pointer over a spot where no widget is drawn."""
    eng = launch(xserver)
    eng.open_window(320, 240, "widgets")
    eng.x.focus(eng.window)
    point(eng, 300, 230)
    return eng


def frame(eng, *calls):
    return eng.calls(("update",), *calls)[1:]


def pixel(eng, x, y):
    return eng.calls(("get_pixel", x, y))[0]


BUTTON = ("button", 10, 20, 100, 30, "OK", BLUE)


def test_a_click_is_a_press_and_a_release_inside(eng):
    point(eng, 50, 30)
    assert frame(eng, BUTTON) == [False]
    assert pixel(eng, 20, 25) == ref.lighten(BLUE, 46)                  # hover
    assert press(eng, BUTTON) == [False]
    assert pixel(eng, 20, 25) == ref.darken(BLUE, 219)                  # pressed
    assert frame(eng, BUTTON) == [False]                                # held
    assert release(eng, BUTTON) == [True]                               # one click, on the release
    assert frame(eng, BUTTON) == [False]


def test_the_pressed_look_matches_its_description(eng):
    point(eng, 50, 30)
    press(eng, BUTTON, ("toggle_button", 10, 60, 100, 30, "T", False, BLUE))
    release(eng)
    point(eng, 50, 70)
    press(eng, ("toggle_button", 10, 60, 100, 30, "T", False, BLUE))
    # Draw the references below the widgets and compare the two areas.
    ref_calls = []

    class Recorder:
        def __getattr__(self, name):
            return lambda *args: ref_calls.append((name,) + args)
    ref.button(Recorder(), 10, 120, 100, 30, "OK", BLUE, "pressed")
    ref.toggle_button(Recorder(), 10, 160, 100, 30, "T", False, BLUE, "pressed")
    eng.calls(*ref_calls)
    top = eng.calls(*[("get_pixel", x, y) for y in range(20, 90) for x in range(10, 110)])
    bottom = eng.calls(*[("get_pixel", x, y) for y in range(120, 190) for x in range(10, 110)])
    assert top == bottom


def test_press_inside_release_outside_clicks_nothing_and_frees_the_press(eng):
    point(eng, 50, 30)
    press(eng, BUTTON)
    point(eng, 200, 200)
    assert frame(eng, BUTTON) == [False]
    assert pixel(eng, 20, 25) == BLUE                                   # normal look away from it
    assert release(eng, BUTTON) == [False]
    # The press is gone: a press outside, moved onto the button, only hovers.
    press(eng, BUTTON)
    point(eng, 50, 30)
    assert frame(eng, BUTTON) == [False]
    assert pixel(eng, 20, 25) == ref.lighten(BLUE, 46)
    assert release(eng, BUTTON) == [False]


def test_a_press_that_started_on_another_widget(eng):
    other = ("button", 150, 20, 100, 30, "Other", BLUE)
    point(eng, 200, 30)
    press(eng, BUTTON, other)
    point(eng, 50, 30)
    assert frame(eng, BUTTON, other) == [False, False]
    assert pixel(eng, 20, 25) == ref.lighten(BLUE, 46)                  # hover, not pressed
    assert release(eng, BUTTON, other) == [False, False]


def test_right_and_middle_buttons_never_click(eng):
    point(eng, 50, 30)
    for number in (2, 3):
        eng.x.button_down(number)
        eng.poll([("is_mouse_down", 1 if number == 3 else 2), BUTTON], lambda r: r[0], what="the press")
        eng.x.button_up(number)
        assert eng.poll([("is_mouse_down", 1 if number == 3 else 2), BUTTON], lambda r: not r[0],
                        what="the release")[1] is False


def test_identity_is_position_size_and_caption(eng):
    point(eng, 50, 30)
    # The same geometry and caption is the same button, whatever its colour.
    press(eng, BUTTON)
    assert release(eng, ("button", 10, 20, 100, 30, "OK", 0xFF000000)) == [True]
    # A button that moves or changes its caption while held loses its press.
    for changed in [("button", 11, 20, 100, 30, "OK", BLUE), ("button", 10, 20, 100, 30, "OK!", BLUE)]:
        press(eng, BUTTON)
        assert release(eng, changed) == [False]


def zero_hash_button():
    """A button whose hash comes out 0, so it uses the fallback id."""
    for w in range(40, 400):
        h3 = ref.SEEDS["button"][0]
        for v in (10, 20, w):
            h3 = ((h3 ^ v) * ref.FNV_PRIME) & 0xFFFFFFFF
        if h3 < 2**31:
            assert ref.widget_id("button", 10, 20, w, h3, None) == 0x42544E31
            return ("button", 10, 20, w, h3, None, BLUE)


def test_a_button_whose_hash_is_zero_still_needs_its_own_press(eng):
    # With 0 as its id, any press that started on no widget would click it.
    b = zero_hash_button()
    point(eng, 5, 5)                         # outside it
    press(eng, b)
    point(eng, 30, 40)
    assert release(eng, b) == [False]
    press(eng, b)
    assert release(eng, b) == [True]


def test_image_button_click_and_pressed_picture(eng):
    sid = eng.create_sprite(8, 8)
    eng.calls(*[("set_sprite_pixel", sid, x, y, 0xFFFF0000 if (x, y) == (0, 0) else 0xFF00FF00)
                for y in range(8) for x in range(8)])
    b = ("image_button", 10, 20, 40, 30, sid, BLUE)
    point(eng, 30, 35)
    assert frame(eng, b) == [False]
    assert pixel(eng, 26, 31) == 0xFFFF0000                             # the corner at (x + 16, y + 11)
    assert press(eng, b) == [False]
    assert pixel(eng, 27, 32) == 0xFFFF0000                             # pressed: one right and down
    assert pixel(eng, 15, 25) == ref.darken(BLUE, 219)
    # Another picture on the same button keeps the press.
    other = eng.create_sprite(4, 4)
    assert release(eng, ("image_button", 10, 20, 40, 30, other, BLUE)) == [True]


def test_toggle_checkbox_and_radio_clicks(eng):
    toggle = ("toggle_button", 10, 20, 100, 30, "Music", False, BLUE)
    point(eng, 50, 30)
    press(eng, toggle)
    assert release(eng, toggle) == [[True, True]]
    assert pixel(eng, 20, 25) == ref.darken(BLUE, 231)                  # drawn on at once
    assert frame(eng, ("toggle_button", 10, 20, 100, 30, "Music", True, BLUE)) == [[False, True]]

    box = ("checkbox", 10, 80, "Sound", False)
    point(eng, 60, 88)                                                  # over the caption
    press(eng, box)
    assert release(eng, box) == [[True, True]]
    assert pixel(eng, 18, 88) == 0xFFBFBFBF                             # still drawn unchecked
    assert frame(eng, ("checkbox", 10, 80, "Sound", True)) == [[False, True]]
    assert pixel(eng, 18, 88) == 0xFF000000

    radios = [("radio_box", 10, 120 + 24 * i, "Item", 1, i) for i in range(3)]
    point(eng, 18, 128 + 48)
    press(eng, *radios)
    assert release(eng, *radios) == [[False, 1], [False, 1], [True, 2]]
    point(eng, 18, 128 + 24)
    press(eng, *radios)
    assert release(eng, *radios) == [[False, 1], [False, 1], [False, 1]]


def test_slider_follows_the_drag_clamped_and_keeps_it_outside(eng):
    def s(value, lo=0, hi=100):
        return ("slider", 0, 100, 216, value, lo, hi)
    point(eng, 108, 108)
    assert press(eng, s(0)) == [[True, 50]]                            # the press jumps there
    assert frame(eng, s(50)) == [[False, 50]]
    values = []
    for x in (4, 58, 158, 300):
        point(eng, x, 108 if x < 216 else 200)                          # the last one off the widget
        values.append(frame(eng, s(values[-1][1] if values else 50))[0])
    assert values == [[True, 0], [True, 25], [True, 75], [True, 100]]
    point(eng, 108, 230)                                                 # below it, half way
    assert frame(eng, s(100)) == [[True, 50]]
    assert release(eng, s(50)) == [[False, 50]]
    point(eng, 10, 108)
    assert frame(eng, s(50)) == [[False, 50]]                           # no longer dragged
    # The whole 32-bit range, reversed: the middle is -1.
    point(eng, 108, 108)
    assert press(eng, s(0, I32_MAX, I32_MIN)) == [[True, -1]]
    point(eng, 0, 108)
    assert frame(eng, s(-1, I32_MAX, I32_MIN)) == [[True, I32_MIN]]
    point(eng, 319, 108)
    assert frame(eng, s(I32_MIN, I32_MAX, I32_MIN)) == [[True, I32_MAX]]
    release(eng)


def test_knob_drag_is_vertical(eng):
    def k(value, lo=0, hi=100):
        return ("knob", 100, 60, 40, value, lo, hi)
    point(eng, 120, 80)                                                  # the centre
    assert press(eng, k(0)) == [[True, 50]]
    results = []
    for x, y in [(10, 80), (120, 40), (120, 10), (120, 120), (300, 239)]:
        point(eng, x, y)
        results.append(frame(eng, k(50))[0])
    assert results == [[False, 50], [True, 100], [True, 100], [True, 0], [True, 0]]
    release(eng)
    point(eng, 120, 80)
    assert press(eng, k(0, I32_MIN, I32_MAX)) == [[True, -1]]
    release(eng)


def spin(value, lo=0, hi=10, step=1):
    return ("spinner", 10, 20, 100, value, lo, hi, step)


MINUS, PLUS = (22, 32), (22 + 24 + 52, 32)


@pytest.mark.parametrize("where, value, lo, hi, step, expected", [
    (PLUS, 3, 0, 10, 1, [True, 4]),
    (MINUS, 3, 0, 10, 2, [True, 1]),
    (PLUS, 3, 0, 10, 0, [True, 4]),              # step 0 steps by 1
    (PLUS, 3, 0, 10, -5, [True, 4]),
    (PLUS, 10, 0, 10, 1, [False, 10]),           # at hi
    (MINUS, 0, 10, 0, 1, [False, 0]),            # at lo, range reversed
    (MINUS, 50, 0, 10, 3, [True, 47]),           # above hi: one step down
    (MINUS, -50, 0, 10, 3, [True, 0]),           # below lo: to lo at once
    (PLUS, I32_MAX, I32_MIN, I32_MAX, 1, [False, I32_MAX]),
    (MINUS, I32_MIN, I32_MIN, I32_MAX, I32_MAX, [False, I32_MIN]),
    (PLUS, I32_MAX - 1, I32_MIN, I32_MAX, I32_MAX, [True, I32_MAX]),
    (MINUS, I32_MIN + 1, I32_MIN, I32_MAX, I32_MAX, [True, I32_MIN]),
])
def test_spinner_clicks(eng, where, value, lo, hi, step, expected):
    call = spin(value, lo, hi, step)
    point(eng, *where)
    assert press(eng, call) == [[False, value]]
    assert release(eng, call) == [expected]


def typed(eng, keysym, code, call):
    """Presses a key; `call` runs in the frame that sees it."""
    eng.x.key_down(keysym)
    result = eng.poll([("is_key_down", code), call], lambda r: r[0], what=keysym + " down")[1]
    eng.x.key_up(keysym)
    eng.poll([("is_key_down", code)], lambda r: not r[0], what=keysym + " up")
    return result


def field(text, focused=True):
    return ("text_input", 10, 20, 200, text, focused)


def test_text_input_focus_typing_and_blur(eng):
    # Keys pressed while no input has the keyboard are not taken.
    assert typed(eng, "a", hv.KEY_A, field("", False)) == [False, "", False]
    point(eng, 50, 30)
    assert press(eng, field("", False)) == [[False, "", True]]
    release(eng, field("", True))
    before = ""
    for keysym, code, want in [("a", hv.KEY_A, "A"), ("b", hv.KEY_B, "AB"), ("7", hv.KEY_7, "AB7"),
                               ("space", hv.KEY_SPACE, "AB7 "), ("Return", hv.KEY_ENTER, "AB7 "),
                               ("Left", hv.KEY_LEFT, "AB7 "), ("F1", hv.KEY_F1, "AB7 "),
                               ("BackSpace", hv.KEY_BACK, "AB7"), ("z", hv.KEY_Z, "AB7Z")]:
        assert typed(eng, keysym, code, field(before)) == [want != before, want, True], keysym
        before = want
    # Shift changes nothing: letters are always upper case.
    eng.x.key_down("Shift_L")
    assert typed(eng, "q", hv.KEY_Q, field(before))[1] == "AB7ZQ"
    eng.x.key_up("Shift_L")
    # A held key enters its character once.
    eng.x.key_down("x")
    assert eng.poll([("is_key_down", hv.KEY_X), field("AB7ZQ")], lambda r: r[0])[1] == [True, "AB7ZQX", True]
    assert frame(eng, field("AB7ZQX")) == [[False, "AB7ZQX", True]]
    eng.x.key_up("x")
    # A press elsewhere takes the keyboard away; a key going down in the same
    # frame is ignored.
    point(eng, 300, 230)
    eng.x.key_down("c")
    eng.x.button_down(1)
    assert eng.poll([("is_mouse_down", 0), field("AB7ZQX")], lambda r: r[0])[1] == [False, "AB7ZQX", False]
    eng.x.key_up("c")
    release(eng)
    assert typed(eng, "d", hv.KEY_D, field("AB7ZQX", True)) == [False, "AB7ZQX", True]


def test_text_input_limit_and_whole_characters(eng):
    point(eng, 50, 30)
    long = "é" * 127                                       # 254 bytes
    press(eng, field(long, False))
    release(eng)
    assert typed(eng, "a", hv.KEY_A, field(long)) == [True, long + "A", True]
    assert typed(eng, "b", hv.KEY_B, field(long + "A")) == [False, long + "A", True]   # 255 bytes: full
    assert typed(eng, "BackSpace", hv.KEY_BACK, field(long + "A")) == [True, long, True]
    # Backspace takes a whole two-byte character.
    assert typed(eng, "BackSpace", hv.KEY_BACK, field(long)) == [True, "é" * 126, True]
    assert typed(eng, "BackSpace", hv.KEY_BACK, field("")) == [False, "", True]


def test_the_caret_stays_inside_a_field_its_text_overflows(eng):
    long = ("text_input", 10, 20, 100, "ABCDEFGHIJKLMNOPQRST", False)
    point(eng, 50, 30)
    press(eng, long)
    release(eng)
    focused = ("text_input", 10, 20, 100, "ABCDEFGHIJKLMNOPQRST", True)
    looks = set()
    for _ in range(80):
        eng.calls(("update",), focused)
        looks.add(pixel(eng, 108, 28))              # x + 98: the caret's last place inside
    assert looks == {0xFFFFFFFF, 0xFF242C44}          # shown and hidden in turn


def test_clicking_a_second_input_moves_the_keyboard(eng):
    first, second = ("text_input", 10, 20, 120, "ONE", True), ("text_input", 10, 60, 120, "TWO", False)
    point(eng, 30, 30)
    press(eng, ("text_input", 10, 20, 120, "ONE", False))
    release(eng)
    point(eng, 30, 70)
    assert press(eng, first, second) == [[False, "ONE", False], [False, "TWO", True]]
    release(eng)
    assert typed(eng, "k", hv.KEY_K, ("text_input", 10, 60, 120, "TWO", True)) == [True, "TWOK", True]


def test_open_drops_the_press_and_the_keyboard(eng):
    point(eng, 50, 30)
    press(eng, field("", False))            # the field takes the keyboard
    release(eng)
    press(eng, BUTTON)                      # the button owns a press it never sees released
    release(eng)
    eng.open_window(320, 240, "again")
    eng.x.focus(eng.window)
    point(eng, 300, 230)
    press(eng)
    point(eng, 50, 30)
    assert release(eng, BUTTON) == [False]
    assert typed(eng, "a", hv.KEY_A, field("", True)) == [False, "", True]


def test_the_panel_matches_the_golden_picture(eng, tmp_path):
    eng.open_window(*widget_panel.SIZE, "panel")
    eng.x.focus(eng.window)
    widget_panel.draw_panel(eng)
    got = widget_panel.picture(eng, str(tmp_path / "panel.bmp"))
    with Image.open(widget_panel.GOLDEN) as golden:
        want = golden.convert("RGB")
    diff = ImageChops.difference(got, want).getbbox()
    if diff:
        got.save(str(tmp_path / "panel.png"))
    assert diff is None, "the panel differs from %s inside %r (see %s)" % (widget_panel.GOLDEN, diff, tmp_path)


def test_the_showcase_settings_scene_keeps_the_name_in_the_save_file(eng, tmp_path):
    import sys
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
    try:
        import showcase_settings as scene
    finally:
        sys.path.pop(0)
    save = str(tmp_path / "settings.sav")
    scene.SETTINGS.__init__()
    scene.SETTINGS.name = ""
    scene.SAVE_PATH[0] = save

    def run_until(cond, what):
        for _ in range(300):
            eng.update()
            scene.draw_settings_scene(eng, 0.0)
            if cond():
                return
        raise AssertionError("the scene never showed " + what)

    def click(x, y, until, what):
        point(eng, x, y)
        eng.x.button_down(1)
        run_until(lambda: eng.is_mouse_down(0), "the press")
        eng.x.button_up(1)
        run_until(until, what)

    click(100, 30, lambda: scene.SETTINGS.typing, "the name field focused")
    for keysym, want in [("z", "Z"), ("o", "ZO"), ("e", "ZOE")]:
        eng.x.key_down(keysym)
        run_until(lambda: scene.SETTINGS.name == want, want)
        eng.x.key_up(keysym)
    point(eng, 60, 58)                                      # the speed slider's left end
    eng.x.button_down(1)
    run_until(lambda: scene.SETTINGS.speed == 0, "the speed dragged to 0")
    assert not scene.SETTINGS.typing                        # the press outside took the keyboard away
    point(eng, 300, 60)
    run_until(lambda: scene.SETTINGS.speed == 300, "the speed dragged to 300")
    eng.x.button_up(1)
    run_until(lambda: not eng.is_mouse_down(0), "the release")
    click(90, 190, lambda: scene.SETTINGS.saved_frames > 0, "Saved")
    assert hv.load_string(save, "player_name", "") == "ZOE"
    assert hv.load_int(save, "speed", 0) == 300

"""Keyboard and mouse on a real X server: input is injected into the server
through XTest and reaches the engine through SDL's x11 driver at the next
`update`, exactly as a user's keyboard and mouse do."""
import time

import pytest

import _holmvane as hv

ALL_CODES = range(512)


@pytest.fixture
def eng(xserver, launch):
    """An engine with a 320x240 window at its own size that has the
    keyboard focus and the pointer over it."""
    eng = launch(xserver)
    eng.open_window(320, 240, "input")
    eng.x.focus(eng.window)
    eng.x.move(eng.window, 10, 10)
    eng.poll([("get_mouse_x",), ("get_mouse_y",)], lambda r: r == [10, 10], what="the pointer")
    return eng


def codes_down(eng):
    """Every key code that reads as down in the current snapshot."""
    down = eng.calls(*[("is_key_down", k) for k in ALL_CODES])
    return [k for k, d in zip(ALL_CODES, down) if d]


def key_state(code):
    return [("is_key_down", code), ("is_key_pressed", code), ("is_key_released", code)]


def drain(eng):
    """Returns once the engine has seen every event injected so far: the
    pointer is moved and, events being delivered in order, once the engine
    sees it there it has seen everything sent before."""
    eng.x.move(eng.window, 20, 20)
    eng.poll([("get_mouse_x",), ("get_mouse_y",)], lambda r: r == [20, 20], what="the pointer")
    eng.x.move(eng.window, 10, 10)
    eng.poll([("get_mouse_x",), ("get_mouse_y",)], lambda r: r == [10, 10], what="the pointer")


# (X keysym, engine key code)
KEYS = [
    ("a", hv.KEY_A), ("z", hv.KEY_Z), ("0", hv.KEY_0), ("1", hv.KEY_1), ("9", hv.KEY_9),
    ("Return", hv.KEY_ENTER), ("KP_Enter", hv.KEY_ENTER), ("Escape", hv.KEY_ESCAPE),
    ("BackSpace", hv.KEY_BACK), ("Tab", hv.KEY_TAB), ("space", hv.KEY_SPACE),
    ("Shift_L", hv.KEY_SHIFT), ("Shift_R", hv.KEY_SHIFT),
    ("Control_L", hv.KEY_CONTROL), ("Control_R", hv.KEY_CONTROL),
    ("KP_Subtract", hv.KEY_SUBTRACT), ("KP_Add", hv.KEY_ADD),
    ("F1", hv.KEY_F1), ("F5", hv.KEY_F5), ("F12", hv.KEY_F12),
    ("Left", hv.KEY_LEFT), ("Up", hv.KEY_UP), ("Right", hv.KEY_RIGHT), ("Down", hv.KEY_DOWN),
]


@pytest.mark.parametrize("keysym, code", KEYS)
def test_a_key_is_pressed_held_and_released_over_consecutive_updates(eng, keysym, code):
    x = eng.x
    x.key_down(keysym)
    # the first update that sees the key down reports the press edge
    assert eng.poll(key_state(code), lambda r: r[0], what=keysym + " down") == [True, True, False]
    assert codes_down(eng) == [code]
    for _ in range(2):                                   # held: down without edges
        assert eng.calls(("update",), *key_state(code))[1:] == [True, False, False]
    x.key_up(keysym)
    assert eng.poll(key_state(code), lambda r: not r[0], what=keysym + " up") == [False, False, True]
    assert eng.calls(("update",), *key_state(code))[1:] == [False, False, False]
    assert codes_down(eng) == []


def test_a_key_held_for_a_second_is_pressed_only_once(eng):
    # The server repeats a held key after a moment; the repeats are no
    # new presses and no releases.
    x = eng.x
    x.key_down("Right")
    eng.poll(key_state(hv.KEY_RIGHT), lambda r: r[0], what="Right down")
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        assert eng.calls(("update",), ("wait_frame", 60), *key_state(hv.KEY_RIGHT))[2:] == [True, False, False]
    x.key_up("Right")
    assert eng.poll(key_state(hv.KEY_RIGHT), lambda r: not r[0], what="Right up") == [False, False, True]


@pytest.mark.parametrize("first, second, code", [
    ("Shift_L", "Shift_R", hv.KEY_SHIFT),
    ("Control_R", "Control_L", hv.KEY_CONTROL),
    ("Return", "KP_Enter", hv.KEY_ENTER),
])
def test_two_keys_with_one_code_read_as_down_while_either_is_held(eng, first, second, code):
    x = eng.x
    x.key_down(first)
    eng.poll(key_state(code), lambda r: r[0], what=first + " down")
    x.key_down(second)
    x.key_up(first)
    drain(eng)
    assert eng.calls(*key_state(code)) == [True, False, False]
    x.key_down(first)
    x.key_up(second)
    drain(eng)
    assert eng.calls(*key_state(code)) == [True, False, False]
    x.key_up(first)
    assert eng.poll(key_state(code), lambda r: not r[0], what="both up") == [False, False, True]


def test_unmapped_keys_and_a_tap_between_updates_read_as_nothing(eng):
    x = eng.x
    held = ["Alt_L", "Alt_R", "Delete", "Insert", "Home", "End", "Prior", "Next", "minus", "equal",
            "KP_1", "KP_Multiply", "KP_Divide", "Super_L", "comma"]
    for keysym in held:
        x.key_down(keysym)
    drain(eng)
    assert codes_down(eng) == []
    for keysym in held:
        x.key_up(keysym)
    # A key pressed and released between two updates is never seen.
    x.tap("a")
    drain(eng)
    assert eng.calls(*key_state(hv.KEY_A)) == [False, False, False]


# (window size, aspect locked, [(pointer in the window, expected framebuffer position), ...])
POINTER = [
    ((320, 240), False, [((0, 0), (0, 0)), ((319, 239), (319, 239)), ((123, 45), (123, 45)),
                         ((399, 99), (319, 99))]),  # leaving the window: its nearest edge
    ((640, 480), False, [((639, 479), (319, 239)), ((1, 1), (0, 0)), ((321, 101), (160, 50))]),
    ((1000, 600), True, [((50, 300), (0, 120)), ((950, 10), (319, 4)), ((500, 300), (160, 120)),
                         ((100, 0), (0, 0)), ((899, 599), (319, 239))]),
    ((640, 600), True, [((320, 30), (160, 0)), ((320, 590), (160, 239)), ((320, 300), (160, 120))]),
]


@pytest.mark.parametrize("window, locked, cases", POINTER)
def test_the_pointer_is_mapped_to_framebuffer_pixels(xserver, launch, window, locked, cases):
    eng = launch(xserver)
    win = eng.open_window(320, 240)
    eng.aspect_lock(locked)
    eng.win_resize(*window)
    eng.poll([], lambda r: eng.x.size(win) == window, what="the window size")
    for pointer, expected in cases:
        eng.x.move(win, *pointer)
        eng.poll([("get_mouse_x",), ("get_mouse_y",)], lambda r: tuple(r) == expected,
                 what="pointer at %r to read %r" % (pointer, expected))


BUTTON_QUERIES = [(q, b) for b in range(3) for q in ("is_mouse_down", "is_mouse_pressed", "is_mouse_released")]
IDLE = [[False, False, False]] * 3


def by_button(results):
    """[down, pressed, released] for left, right and middle."""
    return [results[i:i + 3] for i in (0, 3, 6)]


@pytest.mark.parametrize("x_button, index", [(1, hv.MOUSE_LEFT), (3, hv.MOUSE_RIGHT), (2, hv.MOUSE_MIDDLE)])
def test_mouse_buttons_have_pressed_and_released_edges(eng, x_button, index):
    def only(state):
        return [state if i == index else [False, False, False] for i in range(3)]
    eng.x.button_down(x_button)
    r = eng.poll(BUTTON_QUERIES, lambda r: r[3 * index], what="the button down")
    assert by_button(r) == only([True, True, False])
    assert by_button(eng.calls(("update",), *BUTTON_QUERIES)[1:]) == only([True, False, False])
    eng.x.button_up(x_button)
    r = eng.poll(BUTTON_QUERIES, lambda r: not r[3 * index], what="the button up")
    assert by_button(r) == only([False, False, True])
    assert by_button(eng.calls(("update",), *BUTTON_QUERIES)[1:]) == IDLE


def test_the_wheel_gives_120_per_notch_for_one_update(eng):
    for _ in range(2):
        eng.x.click(4)                                   # two notches up
    assert eng.poll([("get_mouse_wheel_delta",)], lambda r: r[0] != 0, what="the wheel") == [240]
    assert eng.calls(("update",), ("get_mouse_wheel_delta",))[1] == 0
    eng.x.click(5)                                       # one notch down
    assert eng.poll([("get_mouse_wheel_delta",)], lambda r: r[0] != 0, what="the wheel") == [-120]
    assert eng.calls(("update",), ("get_mouse_wheel_delta",))[1] == 0
    # the wheel buttons are no mouse buttons
    assert by_button(eng.calls(*BUTTON_QUERIES)) == IDLE

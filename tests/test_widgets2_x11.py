"""Lists, menus, tabs, collapsible headers and the colour picker used with a
real mouse: the pointer, the left button and the wheel are injected into a
private X server through XTest and reach the engine through SDL's x11
driver, as a user's mouse does. The widget is called once every frame, its
state carried from frame to frame as a program carries it."""
import time

import pytest

BG = 0xFF101418
BORDER = 0xFF545E78
FRUIT = ["Apple", "Banana", "Cherry"]


@pytest.fixture
def eng(xserver, launch):
    """An engine with a 320x240 window at its own size, the pointer over it."""
    eng = launch(xserver)
    eng.open_window(320, 240, "widgets")
    eng.x.focus(eng.window)
    return eng


class Frames:
    """Runs frames of one widget: update, clear, the widget call, then the
    queries. `call(state)` gives the widget call for the carried state and
    `step(state, result)` the state the program keeps from its result."""

    def __init__(self, eng, call, step, state, queries=()):
        self.eng, self.call, self.step, self.state, self.queries = eng, call, step, state, list(queries)

    def until(self, done, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        while True:
            r = self.eng.calls(("update",), ("clear", BG), self.call(self.state), ("get_mouse_x",), ("get_mouse_y",),
                               ("is_mouse_pressed", 0), ("is_mouse_released", 0), ("get_mouse_wheel_delta",),
                               *self.queries)
            frame = dict(result=r[2], mouse=(r[3], r[4]), pressed=r[5], released=r[6], wheel=r[7], queries=r[8:])
            self.state = self.step(self.state, r[2])
            if done(frame):
                return frame
            if time.monotonic() >= deadline:
                raise AssertionError("timed out waiting for %s; last frame %r" % (what, frame))

    def point(self, x, y):
        """Moves the pointer to (x, y) and runs frames until the engine sees it there."""
        self.eng.x.move(self.eng.window, x, y)
        return self.until(lambda f: f["mouse"] == (x, y), "the pointer at %r" % ((x, y),))

    def press(self):
        """Presses the left button; returns the frame that saw the press."""
        self.eng.x.button_down(1)
        return self.until(lambda f: f["pressed"], "the press")

    def release(self):
        """Releases the left button; returns the frame that saw the release."""
        self.eng.x.button_up(1)
        return self.until(lambda f: f["released"], "the release")

    def click(self, x, y):
        self.point(x, y)
        at_press = self.press()
        return at_press, self.release()

    def wheel(self, button):
        """One notch of the real wheel (X button 4 up, 5 down); returns the frame that saw it."""
        self.eng.x.click(button)
        return self.until(lambda f: f["wheel"] != 0, "the wheel")


def test_dropdown_opens_picks_an_item_and_closes_on_a_click_outside(eng):
    # A button drawn under where the list opens gets the same click: the
    # list does not take the input from what lies beneath it.
    f = Frames(eng, lambda s: ("dropdown", 20, 20, 120, FRUIT, s[0], s[1]), lambda s, r: (r[1], r[2]), (0, False),
               queries=[("button", 20, 80, 120, 20, "Under", 0xFF3366CC)])
    at_press, at_release = f.click(40, 30)                       # the header: opens on the release
    assert at_press["result"] == [False, 0, False] and at_release["result"] == [False, 0, True]
    at_press, at_release = f.click(60, 20 + 25 + 2 * 18 + 9)     # the third item: picked on the release
    assert at_press["result"] == [False, 0, True] and at_release["result"] == [True, 2, False]
    assert at_release["queries"] == [True]
    f.click(40, 30)
    assert f.state == (2, True)
    at_press, at_release = f.click(250, 200)                     # anywhere else: closes, picks nothing
    assert at_release["result"] == [False, 2, False]
    f.click(40, 30)
    at_press, at_release = f.click(40, 30)                       # the header again: closes
    assert at_release["result"] == [False, 2, False]


def test_dropdown_item_picked_by_a_press_that_began_elsewhere(eng):
    f = Frames(eng, lambda s: ("dropdown", 20, 20, 120, FRUIT, s[0], s[1]), lambda s, r: (r[1], r[2]), (2, True))
    f.point(250, 200)
    f.press()
    f.point(60, 20 + 25 + 18 + 9)
    assert f.release()["result"] == [True, 1, False]


def test_list_box_scrolls_with_the_real_wheel_and_selects_on_the_press(eng):
    items = ["Item %d" % i for i in range(10)]
    f = Frames(eng, lambda s: ("list_box", 10, 10, 150, 100, items, s[0], s[1]), lambda s, r: (r[1], r[2]), (-1, 0),
               queries=[("get_pixel", 50, 10 + 20 * 1 + 10), ("get_pixel", 50, 10 + 20 * 3 + 10)])
    f.point(50, 50)
    assert f.wheel(5)["result"] == [False, -1, 3]
    assert f.wheel(5)["result"] == [False, -1, 5]                # clamped to 10 - 5 rows
    assert f.wheel(4)["result"] == [False, -1, 2]
    f.point(50, 10 + 20 * 3 + 10)                                # the fourth row shown: item 5
    at_press = f.press()
    assert at_press["result"] == [True, 5, 2]
    # the press frame draws the pressed row in its hover colour; the next one selected
    assert at_press["queries"][1] == 0xFF30384E
    assert f.release()["queries"][1] == 0xFF3C508C
    f.point(50, 10 + 20 * 1 + 10)                                # item 3, above the selected one
    at_press = f.press()
    assert at_press["result"] == [True, 3, 2]
    assert at_press["queries"] == [0xFF30384E, 0xFF202430]       # item 5, drawn after it, no longer selected
    f.release()
    at_press = f.press()                                         # a press on the selected row
    assert at_press["result"] == [False, 3, 2]


def test_menu_item_chosen_on_the_press_and_a_press_outside_closes_it(eng):
    f = Frames(eng, lambda s: ("menu", 100, 50, ["Cut", "Copy", "Paste"], s), lambda s, r: r[1], True)
    f.point(120, 50 + 4 + 22 + 10)
    assert f.press()["result"] == [1, False]
    f.release()
    f.state = True
    f.point(120, 51)                                             # the top margin: nothing
    assert f.press()["result"] == [-1, True]
    f.release()
    f.point(20, 20)
    assert f.press()["result"] == [-1, False]


def test_tab_bar_selects_the_clicked_tab(eng):
    tabs = ["One", "Two", "Three"]
    f = Frames(eng, lambda s: ("tab_bar", 10, 10, 300, tabs, s), lambda s, r: r[1], 0,
               queries=[("get_pixel", 20, 11), ("get_pixel", 120, 11)])
    at_press, at_release = f.click(150, 20)
    assert at_press["result"] == [False, 0] and at_release["result"] == [True, 1]
    # the click frame still shows the old selection, the clicked tab in its hover look
    assert at_release["queries"] == [0xFF5A8CDC, 0xFF3A4460]
    assert f.until(lambda fr: True, "a frame")["queries"][1] == 0xFF5A8CDC
    at_press, at_release = f.click(150, 20)                      # the selected tab: no change
    assert at_release["result"] == [False, 1]


def test_tab_panel_click_left_of_the_selection_highlights_no_tab_that_frame(eng):
    tabs = ["One", "Two", "Three"]
    accents = [("get_pixel", 10 + 100 * i + 50, 11) for i in range(3)]
    f = Frames(eng, lambda s: ("tab_panel", 10, 10, 300, 200, tabs, s), lambda s, r: r[0], 2,
               queries=accents + [("get_pixel", 10 + 50, 36), ("get_pixel", 10 + 250, 36)])
    at_press, at_release = f.click(40, 20)
    assert at_press["result"] == [2, 14, 40, 292, 166]
    assert at_release["result"] == [0, 14, 40, 292, 166]
    # tab 0 was drawn before the click moved the selection, tabs 1 and 2 after it
    assert at_release["queries"][:3] == [0xFF3A4460, 0xFF262C3E, 0xFF262C3E]
    assert at_release["queries"][3:] == [0xFF303A52, BORDER]      # the opening is under the new selection
    assert f.until(lambda fr: True, "a frame")["queries"][0] == 0xFF5A8CDC


def test_collapsible_header_toggles_on_the_click_and_looks_pressed_while_held(eng):
    f = Frames(eng, lambda s: ("collapsible", 10, 10, 200, "Section", s), lambda s, r: r[1], False,
               queries=[("get_pixel", 100, 20), ("get_pixel", 25, 18)])
    f.point(100, 20)
    at_press = f.press()
    assert at_press["result"] == [False, False] and at_press["queries"][0] == 0xFF3C4353
    at_release = f.release()
    assert at_release["result"] == [True, True]
    assert at_release["queries"][1] != 0xFFFFFFFF                # the click frame still points right
    assert f.until(lambda fr: True, "a frame")["queries"] == [0xFF42495B, 0xFFFFFFFF]
    at_press, at_release = f.click(100, 20)
    assert at_release["result"] == [True, False]


def test_collapsible_press_moved_off_before_the_release_does_not_toggle(eng):
    f = Frames(eng, lambda s: ("collapsible", 10, 10, 200, "Section", s), lambda s, r: r[1], False)
    f.point(100, 20)
    f.press()
    f.point(100, 100)
    assert f.release()["result"] == [False, False]


def test_color_picker_swatch_chosen_on_the_press(eng):
    colors = [0xFF000000 | (i * 0x151515) for i in range(12)]
    sx = lambda i: 10 + 2 + 20 * (i % 8)
    f = Frames(eng, lambda s: ("color_picker", 10, 10, colors, s), lambda s, r: r[1], 3,
               queries=[("get_pixel", sx(3) - 1, 11), ("get_pixel", sx(5), 12), ("get_pixel", sx(5) - 1, 11)])
    f.point(sx(5) + 9, 12 + 9)
    at_press = f.press()
    assert at_press["result"] == [True, 5]
    # the press frame: selection frame on 3, hover frame on 5 (inside it)
    assert at_press["queries"] == [0xFFFFFFFF, 0xFFFFFFFF, 0xFF202430]
    released = f.release()
    assert released["result"] == [False, 5] and released["queries"][2] == 0xFFFFFFFF
    assert f.press()["result"] == [False, 5]                      # the selected swatch: no change

"""Message boxes on a real X server. The engine process blocks in
`show_message`; the test, a separate process, waits for the box to appear
and dismisses it with real key presses and clicks (or through the window
manager). A box that never appears or never goes away fails the test at a
deadline instead of hanging the suite."""
import pytest

import _holmvane as hv
from xserver import wait_for

BORDER = (140, 135, 129)   # button frames and label text in SDL's own colour scheme
LABEL = (209, 207, 205)


def show(eng, *args):
    """Starts show_message(*args) in the engine; it answers when the box is
    dismissed (see answer)."""
    eng.send(["call", [["show_message", list(args)]]])


def answer(eng):
    return eng.receive(timeout=15)["ok"][0]


def wait_box(eng, title, game_window=None):
    exclude = [game_window] if game_window else []
    return eng.x.find_titled(title, exclude=exclude, timeout=15)


def press(eng, box, keysym):
    eng.x.focus(box)
    eng.x.tap(keysym)


def box_buttons(eng, box):
    """Waits until the box is drawn and returns {label width: centre} of its
    buttons, found by their frames; "Yes" has the wider label."""
    def probe():
        img = eng.x.image(box)
        px = img.load()
        w, h = img.size
        columns = sorted({x for y in range(h) for x in range(w) if px[x, y] == BORDER})
        runs, start = [], None
        for i, x in enumerate(columns):
            if start is None:
                start = x
            if i + 1 == len(columns) or columns[i + 1] != x + 1:
                runs.append((start, x))
                start = None
        found = {}
        for x0, x1 in runs:
            rows = [y for y in range(h) if px[x0, y] == BORDER]
            if not rows:
                continue
            y0, y1 = rows[0], rows[-1]
            label = [x for x in range(x0, x1 + 1) for y in range(y0, y1 + 1) if px[x, y] == LABEL]
            if label:
                found[max(label) - min(label)] = ((x0 + x1) // 2, (y0 + y1) // 2)
        return found if len(found) == 2 else None
    return wait_for(probe, 15, "the box to show two buttons")


def click(eng, box, label):
    buttons = box_buttons(eng, box)
    widths = sorted(buttons)
    x, y = buttons[widths[1] if label == "Yes" else widths[0]]
    eng.x.move(box, x, y)
    eng.x.click(1)


# (open a window titled, title argument, buttons, key pressed, title of the box)
OK_BOXES = [
    (None, None, hv.MESSAGEBOX_OK, "Return", "Zandrel"),
    (None, "", 0, "Escape", "Zandrel"),
    (None, "Before", 0, "Return", "Before"),
    ("My game", None, hv.MESSAGEBOX_OK, "Return", "My game"),
    ("My game", "Notice", 7, "Escape", "Notice"),    # unknown button sets give an OK box
    ("", None, 0, "Return", "Zandrel"),
]


@pytest.mark.parametrize("window_title, title, buttons, key, box_title", OK_BOXES)
def test_an_ok_box_returns_1(xserver, launch, window_title, title, buttons, key, box_title):
    eng = launch(xserver)
    game = eng.open_window(320, 240, window_title) if window_title is not None else None
    show(eng, "Something happened.", title, buttons)
    box = wait_box(eng, box_title, game)
    press(eng, box, key)
    assert answer(eng) == hv.MESSAGEBOX_RESULT_OK
    if game is None:
        # The box left SDL as it found it: a window opens normally afterwards.
        eng.open_window(320, 240, "after")
        eng.settle()
        assert not eng.is_closed()


@pytest.mark.parametrize("how, what, result", [
    (press, "Return", hv.MESSAGEBOX_RESULT_YES),
    (press, "Escape", hv.MESSAGEBOX_RESULT_NO),
    (click, "Yes", hv.MESSAGEBOX_RESULT_YES),
    (click, "No", hv.MESSAGEBOX_RESULT_NO),
])
def test_a_yes_no_box_returns_the_choice(xserver, launch, how, what, result):
    eng = launch(xserver)
    game = eng.open_window(320, 240, "Quiz")
    show(eng, "Continue?", "Question", hv.MESSAGEBOX_YESNO)
    box = wait_box(eng, "Question", game)
    how(eng, box, what)
    assert answer(eng) == result
    # The program carries on with its window after the box.
    eng.settle()
    assert not eng.is_closed()


@pytest.mark.parametrize("explicit", [True, False])
def test_a_box_with_a_huge_title_still_shows_and_answers(xserver, launch, explicit):
    # The window system takes at most 64 KiB of a title; the box's title is
    # cut between characters like the window's, instead of the box failing.
    title = "Ä" * (3 * 2**20)
    eng = launch(xserver)
    game = eng.open_window(320, 240, "Huge" if explicit else title)
    show(eng, "Continue?", title if explicit else None, hv.MESSAGEBOX_YESNO)
    box = wait_box(eng, "Ä" * (2**16 // 2), game)
    press(eng, box, "Return")
    assert answer(eng) == hv.MESSAGEBOX_RESULT_YES


@pytest.mark.parametrize("buttons, result", [
    (hv.MESSAGEBOX_YESNO, hv.MESSAGEBOX_RESULT_NO),
    (hv.MESSAGEBOX_OK, hv.MESSAGEBOX_RESULT_OK),
])
def test_a_box_closed_by_the_window_manager(wm_xserver, launch, buttons, result):
    eng = launch(wm_xserver)
    game = eng.open_window(320, 240, "Game")
    show(eng, "Close me", "Closing", buttons)
    box = wait_box(eng, "Closing", game)
    eng.x.request_close(box)
    assert answer(eng) == result
    # Closing the box does not close the game window.
    eng.settle()
    assert not eng.is_closed()


@pytest.mark.parametrize("visible", [False, True])
def test_the_cursor_is_shown_while_a_box_is_open(xserver, launch, visible):
    eng = launch(xserver)
    game = eng.open_window(640, 480, "Cursor")
    eng.show_mouse(visible)
    x = eng.x
    x.move(game, 5, 5)
    eng.settle()
    wait_for(lambda: x.cursor_hidden() != visible, 10, "the cursor over the game window to be %s"
             % ("shown" if visible else "hidden"))
    show(eng, "Look at the cursor", "Cursor", hv.MESSAGEBOX_OK)
    box = wait_box(eng, "Cursor", game)
    bx, by = x.origin(box)
    bw, bh = x.size(box)
    assert not (bx <= 6 < bx + bw and by <= 6 < by + bh), "the box covers the pointer"
    wait_for(lambda: not x.cursor_hidden(), 10, "the cursor to show while the box is open")
    press(eng, box, "Return")
    assert answer(eng) == hv.MESSAGEBOX_RESULT_OK
    wait_for(lambda: x.cursor_hidden() != visible, 10, "the cursor to be as it was before the box")

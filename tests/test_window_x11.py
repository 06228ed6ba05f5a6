"""The engine's window on a real X server: what the window shows (read back
from the server) for each way of presenting the framebuffer, translucent
pixels, titles, resizing, maximising, minimising and closing through a
window manager. Each engine runs in a child process (see xserver.py)."""
import pytest

import _holmvane as hv
from x11_driver import pattern
from test_engine import check_other_thread_is_refused, check_thread_owned_window, run_thread_scenario
from xserver import wait_for

BAR = 0x20FF8000          # the alpha byte must be ignored: bars are opaque orange


def rgb(color):
    return (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF


def picture_problems(img, fb, dest, bar):
    """Compares a window's picture with the pattern framebuffer of size `fb`
    scaled into `dest`; `bar` is the colour outside `dest` (None when dest is
    the whole window). Returns a list of problems, empty when it matches.

    Every framebuffer pixel is checked at the window pixel under its centre,
    where nearest-pixel scaling leaves no doubt which source pixel shows."""
    px = img.load()
    ww, wh = img.size
    dx, dy, dw, dh = dest
    fw, fh = fb
    problems = []
    for y in range(fh):
        wy = dy + (2 * y + 1) * dh // (2 * fh)
        for x in range(fw):
            wx = dx + (2 * x + 1) * dw // (2 * fw)
            if px[wx, wy] != rgb(pattern(x, y)):
                problems.append("framebuffer (%d, %d) shows %r at window (%d, %d), expected %r"
                                % (x, y, px[wx, wy], wx, wy, rgb(pattern(x, y))))
                if len(problems) > 5:
                    return problems
    if bar is not None:
        # The bars cover exactly the outside of dest; the pattern never has
        # the bar colour, so no bar colour inside dest means the picture
        # fills the whole destination rectangle.
        bar_rgb = rgb(bar)
        for y in range(wh):
            for x in range(ww):
                inside = dx <= x < dx + dw and dy <= y < dy + dh
                if (px[x, y] == bar_rgb) != (not inside):
                    problems.append("window pixel (%d, %d) is %r; %s" % (
                        x, y, px[x, y], "picture expected" if inside else "bar expected"))
                    if len(problems) > 5:
                        return problems
    return problems


def wait_picture(eng, check, timeout=10.0):
    """Presents frames until the window shows what check(img) accepts (an
    empty list of problems)."""
    last = []

    def probe():
        eng.update()
        last[:] = check(eng.x.image(eng.window))
        return not last
    try:
        wait_for(probe, timeout, "the window to show the expected picture")
    except AssertionError as e:
        raise AssertionError("%s:\n%s" % (e, "\n".join(last))) from None


def resize_and_wait(eng, size):
    eng.win_resize(*size)
    wait_for(lambda: eng.x.size(eng.window) == tuple(size), 10, "the window to become %dx%d" % size)


# (framebuffer, window, aspect locked, destination rectangle of the picture)
PRESENTATIONS = [
    ((320, 240), (320, 240), False, (0, 0, 320, 240)),    # own size
    ((320, 240), (320, 240), True, (0, 0, 320, 240)),     # own size, locked: no bars
    ((320, 240), (640, 480), False, (0, 0, 640, 480)),    # stretched 2x
    ((320, 240), (1000, 600), False, (0, 0, 1000, 600)),  # stretched out of proportion
    ((320, 240), (1000, 600), True, (100, 0, 800, 600)),  # bars left and right
    ((320, 240), (640, 600), True, (0, 60, 640, 480)),    # bars above and below
    ((100, 100), (301, 200), True, (50, 0, 200, 200)),    # odd margin, rounded down
    ((200, 100), (333, 333), True, (0, 83, 333, 166)),
]


@pytest.mark.parametrize("fb, window, locked, dest", PRESENTATIONS)
def test_the_window_shows_the_framebuffer_in_its_destination_rectangle(xserver, launch, fb, window, locked, dest):
    eng = launch(xserver)
    eng.open_window(*fb)
    eng.aspect_lock(locked, BAR)
    eng.fill_pattern()
    if window != fb:
        resize_and_wait(eng, window)
    bars = BAR if dest[2:] != window else None
    wait_picture(eng, lambda img: picture_problems(img, fb, dest, bars))
    # Resizing the window never touches the framebuffer.
    assert (eng.get_width(), eng.get_height()) == fb
    assert eng.get_pixel(fb[0] - 1, fb[1] - 1) == pattern(fb[0] - 1, fb[1] - 1)


def test_a_window_resized_by_the_user_is_filled_at_the_next_update(xserver, launch):
    eng = launch(xserver)
    eng.open_window(320, 240, resizable=True)
    eng.aspect_lock(True, hv.COLOR_BLUE)
    eng.fill_pattern()
    eng.x.resize(eng.window, 640, 600)
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (0, 60, 640, 480), hv.COLOR_BLUE))
    eng.x.resize(eng.window, 1000, 600)
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (100, 0, 800, 600), hv.COLOR_BLUE))


@pytest.mark.parametrize("size", [(0, 100), (100, -1), (-5, -5), (16385, 100), (100, 65536),
                                  (100000, 100), (2**31 - 1, 2**31 - 1)])
def test_win_resize_ignores_sizes_outside_1_to_16384(xserver, launch, size):
    # X11 keeps 16 bits of a window size and ends the process for a size it
    # cannot take, so sizes above the framebuffer's limit are refused too.
    eng = launch(xserver)
    eng.open_window(320, 240)
    eng.win_resize(*size)
    eng.settle()
    assert eng.x.size(eng.window) == (320, 240)
    assert (eng.get_width(), eng.get_height()) == (320, 240)


def blend(src, dst):
    """The colour a translucent `src` gives over the opaque `dst`."""
    a = src >> 24
    return tuple((s * a + d * (255 - a)) / 255 for s, d in zip(rgb(src), rgb(dst)))


# (window, aspect locked, letterbox colour): the clear colour behind the
# picture is black, or the letterbox colour once letterboxed frames are shown.
BACKGROUNDS = [
    ((320, 240), False, hv.COLOR_BLACK, hv.COLOR_BLACK),
    ((640, 480), False, hv.COLOR_BLACK, hv.COLOR_BLACK),
    ((1000, 600), True, 0xFF2040C0, 0xFF2040C0),
]


@pytest.mark.parametrize("window, locked, bar, background", BACKGROUNDS)
def test_translucent_pixels_are_blended_over_the_clear_colour(xserver, launch, window, locked, bar, background):
    eng = launch(xserver)
    eng.open_window(320, 240)
    eng.aspect_lock(locked, bar)
    quarters = {(0, 0): 0x80FF0000, (1, 0): 0xFF00FF00, (0, 1): 0x40FFFFFF, (1, 1): 0x00FFFFFF}
    for (qx, qy), color in quarters.items():
        eng.calls(("set_clip", qx * 160, qy * 120, 160, 120), ("clear", color))
    eng.clear_clip()
    if window != (320, 240):
        resize_and_wait(eng, window)
    dest = (100, 0, 800, 600) if locked else (0, 0) + window

    def check(img):
        problems = []
        for (qx, qy), color in quarters.items():
            # the middle of each quarter, in window pixels
            wx = dest[0] + (2 * qx + 1) * dest[2] // 4
            wy = dest[1] + (2 * qy + 1) * dest[3] // 4
            want = blend(color, background)
            got = img.getpixel((wx, wy))
            if any(abs(g - w) > 2 for g, w in zip(got, want)):
                problems.append("pixel 0x%08X shows %r, expected about %r" % (color, got, want))
        return problems
    wait_picture(eng, check)


@pytest.mark.parametrize("window", [(320, 240), (640, 480)])
def test_frames_switch_between_opaque_and_translucent(xserver, launch, window):
    # Opaque frames may be presented without blending; a translucent frame
    # after them must blend again, and an opaque one after that must not.
    eng = launch(xserver)
    eng.open_window(320, 240)
    if window != (320, 240):
        resize_and_wait(eng, window)
    dest = (0, 0) + window
    eng.fill_pattern()
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), dest, None))
    eng.clear(0x80FF0000)
    want = blend(0x80FF0000, hv.COLOR_BLACK)

    def translucent(img):
        got = img.getpixel((window[0] // 2, window[1] // 2))
        return [] if all(abs(g - w) <= 2 for g, w in zip(got, want)) else ["shows %r, expected %r" % (got, want)]
    wait_picture(eng, translucent)
    eng.fill_pattern()
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), dest, None))


def test_titles_are_shown_with_and_without_the_fps_suffix(xserver, launch):
    eng = launch(xserver)
    eng.show_fps(True)                       # before open: used by open
    window = eng.open_window(320, 240, "Höhle 1")
    x = eng.x

    def title_becomes(text):
        wait_for(lambda: x.title(window) == text, 10, "the title %r (now %r)" % (text, x.title(window)))
    title_becomes("Höhle 1 (FPS: 0.0)")
    eng.show_fps(False)
    title_becomes("Höhle 1")
    eng.set_title("Level 2")
    title_becomes("Level 2")
    eng.set_title(None)
    title_becomes("")
    eng.set_title("Level 3")
    eng.show_fps(True)
    title_becomes("Level 3 (FPS: 0.0)")
    # Once a second has passed, update writes the measured rate.
    fps = eng.poll([("wait_frame", 60), ("get_fps",)], lambda r: r[1] > 0, timeout=15)[1]
    title_becomes("Level 3 (FPS: %.1f)" % fps)
    assert 1.0 < fps < 200.0
    # The title with its suffix is cut to 511 bytes, between two characters.
    eng.set_title("é" * 300)
    title_becomes("é" * 255)
    eng.show_fps(False)
    title_becomes("é" * 300)


def test_very_long_titles_are_cut_between_characters(xserver, launch):
    eng = launch(xserver)
    # Far more than the window system takes in one request.
    window = eng.open_window(320, 240, "x" * 20_000_000)
    x = eng.x

    def title_becomes(text):
        wait_for(lambda: x.title(window) == text, 10, "a title of %d characters" % len(text))
    title_becomes("x" * 65536)
    eng.set_title("a" + "é" * 40000)        # 80001 bytes: the cut falls inside an "é"
    title_becomes("a" + "é" * 32767)
    eng.show_fps(True)
    title_becomes("a" + "é" * 255)
    eng.settle()


def test_show_mouse_hides_and_shows_the_cursor_over_the_window(xserver, launch):
    eng = launch(xserver)
    eng.show_mouse(False)                     # before open: applied by open
    window = eng.open_window(320, 240)
    x = eng.x
    x.move(window, 50, 50)
    wait_for(x.cursor_hidden, 10, "the cursor to be hidden")
    eng.show_mouse(True)
    wait_for(lambda: not x.cursor_hidden(), 10, "the cursor to show")
    eng.show_mouse(False)
    wait_for(x.cursor_hidden, 10, "the cursor to be hidden again")


def test_reopening_replaces_the_window_and_the_picture(xserver, launch):
    eng = launch(xserver)
    first = eng.open_window(320, 240, "first")
    eng.fill_pattern()
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (0, 0, 320, 240), None))
    second = eng.open_window(200, 100, "second")
    x = eng.x
    wait_for(lambda: [w.id for w in x.windows_of(eng.pid)] == [second.id], 10, "the first window to go")
    assert second.id != first.id
    assert x.title(second) == "second" and x.size(second) == (200, 100)
    # The new framebuffer is all zero: alpha 0 shows the clear colour.
    wait_picture(eng, lambda img: [] if img.getextrema() == ((0, 0),) * 3 else ["not all black"])


def test_closing_through_the_window_manager_sets_is_closed(wm_xserver, launch):
    eng = launch(wm_xserver)
    window = eng.open_window(320, 240, "close me")
    eng.settle()
    assert not eng.is_closed()
    eng.x.request_close(window)
    eng.poll([("is_closed",)], lambda r: r[0], what="is_closed() to become true")
    # The window stays and keeps being presented until the program stops.
    eng.settle()
    assert eng.x.windows_of(eng.pid) and eng.is_closed()


def test_a_window_that_loses_the_focus_is_not_active(wm_xserver, launch):
    first, second = launch(wm_xserver), launch(wm_xserver)
    first_window = first.open_window(320, 240, "first")
    second_window = second.open_window(320, 240, "second")
    x = wm_xserver.x
    active = [("is_active",)]
    x.activate(first_window)
    first.poll(active, lambda r: r[0], what="the first window to be active")
    second.poll(active, lambda r: not r[0], what="the second window to be inactive")
    x.activate(second_window)
    first.poll(active, lambda r: not r[0], what="the first window to be inactive")
    second.poll(active, lambda r: r[0], what="the second window to be active")


def test_minimised_window_is_not_active_until_restored(wm_xserver, launch):
    eng = launch(wm_xserver)
    window = eng.open_window(320, 240, "minimise me")
    eng.x.activate(window)
    eng.poll([("is_active",)], lambda r: r[0], what="the window to be active")
    eng.x.minimize(window)
    eng.poll([("is_active",)], lambda r: not r[0], what="is_active() to become false")
    assert "_NET_WM_STATE_HIDDEN" in eng.x.net_wm_state(window)
    eng.settle()
    assert not eng.is_active()
    eng.x.activate(window)
    eng.poll([("is_active",)], lambda r: r[0], what="is_active() to become true again")


MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


@pytest.mark.parametrize("resizable", [False, True])
def test_win_resize_under_a_window_manager(wm_xserver, launch, resizable):
    eng = launch(wm_xserver)
    eng.open_window(320, 240, "resize", resizable=resizable)
    eng.fill_pattern()
    resize_and_wait(eng, (640, 480))
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (0, 0, 640, 480), None))


def test_set_maximized_leaves_a_fixed_size_window_alone(wm_xserver, launch):
    fixed, control = launch(wm_xserver), launch(wm_xserver)
    fixed_window = fixed.open_window(320, 240, "fixed")
    control_window = control.open_window(320, 240, "control", resizable=True)
    fixed.set_maximized(True)
    # The window manager handles requests in the order they come: once the
    # control window, asked after, is maximised, a request from the fixed
    # one would have been carried out too.
    control.set_maximized(True)
    wait_for(lambda: MAXIMIZED <= wm_xserver.x.net_wm_state(control_window), 10, "the control window to maximise")
    fixed.settle()
    assert wm_xserver.x.size(fixed_window) == (320, 240)
    assert not MAXIMIZED & wm_xserver.x.net_wm_state(fixed_window)


def test_set_maximized_maximises_and_restores_a_resizable_window(wm_xserver, launch):
    eng = launch(wm_xserver)
    window = eng.open_window(320, 240, "grow", resizable=True)
    eng.fill_pattern()
    x = eng.x
    eng.set_maximized(True)
    wait_for(lambda: MAXIMIZED <= x.net_wm_state(window), 10, "the window to maximise")
    wait_for(lambda: x.size(window)[0] > 1000, 10, "the window to grow")
    # The picture is stretched over the whole maximised window.
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (0, 0) + img.size, None))
    eng.set_maximized(False)
    wait_for(lambda: x.size(window) == (320, 240), 10, "the window to be restored")
    assert not MAXIMIZED & x.net_wm_state(window)
    # win_resize on a maximised window restores it first.
    eng.set_maximized(True)
    wait_for(lambda: MAXIMIZED <= x.net_wm_state(window), 10, "the window to maximise again")
    eng.win_resize(400, 300)
    wait_for(lambda: x.size(window) == (400, 300), 10, "the window to become 400x300")
    assert not MAXIMIZED & x.net_wm_state(window)
    wait_picture(eng, lambda img: picture_problems(img, (320, 240), (0, 0, 400, 300), None))
    assert (eng.get_width(), eng.get_height()) == (320, 240)


@pytest.mark.parametrize("renderer", ["", "software"])
def test_window_calls_from_another_thread_are_refused(xserver, renderer):
    # Re-opening from another thread used to crash the next update in the
    # renderer; under X11 a message box from the wrong thread would block.
    env = dict(xserver.env(), SDL_RENDER_DRIVER=renderer)
    check_other_thread_is_refused(run_thread_scenario("other_thread_uses_the_window", env))
    check_thread_owned_window(run_thread_scenario("window_opened_on_a_thread", env))

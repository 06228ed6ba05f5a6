"""Input queries that need no real keyboard: key codes, buttons out of
range, and the mapping of the mouse from window to framebuffer pixels
(the pointer is moved through SDL itself on the dummy driver)."""
import pytest

import _holmvane as hv
import sdl_peek


def test_key_codes_wrap_modulo_512_and_buttons_out_of_range(engine):
    engine.update()
    for key in (hv.KEY_A, hv.KEY_A + 512, hv.KEY_A - 512, -1, 511, 2**31 - 1, -2**31):
        assert not engine.is_key_down(key)
        assert not engine.is_key_pressed(key) and not engine.is_key_released(key)
    for button in (-1, 3, 2**31 - 1, -2**31):
        assert not engine.is_mouse_down(button)
        assert not engine.is_mouse_pressed(button) and not engine.is_mouse_released(button)
    with pytest.raises(TypeError):
        engine.is_key_down(2**31)


# (framebuffer, window, aspect locked, pointer in window, expected position)
MAPPING = [
    ((320, 240), (640, 480), False, (639, 479), (319, 239)),
    ((320, 240), (640, 480), False, (1, 1), (0, 0)),
    ((320, 240), (640, 480), False, (5000, -20), (319, 0)),
    ((320, 240), (1000, 600), True, (50, 300), (0, 120)),      # over the left bar
    ((320, 240), (1000, 600), True, (950, 10), (319, 4)),      # over the right bar
    ((320, 240), (1000, 600), True, (500, 300), (160, 120)),
    ((320, 240), (1000, 600), True, (100, 0), (0, 0)),         # first picture column
    ((320, 240), (1000, 600), True, (899, 599), (319, 239)),   # last picture column
    ((320, 240), (640, 600), True, (320, 30), (160, 0)),       # over the top bar
    ((320, 240), (640, 600), True, (320, 590), (160, 239)),    # over the bottom bar
    ((320, 240), (640, 600), True, (320, 300), (160, 120)),
    ((320, 240), (320, 240), True, (10, 20), (10, 20)),        # same size: identity
    ((320, 240), (1000, 600), False, (500, 300), (160, 120)),
]


@pytest.mark.parametrize("fb, win, locked, pointer, expected", MAPPING)
def test_mouse_position_maps_through_the_presentation_geometry(closed_engine, fb, win, locked, pointer, expected):
    z = closed_engine
    assert z.open(*fb, "mouse") == 0
    window = sdl_peek.newest_window()
    z.win_resize(*win)
    z.aspect_lock(locked)
    z.update()
    sdl_peek.warp_mouse(window, *pointer)
    z.update()
    assert (z.get_mouse_x(), z.get_mouse_y()) == expected


@pytest.mark.parametrize("win", [(1000, 1), (1, 1000), (1, 1), (16000, 2)])
def test_mouse_in_a_window_thinner_than_one_picture_pixel(closed_engine, win):
    z = closed_engine
    assert z.open(320, 240, "thin") == 0
    window = sdl_peek.newest_window()
    z.win_resize(*win)
    z.aspect_lock(True)
    for pointer in [(0, 0), (win[0] - 1, win[1] - 1), (win[0] // 2, 0)]:
        sdl_peek.warp_mouse(window, *pointer)
        z.update()                                 # must not divide by zero
        assert 0 <= z.get_mouse_x() < 320 and 0 <= z.get_mouse_y() < 240

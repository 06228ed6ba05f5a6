"""The keyboard-and-mouse showcase scene draws on a headless engine with
whatever drawing methods the engine has, and leaves the clip rectangle
whole for the next scene."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))

from showcase_input import BACKGROUND, draw_input_scene  # noqa: E402


def test_the_input_scene_draws_frames_and_restores_the_clip(engine):
    for frame in range(5):
        draw_input_scene(engine, frame / 60)
        engine.update()
    assert engine.get_clip() == (0, 0, 320, 240)
    assert engine.get_pixel(160, 60) == BACKGROUND


def test_the_input_scene_does_nothing_without_a_window(closed_engine):
    draw_input_scene(closed_engine, 0.0)

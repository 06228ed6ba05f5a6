"""Tests for catch.py that run without a display: `pytest examples/testing`.

- SDL's dummy video driver gives a real engine and framebuffer, no window.
- The test drives the game frame by frame, calling `update` like the loop.
- `get_pixel` checks single pixels; a `screenshot` is compared with a
  picture stored next to the tests. When that picture is missing (or after
  a change that is meant to alter the look, run with UPDATE_PICTURES=1) the
  test stores a new one: look at it, then commit it.
- catch.hvrec is a real play, recorded with
  `HOLMVANE_RECORD=catch.hvrec python catch.py`. Replayed, the game's own
  loop sees the same keys frame by frame and ends where the recording ends.
"""
import os

# Before the engine starts: no window, no sound device.
os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ["SDL_AUDIODRIVER"] = "dummy"

import pytest  # noqa: E402

import holmvane as hv  # noqa: E402
from catch import BASKET_COLOR, BASKET_Y, HEIGHT, SKY_COLOR, STAR_COLOR, WIDTH, Game, play  # noqa: E402
from holmvane import replay  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(HERE, "pictures")


@pytest.fixture
def z():
    engine = hv.Zandrel()
    assert engine.open(WIDTH, HEIGHT, "test") == 0
    return engine


def run(z, game, frames, left=False, right=False):
    """Plays `frames` frames with the given keys held."""
    for _ in range(frames):
        game.step(left, right)
        game.draw(z)
        z.update()


def test_the_basket_moves_with_the_keys(z):
    game = Game()
    run(z, game, 1)
    start = game.basket_x
    assert z.get_pixel(start, BASKET_Y) == BASKET_COLOR
    run(z, game, 10, right=True)
    assert game.basket_x == start + 30
    assert z.get_pixel(start + 30 + 23, BASKET_Y + 2) == BASKET_COLOR
    assert z.get_pixel(start, BASKET_Y) == SKY_COLOR     # the old place is sky again
    run(z, game, 100, left=True)
    assert game.basket_x == 0                            # it stops at the edge


def test_a_star_under_the_basket_scores_and_one_beside_it_is_missed(z):
    game = Game()
    game.basket_x = game.star_x - 4                      # right under the first star
    run(z, game, BASKET_Y // 2)
    assert (game.score, game.missed) == (1, 0)
    run(z, game, BASKET_Y // 2, right=True)              # run away from the next one
    assert game.missed == 1


def test_the_star_falls(z):
    game = Game()
    run(z, game, 1)
    assert z.get_pixel(game.star_x, game.star_y) == STAR_COLOR
    before = game.star_y
    run(z, game, 5)
    assert game.star_y == before + 10
    assert z.get_pixel(game.star_x, game.star_y) == STAR_COLOR


@pytest.mark.parametrize("name, frames", [("start", 1), ("after-30-frames", 30)])
def test_the_picture_matches_the_stored_one(z, tmp_path, name, frames):
    game = Game()
    run(z, game, frames)
    same_picture(z, tmp_path, name)


def test_a_recorded_session_replays_to_the_same_end(tmp_path):
    with replay.replay(os.path.join(HERE, "catch.hvrec")):
        z = hv.Zandrel()                                 # this engine replays the session
    assert z.open(WIDTH, HEIGHT, "test") == 0
    game = play(z)                                       # the game's loop, until the recording ends
    assert (game.score, game.missed) == (2, 5)           # as in the play that was recorded
    same_picture(z, tmp_path, "replay-end")


def same_picture(z, tmp_path, name):
    """Compares a screenshot with pictures/<name>.bmp (or stores it)."""
    shot = tmp_path / "shot.bmp"
    z.screenshot(str(shot))
    stored = os.path.join(PICTURES, name + ".bmp")
    if os.environ.get("UPDATE_PICTURES") or not os.path.exists(stored):
        os.makedirs(PICTURES, exist_ok=True)
        with open(stored, "wb") as f:
            f.write(shot.read_bytes())
        pytest.fail("stored a new picture %s: look at it and run the tests again" % stored)
    with open(stored, "rb") as f:
        assert shot.read_bytes() == f.read(), "the picture differs from " + stored

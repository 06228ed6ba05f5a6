"""The example games in a real window, played with real keys and a real
mouse (XTest) until something in the game visibly happens."""
import os
import re
import subprocess
import sys
import time

import pytest
from PIL import ImageChops
from Xlib.error import XError

from test_games import game_path
from xserver import wait_for

PICTURE = (320, 240)


@pytest.fixture
def start_game(xserver, tmp_path):
    """Starts a game on the test server; returns (process, window)."""
    started = []
    x = xserver.x
    for key in ("Escape", "space", "Left", "Right", "Up"):      # nothing held from earlier tests
        x.key_up(key)

    def start(name, runner=(), **extra_env):
        """`runner`: a script (and its arguments) that runs the game file;
        `extra_env`: more environment variables for the game."""
        env = dict(xserver.env(), XDG_DATA_HOME=str(tmp_path / "data"), **extra_env)
        proc = subprocess.Popen([sys.executable, *runner, game_path(name)], cwd=tmp_path, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        started.append(proc)
        x.window_of(proc.pid, timeout=30)

        # The game resizes its window to twice the picture; wait for that. The
        # first window seen may be gone by then: SDL makes a new one when the
        # renderer it picks needs another kind of window.
        def resized():
            if proc.poll() is not None:
                return "ended"
            for w in x.windows_of(proc.pid):
                try:
                    if x.size(w) == (640, 480):
                        return w
                except XError:
                    pass
            return None
        window = wait_for(resized, 30, "the window at 640x480")
        assert proc.poll() is None, proc.stderr.read()
        x.focus(window)
        return proc, window
    yield start
    for proc in started:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    x.release_all()


def title_number(x, window, pattern):
    match = re.search(pattern, x.title(window) or "")
    return int(match.group(1)) if match else None


def hold(x, key, seconds):
    x.key_down(key)
    time.sleep(seconds)
    x.key_up(key)


def test_breakout_paddle_follows_the_keys_and_the_ball_scores(xserver, start_game):
    x = xserver.x
    proc, window = start_game("breakout")
    wait_for(lambda: title_number(x, window, r"score (\d+)") == 0, 15, "the game to start")
    paddle_row = (0, 440, 640, 456)                      # the paddle's rows, at twice the size
    before = x.image(window).crop(paddle_row)
    hold(x, "Left", 0.4)
    moved = wait_for(lambda: ImageChops.difference(before, x.image(window).crop(paddle_row)).getbbox(), 5,
                     "the paddle to move")
    assert moved[0] < 280                                # it went left of the middle
    hold(x, "space", 0.15)                               # serve: the ball flies up into the bricks
    wait_for(lambda: (title_number(x, window, r"score (\d+)") or 0) > 0, 15, "a brick to break")
    hold(x, "Escape", 0.15)
    assert proc.wait(timeout=15) == 0


def test_cave_runner_runs_right_the_level_scrolls_and_a_coin_is_taken(xserver, start_game):
    x = xserver.x
    proc, window = start_game("cave_runner")
    wait_for(lambda: title_number(x, window, r"coins (\d+)") == 0, 15, "the game to start")
    time.sleep(0.5)                                      # the runner lands
    ground = (0, 380, 640, 480)                          # the grass and dirt rows
    before = x.image(window).crop(ground)
    x.key_down("Right")
    try:
        wait_for(lambda: (title_number(x, window, r"coins (\d+)") or 0) > 0, 15, "a coin")
        wait_for(lambda: ImageChops.difference(before, x.image(window).crop(ground)).getbbox(), 10,
                 "the level to scroll")
    finally:
        x.key_up("Right")
    hold(x, "Escape", 0.15)
    assert proc.wait(timeout=15) == 0


def test_lights_out_a_click_switches_lights_and_counts_a_move(xserver, start_game):
    sys.path.insert(0, os.path.dirname(game_path("lights_out")))
    try:
        import lights_out as game
    finally:
        sys.path.pop(0)
    x = xserver.x
    proc, window = start_game("lights_out")
    wait_for(lambda: title_number(x, window, r"moves (\d+)") == 0, 15, "the game to start")
    time.sleep(2)                                        # the board scrambles itself first
    # Everything at twice the size: the window shows the 320x240 picture at 640x480.
    left, top, size = 2 * game.BOARD_X, 2 * game.BOARD_Y, 2 * game.BOARD_SIZE
    cell = size // 5
    before = x.image(window).crop((left, top, left + size, top + size))
    x.move(window, left + 2 * cell + cell // 2 - 4, top + 2 * cell + cell // 2 - 4)   # the middle light
    time.sleep(0.15)                                     # input is read once a frame:
    x.button_down(1)                                     # give each step a few frames
    time.sleep(0.15)
    x.button_up(1)
    wait_for(lambda: title_number(x, window, r"moves (\d+)") == 1, 10, "the move to count")

    def cross():
        """The middle light and its four neighbours switched: the changed
        part spans three cells across and down."""
        box = ImageChops.difference(before, x.image(window).crop((left, top, left + size, top + size))).getbbox()
        return box if box and box[2] - box[0] > 2 * cell and box[3] - box[1] > 2 * cell else None
    wait_for(cross, 5, "the lights to switch")
    hold(x, "Escape", 0.15)
    assert proc.wait(timeout=15) == 0

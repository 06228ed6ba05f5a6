"""Each example game, played for about ten seconds in a real window with
real keys and clicks (XTest) while HOLMVANE_RECORD records the session, then
replayed headless on the dummy driver: the framebuffer after every 30th
frame is the same byte for byte, and so is breakout's save file."""
import os
import subprocess
import sys
import time

import pytest

import session_format as sf
from test_games import game_path
from test_games_x11 import hold, start_game, title_number  # noqa: F401  (start_game: a fixture)
from xserver import wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "session_run.py")


def play_breakout(x, window):
    for key, seconds in [("Left", 0.8), ("space", 0.1), ("Right", 1.2), ("d", 0.6), ("Left", 1.0),
                         ("a", 0.5), ("Right", 0.7), ("Left", 1.5), ("Right", 1.0), ("Left", 0.8)]:
        hold(x, key, seconds)
        time.sleep(0.1)


def play_cave_runner(x, window):
    x.key_down("Right")
    try:
        for _ in range(6):
            time.sleep(0.6)
            hold(x, "space", 0.1)
            time.sleep(0.4)
            hold(x, "Up", 0.1)
    finally:
        x.key_up("Right")
    hold(x, "Left", 1.0)
    hold(x, "a", 0.5)


def play_lights_out(x, window):
    time.sleep(1.5)                                      # the board scrambles itself first

    def click(px, py, wheel=None):
        x.move(window, 2 * px, 2 * py)                   # the window shows the picture at twice its size
        time.sleep(0.1)
        for button in [wheel] if wheel else [1]:
            x.button_down(button)
            time.sleep(0.1)
            x.button_up(button)
            time.sleep(0.3)

    for row, col in [(2, 2), (0, 1), (4, 3), (1, 4), (3, 0), (2, 2)]:   # lights on the 26-pixel grid
        click(8 + col * 26 + 11, 40 + row * 26 + 11)
    click(228, 48)                                       # "New puzzle"
    click(200, 150, wheel=5)                             # scroll the puzzle list
    click(200, 120)                                      # pick a puzzle
    click(280, 30)                                       # the "Setup" tab
    click(290, 270 // 2)                                 # the colour picker
    click(150, 60)                                       # and back to "Game"
    click(8 + 11, 40 + 11)


PLAY = {"breakout": play_breakout, "cave_runner": play_cave_runner, "lights_out": play_lights_out}


@pytest.mark.parametrize("name", sorted(PLAY))
def test_a_recorded_game_replays_headless_frame_for_frame(xserver, start_game, tmp_path, name):  # noqa: F811
    x = xserver.x
    session = tmp_path / (name + ".hvrec")
    proc, window = start_game(name, runner=(RUNNER, str(tmp_path / "recorded")), HOLMVANE_RECORD=str(session))
    wait_for(lambda: title_number(x, window, r"(?:score|coins|moves) (\d+)") is not None, 15, "the game to start")
    PLAY[name](x, window)
    hold(x, "Escape", 0.15)
    assert proc.wait(timeout=15) == 0, proc.stderr.read()
    _, frames, _ = sf.read(session.read_bytes())
    played = sum(1 for a, b in zip(frames, frames[1:]) if (a["keys"], a["buttons"]) != (b["keys"], b["buttons"]))
    assert played >= 10, "the session holds the keys and clicks of the play"
    recorded = sorted(os.listdir(tmp_path / "recorded"))
    assert len(recorded) >= 10, "ten seconds at 60 frames a second make 20 pictures; a busy machine fewer"

    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOLMVANE_REPLAY=str(session),
               XDG_DATA_HOME=str(tmp_path / "replay-data"))
    env.pop("DISPLAY", None)
    out = subprocess.run([sys.executable, RUNNER, str(tmp_path / "replayed"), game_path(name)], cwd=tmp_path,
                         env=env, capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    assert "Warning" not in out.stderr, out.stderr
    assert sorted(os.listdir(tmp_path / "replayed")) == recorded
    for shot in recorded:
        assert (tmp_path / "replayed" / shot).read_bytes() == (tmp_path / "recorded" / shot).read_bytes(), shot

    saves = sorted(p.relative_to(tmp_path / "data") for p in (tmp_path / "data").rglob("*.sav"))
    assert saves == sorted(p.relative_to(tmp_path / "replay-data") for p in (tmp_path / "replay-data").rglob("*.sav"))
    for save in saves:
        assert (tmp_path / "replay-data" / save).read_bytes() == (tmp_path / "data" / save).read_bytes()
    if name == "breakout":
        assert saves, "bricks were broken, so a best score was saved"

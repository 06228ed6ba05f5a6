"""The example games run headless for a few hundred frames: no crash, the
picture moves on, and each keeps what it should (breakout its best score)."""
import array
import os
import subprocess
import sys

import pytest
from PIL import Image, ImageChops

import _holmvane as hv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAMES = os.path.join(ROOT, "examples", "games")
NAMES = ["breakout", "cave_runner", "lights_out"]


def game_path(name):
    return os.path.join(GAMES, name + ".py")


def play(name, tmp_path, frames, shot, sound=None):
    """Runs a game headless; with `sound`, what it plays is written to that
    file (SDL's disk audio driver, 16-bit samples)."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=str(tmp_path / "data"))
    if sound:
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(sound), SDL_DISKAUDIODELAY="1")
    out = subprocess.run([sys.executable, game_path(name), "--frames", str(frames), "--screenshot", str(shot)],
                         cwd=tmp_path, env=env, capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stdout + out.stderr
    assert shot.exists(), out.stdout + out.stderr
    return Image.open(shot).convert("RGB")


def test_the_games_are_short_and_commented():
    for name in NAMES:
        lines = open(game_path(name), encoding="utf-8").read().splitlines()
        assert len(lines) < 250, name
        assert lines[0].startswith('"""'), name          # each opens by saying how to play
        assert sum(1 for line in lines if line.strip().startswith("#") or "  # " in line) >= 5, name


@pytest.mark.parametrize("name", NAMES)
def test_a_game_runs_headless_and_its_picture_moves_on(name, tmp_path):
    early = play(name, tmp_path, 10, tmp_path / "early.bmp")
    late = play(name, tmp_path, 300, tmp_path / "late.bmp")
    assert early.size == late.size == (320, 240)
    changed = ImageChops.difference(early, late).getbbox()
    assert changed, "the picture did not change between frame 10 and frame 300"
    # Not a blank screen: each game draws many colours.
    assert len(late.getcolors(1 << 16)) > 4


def test_breakout_beeps_and_keeps_its_best_score(tmp_path):
    sound = tmp_path / "sound.raw"
    play("breakout", tmp_path, 300, tmp_path / "shot.bmp", sound)   # the ball serves itself and breaks bricks
    data = sound.read_bytes()
    samples = array.array("h", data[:len(data) // 2 * 2])
    assert max(samples, default=0) > 1000                       # the bounces were heard
    save = tmp_path / "data" / "holmvane" / "breakout.sav"
    best = hv.load_int(str(save), "best", 0)
    assert best > 0
    # The next game starts from it and shows it.
    best_text = (120, 6, 220, 14)
    shown = []
    for stored in (12345, 7):
        hv.save_int(str(save), "best", stored)
        shown.append(play("breakout", tmp_path, 2, tmp_path / "again.bmp").crop(best_text))
        assert hv.load_int(str(save), "best", 0) == stored
    assert ImageChops.difference(*shown).getbbox()


def test_cave_runner_writes_its_sounds_once(tmp_path):
    play("cave_runner", tmp_path, 5, tmp_path / "shot.bmp")
    folder = tmp_path / "data" / "holmvane" / "cave_runner"
    names = sorted(p.name for p in folder.iterdir())
    assert names == ["coin.wav", "jump.wav", "music.wav", "ouch.wav"]
    stamps = {p.name: p.stat().st_mtime_ns for p in folder.iterdir()}
    play("cave_runner", tmp_path, 5, tmp_path / "shot.bmp")
    assert {p.name: p.stat().st_mtime_ns for p in folder.iterdir()} == stamps

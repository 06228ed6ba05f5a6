"""The README's Python examples stay true: every block compiles, and the
blocks that end by themselves run without error."""
import os
import re
import subprocess
import sys

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
BLOCKS = re.findall(r"```python\n(.*?)```", open(README, encoding="utf-8").read(), re.S)
GAME_LOOP = re.compile(r"while not \w+\.is_closed\(\)")


def test_readme_examples(tmp_path):
    assert BLOCKS
    for block in BLOCKS:
        compile(block, "README.md", "exec")
        if GAME_LOOP.search(block):
            continue
        out = subprocess.run([sys.executable, "-c", block], cwd=tmp_path, capture_output=True, text=True,
                             timeout=60, env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
        assert out.returncode == 0, out.stderr


def test_readme_game_loop_runs(tmp_path):
    # The first program loops until its window is closed: run it for a moment.
    loop = next(b for b in BLOCKS if GAME_LOOP.search(b))
    proc = subprocess.Popen([sys.executable, "-c", loop], cwd=tmp_path, stderr=subprocess.PIPE, text=True,
                            env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    try:
        proc.wait(timeout=2)
        assert False, "the loop ended by itself: " + proc.stderr.read()
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def test_every_picture_the_readme_shows_exists():
    text = open(README, encoding="utf-8").read()
    pictures = re.findall(r"""(?:src=["']|\]\()([^"')]+\.(?:png|jpg|gif|svg))""", text)
    assert any(p.startswith("docs/images/") for p in pictures), "the README shows no gallery"
    root = os.path.dirname(README)
    missing = [p for p in pictures if not os.path.isfile(os.path.join(root, p))]
    assert not missing, missing

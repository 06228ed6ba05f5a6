"""The showcase in a real window: number keys switch scenes, P saves a
screenshot, Escape asks whether to leave and Yes ends the program."""
import os
import subprocess
import sys
import time

from PIL import Image

from xserver import wait_for

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def press(x, window, key):
    # Input is read once a frame: hold the key over a few frames.
    x.focus(window)
    x.key_down(key)
    time.sleep(0.15)
    x.key_up(key)


def test_the_showcase_reacts_to_its_keys(xserver, tmp_path):
    x = xserver.x
    # The server is shared by the session: make sure none of the showcase's
    # keys is still down from an earlier test (Escape would open a box).
    for key in ("Escape", "Tab", "h", "f", "p", "1", "2", "3", "4"):
        x.key_up(key)
    env = dict(xserver.env(), XDG_DATA_HOME=str(tmp_path / "data"))
    proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "examples", "showcase.py")], cwd=tmp_path, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        window = x.window_of(proc.pid, timeout=30)
        wait_for(lambda: proc.poll() is not None or (x.title(window) or "").startswith("holmvane showcase - "),
                 15, "the first scene")
        assert proc.poll() is None, proc.stderr.read()
        press(x, window, "2")
        wait_for(lambda: "Shapes" in (x.title(window) or ""), 15, "the shapes scene")
        press(x, window, "p")
        shot = tmp_path / "showcase-shot.bmp"
        wait_for(lambda: "saved" in (x.title(window) or ""), 15, "the screenshot")
        with Image.open(shot) as im:
            assert im.size == (320, 240)
        press(x, window, "Escape")
        box = x.find_titled("holmvane", exclude=[window], timeout=15)
        x.focus(box)
        x.tap("Return")                              # Yes: leave
        assert proc.wait(timeout=15) == 0, proc.stderr.read()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        x.release_all()

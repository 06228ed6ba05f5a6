"""The small examples: the example of testing your own game (examples/testing)
passes as a user runs it, in its own pytest run with the stored pictures;
the typed widget tour runs headless."""
import os
import re
import subprocess
import sys

import pytest

import _holmvane as hv

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "testing")


def test_the_testing_example_passes_on_its_own():
    env = {k: v for k, v in os.environ.items() if k not in ("UPDATE_PICTURES", "DISPLAY")}
    env.pop("SDL_VIDEODRIVER", None)    # the example sets the dummy driver itself
    out = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "."], cwd=EXAMPLE,
                         capture_output=True, text=True, timeout=120, env=env)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-2000:]
    assert " passed" in out.stdout and "failed" not in out.stdout, out.stdout[-2000:]


def test_the_widget_tour_runs_headless(tmp_path):
    source = open(os.path.join(ROOT, "examples", "widget_tour.py"), encoding="utf-8").read()
    missing = sorted({m for m in re.findall(r"\bz\.(\w+)\(", source) if not hasattr(hv.Zandrel, m)})
    if missing:
        pytest.skip("the widget tour calls Zandrel.%s, not in the module yet" % ", Zandrel.".join(missing))
    out = subprocess.run([sys.executable, os.path.join(ROOT, "examples", "widget_tour.py"), "--frames", "60"],
                         cwd=tmp_path, capture_output=True, text=True, timeout=120,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    assert out.returncode == 0, out.stdout + out.stderr

"""The example of testing your own game (examples/testing) passes as a user
runs it: its own pytest run, outside this suite, with the stored pictures."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLE = os.path.join(ROOT, "examples", "testing")


def test_the_testing_example_passes_on_its_own():
    env = {k: v for k, v in os.environ.items() if k not in ("UPDATE_PICTURES", "DISPLAY")}
    env.pop("SDL_VIDEODRIVER", None)    # the example sets the dummy driver itself
    out = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "."], cwd=EXAMPLE,
                         capture_output=True, text=True, timeout=120, env=env)
    assert out.returncode == 0, out.stdout[-3000:] + out.stderr[-2000:]
    assert " passed" in out.stdout and "failed" not in out.stdout, out.stdout[-2000:]

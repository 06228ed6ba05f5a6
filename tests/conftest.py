"""Shared fixtures. Headless tests run on SDL's dummy video driver; tests
that need a real display ask for the `xserver` fixture (see xserver.py)."""
import os

os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
os.environ.pop("DISPLAY", None)

import pytest  # noqa: E402

import _holmvane as hv  # noqa: E402


@pytest.fixture
def engine():
    """An engine with a 320x240 framebuffer open on the dummy driver."""
    z = hv.Zandrel()
    assert z.open(320, 240, "test") == 0
    yield z
    del z


@pytest.fixture
def closed_engine():
    """An engine that was never opened."""
    return hv.Zandrel()


from xserver import launch, wm_xserver, xserver  # noqa: E402,F401  (real-window fixtures)

"""holmvane: a beginner-friendly 2D game library.

    import holmvane as hv

    game = hv.Zandrel()
    game.open(640, 360, "My game")

Every name of the compiled module ``_holmvane`` is here as the same object
(``hv.Zandrel is _holmvane.Zandrel``); ``import _holmvane`` keeps working.
``holmvane.replay`` records and replays play sessions.
"""
from _holmvane import *  # noqa: F401,F403
import _holmvane as _core  # noqa: F401

from . import replay  # noqa: E402,F401

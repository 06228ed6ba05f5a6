"""Record a play session, or replay one instead of the real keyboard, mouse
and clock, for the engines a program creates next.

    import holmvane as hv
    from holmvane import replay

    with replay.replay("tests/run.hvrec"):
        z = hv.Zandrel()          # this engine replays the session
        ...

`record(path)` and `replay(path)` work as context managers (the previous mode
comes back at the end of the block) or as plain calls (the mode stays until
`.stop()`). The first engine created under them takes the session; engines
created later run live. The environment variables HOLMVANE_RECORD,
HOLMVANE_REPLAY, HOLMVANE_REPLAY_SPEED and HOLMVANE_REPLAY_END set the same
mode for a whole program.
"""
import os

import _holmvane as _core

__all__ = ["record", "replay"]


class _Mode:
    """A session mode in force from its creation until `stop()` (or the end of
    the `with` block), when the mode that was there before comes back."""

    def __init__(self, mode, path, speed=0.0, hold=False):
        self._previous = _core._session(mode, os.fspath(path), float(speed), bool(hold), False)

    def stop(self):
        if self._previous is not None:
            _core._session(*self._previous)
            self._previous = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


def record(path):
    """Records the session of the next engine created into the file `path`."""
    return _Mode("record", path)


def replay(path, speed=0.0, end="close"):
    """Replays the session in the file `path` for the next engine created.

    speed: 0 runs as fast as the machine can, 1 in real time, 2 twice as fast.
    end: "close" closes the window when the recording ends (`is_closed()`
    becomes True); "hold" keeps the last input instead.
    """
    if end not in ("close", "hold"):
        raise ValueError("replay(): end must be 'close' or 'hold', got %r" % (end,))
    if speed < 0:
        raise ValueError("replay(): speed must be 0 or more, got %r" % (speed,))
    return _Mode("replay", path, speed, end == "hold")

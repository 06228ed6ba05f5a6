"""Keeping the showcase's best score across runs, with the module's save
functions. The score lives under one key of a small save file:

    best = load_best_score(path)              # 0 before the first game
    best = store_best_score(path, score)      # keeps the higher of the two

`default_score_path()` gives a per-user file for the showcase.
"""
import os

import holmvane as hv

SCORE_KEY = "best_score"


def default_score_path():
    """The showcase's save file under the user's data folder."""
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "holmvane", "showcase.sav")


def load_best_score(path):
    """The best score saved so far, 0 when there is none (or no file)."""
    return hv.load_int(path, SCORE_KEY, 0)


def store_best_score(path, score):
    """Saves `score` when it beats the saved best and returns the best score.

    A failed write (for example a read-only folder) is not an error for a
    game: the best score is still returned, it just is not kept."""
    best = load_best_score(path)
    if score <= best:
        return best
    folder = os.path.dirname(path)
    if folder:
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError:
            return score
    hv.save_int(path, SCORE_KEY, score)
    return score

"""Rewrites the golden pictures of the list, picker, label and tab widgets
(tests/golden/widgets2_*.png) from the scenes in tests/widgets2_scenes.py.

Run it only after checking by eye that a changed look is the intended one:
    .venv/bin/python scripts/update_widgets2_goldens.py [scene ...]
"""
import os
import sys

os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ.pop("DISPLAY", None)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))

import _holmvane as hv  # noqa: E402
import sdl_peek  # noqa: E402
import widgets2_scenes as scenes  # noqa: E402


def main(names):
    z = hv.Zandrel()
    assert z.open(*scenes.SIZE, "goldens") == 0
    window = sdl_peek.newest_window()
    os.makedirs(scenes.GOLDEN_DIR, exist_ok=True)
    for name, mouse, draw in scenes.SCENES:
        if names and name not in names:
            continue
        scenes.render(z, window, mouse, draw).save(scenes.golden_path(name))
        print("wrote", scenes.golden_path(name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Regenerates tests/golden/widgets_panel.png: the widget panel drawn by a
real engine in a private X server with real input. Run it on purpose, after
a deliberate change of a widget's look, and look at the picture before
committing it:  .venv/bin/python scripts/make_widget_goldens.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

import widget_panel  # noqa: E402
from xserver import EngineProcess, XServer  # noqa: E402


def main():
    server = XServer()
    try:
        eng = EngineProcess(server)
        try:
            eng.open_window(*widget_panel.SIZE, "panel")
            eng.x.focus(eng.window)
            widget_panel.draw_panel(eng)
            os.makedirs(os.path.dirname(widget_panel.GOLDEN), exist_ok=True)
            tmp = widget_panel.GOLDEN + ".bmp"
            widget_panel.picture(eng, tmp).save(widget_panel.GOLDEN)
            os.remove(tmp)
        finally:
            eng.stop()
            server.x.release_all()
    finally:
        server.stop()
    print("wrote", widget_panel.GOLDEN)


if __name__ == "__main__":
    main()

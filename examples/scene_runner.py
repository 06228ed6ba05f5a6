"""Runs one showcase scene on its own, in a 320x240 picture shown at twice
the size: `python examples/showcase_text.py [--frames N]`."""
import sys

import holmvane as hv


def run_scene(draw, title, argv=None):
    """Opens a window and calls `draw(z, t)` every frame until it is closed
    (or for N frames with --frames N). Returns the process exit status."""
    argv = sys.argv[1:] if argv is None else argv
    frames = int(argv[argv.index("--frames") + 1]) if "--frames" in argv else 0
    z = hv.Zandrel()
    if z.open(320, 240, title, center=True, resizable=True) != 0:
        print("could not open a window")
        return 1
    z.win_resize(640, 480)
    z.aspect_lock(True)
    count = 0
    while not z.is_closed() and (not frames or count < frames):
        draw(z, z.get_time())
        z.update()
        z.wait_frame(60)
        count += 1
    return 0

"""Runs a program file as its own `__main__`, saving the framebuffer after
every 30th `update` as SHOTS/frame-NNNNN.bmp. The program is not changed:
the class's `update` is wrapped before the program starts.

    python session_run.py SHOTS PROGRAM [ARGS...]
"""
import os
import runpy
import sys

import _holmvane as hv

EVERY = 30


def main():
    shots, program = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(shots, exist_ok=True)
    update = hv.Zandrel.update
    frames = [0]

    def update_and_shoot(self):
        update(self)
        frames[0] += 1
        if frames[0] % EVERY == 0:
            self.screenshot(os.path.join(shots, "frame-%05d.bmp" % frames[0]))

    hv.Zandrel.update = update_and_shoot
    sys.argv = [program] + sys.argv[3:]
    sys.path.insert(0, os.path.dirname(program))
    runpy.run_path(program, run_name="__main__")


if __name__ == "__main__":
    main()

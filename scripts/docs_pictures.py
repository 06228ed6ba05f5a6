"""Runs the tutorial's programs headless and keeps a picture of each.

Every docs/tutorial/step*.py runs unchanged, on SDL's dummy video and audio
drivers, in a copy of its folder (so the save files it writes land there, not
among the sources). The program gets an engine that counts its frames: once
it has shown FRAMES of them, `is_closed()` answers True, so the program's own
loop ends, and the picture is that last frame, taken with `screenshot`. Where
a step is about a key, the runner holds that key down for some frames, as a
player would (STAGING), so the picture shows what the step adds.

    python scripts/docs_pictures.py                  every step -> docs/tutorial/pictures/*.png
    python scripts/docs_pictures.py --run FILE N OUT  one program for N frames, picture to OUT (BMP)
"""
import glob
import os
import runpy
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TUTORIAL = os.path.join(ROOT, "docs", "tutorial")
PICTURES = os.path.join(TUTORIAL, "pictures")
FRAMES = 40

# Per program: frames to run, keys held over a range of frames, keys pressed on one frame.
STAGING = {
    "step02_keys.py": {"hold": {"KEY_RIGHT": (0, 40), "KEY_DOWN": (0, 24)}},
    "step03_sprites.py": {"hold": {"KEY_LEFT": (0, 30)}},
    "step04_tilemap.py": {"hold": {"KEY_RIGHT": (0, 40), "KEY_UP": (0, 16)}},
    "step05_collisions.py": {"frames": 60, "hold": {"KEY_UP": (0, 30), "KEY_RIGHT": (20, 60)}},
    "step06_score.py": {"frames": 60, "hold": {"KEY_UP": (0, 30), "KEY_RIGHT": (20, 60)}},
    "step07_sound.py": {"frames": 60, "hold": {"KEY_UP": (0, 30), "KEY_RIGHT": (20, 60)}},
    "step08_pause.py": {"frames": 50, "hold": {"KEY_RIGHT": (0, 40)}, "press": {40: "KEY_P"}},
    "step09_highscore.py": {"frames": 60, "hold": {"KEY_UP": (0, 30), "KEY_RIGHT": (20, 60)}},
}


def run_program(program, frames, picture):
    """In this process: runs one program for `frames` frames and saves its last one."""
    os.environ["SDL_VIDEODRIVER"] = "dummy"
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    import _holmvane
    import holmvane as hv

    stage = STAGING.get(os.path.basename(program), {})
    held = {getattr(hv, k): span for k, span in stage.get("hold", {}).items()}
    pressed = {frame: getattr(hv, k) for frame, k in stage.get("press", {}).items()}

    class StagedEngine(hv.Zandrel):
        def __init__(self):
            super().__init__()
            self.frame = 0

        def update(self):
            super().update()
            self.frame += 1

        def is_closed(self):
            if self.frame >= frames:
                self.screenshot(picture)
                return True
            return super().is_closed()

        def is_key_down(self, key):
            first, last = held.get(key, (0, 0))
            return first <= self.frame < last or super().is_key_down(key)

        def is_key_pressed(self, key):
            return pressed.get(self.frame) == key or super().is_key_pressed(key)

    _holmvane.Zandrel = hv.Zandrel = StagedEngine
    sys.path.insert(0, os.path.dirname(os.path.abspath(program)))
    sys.argv = [program]
    runpy.run_path(program, run_name="__main__")
    if not os.path.exists(picture):
        raise SystemExit("%s ended before frame %d" % (program, frames))


def copy_tutorial(dest):
    """The tutorial's programs and assets, without the pictures, into dest."""
    shutil.copytree(TUTORIAL, dest, ignore=shutil.ignore_patterns("pictures", "__pycache__", "*.sav", "*.md"))
    return sorted(glob.glob(os.path.join(dest, "step*.py")))


def frames_of(program):
    return STAGING.get(os.path.basename(program), {}).get("frames", FRAMES)


def main():
    from PIL import Image

    os.makedirs(PICTURES, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        work = os.path.join(tmp, "tutorial")
        for program in copy_tutorial(work):
            name = os.path.splitext(os.path.basename(program))[0]
            bmp = os.path.join(tmp, name + ".bmp")
            out = subprocess.run([sys.executable, __file__, "--run", program, str(frames_of(program)), bmp],
                                 cwd=work, capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                raise SystemExit("%s failed:\n%s" % (name, out.stderr))
            png = os.path.join(PICTURES, name + ".png")
            with Image.open(bmp) as im:   # twice the size, hard pixel edges
                im.convert("RGB").resize((im.width * 2, im.height * 2), Image.NEAREST).save(png, optimize=True)
            print("docs/tutorial/pictures/%s.png" % name)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--run"]:
        run_program(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    else:
        main()

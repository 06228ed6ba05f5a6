"""Renders the pictures of the README (`make screenshots`).

Every showcase scene and every game under examples/games/ is drawn headless
at a fixed moment, saved through the engine's own `screenshot` as BMP,
converted to PNG (twice the size, hard pixel edges) under docs/images/, and
the gallery in README.md between the two gallery markers is rewritten to
show exactly these pictures.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ["SDL_AUDIODRIVER"] = "dummy"

from PIL import Image  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(ROOT, "examples")
IMAGES = os.path.join(ROOT, "docs", "images")
README = os.path.join(ROOT, "README.md")
START, END = "<!-- gallery: made by `make screenshots` -->", "<!-- gallery end -->"
SCENE_TIME = 2.0       # seconds into each showcase scene
SCENE_FRAMES = 3       # frames drawn before the picture (scenes that load things on their first frame)
GAME_FRAMES = 150      # frames each game runs before its picture

sys.path.insert(0, EXAMPLES)
import holmvane as hv  # noqa: E402
import showcase  # noqa: E402


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def to_png(bmp, name):
    """Converts one screenshot; returns the PNG's path relative to the repository."""
    path = os.path.join(IMAGES, name + ".png")
    with Image.open(bmp) as im:
        im.convert("RGB").resize((im.width * 2, im.height * 2), Image.NEAREST).save(path, optimize=True)
    return os.path.relpath(path, ROOT)


def scene_pictures(tmp):
    pictures = []
    for name, draw in showcase.SCENES:
        z = hv.Zandrel()
        if z.open(showcase.WIDTH, showcase.HEIGHT, name) != 0:
            raise SystemExit("could not open a headless engine")
        for _ in range(SCENE_FRAMES):
            draw(z, SCENE_TIME)
            z.update()
        bmp = os.path.join(tmp, "scene.bmp")
        z.screenshot(bmp)
        del z
        pictures.append((name, to_png(bmp, "showcase-" + slug(name))))
    return pictures


def game_pictures(tmp):
    pictures = []
    for game in sorted(glob.glob(os.path.join(EXAMPLES, "games", "*.py"))):
        name = os.path.splitext(os.path.basename(game))[0]
        source = open(game, encoding="utf-8").read()
        if '__name__ == "__main__"' not in source:
            continue                                    # a helper module, not a game
        used = set(re.findall(r"\bz\.(\w+)\(", source))
        missing = sorted(m for m in used if not hasattr(hv.Zandrel, m))
        if missing:
            print("%s left out: it calls %s, not in the module yet" % (name, ", ".join(missing)))
            continue
        bmp = os.path.join(tmp, name + ".bmp")
        # Each game keeps its save files under XDG_DATA_HOME: a fresh one here.
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"))
        out = subprocess.run([sys.executable, game, "--frames", str(GAME_FRAMES), "--screenshot", bmp],
                             cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        if out.returncode != 0 or not os.path.exists(bmp):
            raise SystemExit("%s gave no picture:\n%s" % (game, out.stderr))
        pictures.append((name.replace("_", " ").capitalize(), to_png(bmp, "game-" + slug(name))))
    return pictures


def gallery(pictures):
    """Rows of three pictures, each with its caption."""
    lines = [START]
    for i in range(0, len(pictures), 3):
        row = pictures[i:i + 3]
        lines.append("<p>" + "".join('<img src="%s" width="32%%" alt="%s" title="%s">' % (p, n, n) for n, p in row)
                     + "</p>")
    lines.append(END)
    return "\n".join(lines)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        pictures = game_pictures(tmp) + scene_pictures(tmp)   # the games first
    keep = {os.path.join(ROOT, p) for _, p in pictures}
    for old in glob.glob(os.path.join(IMAGES, "*.png")):
        if old not in keep:
            os.remove(old)
    text = open(README, encoding="utf-8").read()
    if START not in text or END not in text:
        raise SystemExit("README.md has no gallery markers")
    head, rest = text.split(START, 1)
    tail = rest.split(END, 1)[1]
    with open(README, "w", encoding="utf-8") as f:
        f.write(head + gallery(pictures) + tail)
    for name, path in pictures:
        print("%-28s %s" % (name, path))


if __name__ == "__main__":
    main()

"""The example games that come with holmvane.

    python -m holmvane.examples               list the games
    python -m holmvane.examples NAME [ARGS]   play one, e.g. `breakout`
    python -m holmvane.examples copy DIR      copy the games and their files into DIR

The copies are yours to read and change: run one with `python DIR/breakout.py`.
"""
import ast
import os
import runpy
import shutil
import sys

GAMES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "games")


def _is_program(path):
    """A game is a .py file that runs when started (helpers such as
    frame_limit.py only serve the games)."""
    with open(path, encoding="utf-8") as f:
        return 'if __name__ == "__main__":' in f.read()


def games():
    """{name: path} of every example game, in name order."""
    if not os.path.isdir(GAMES_DIR):
        return {}
    found = {}
    for entry in sorted(os.listdir(GAMES_DIR)):
        path = os.path.join(GAMES_DIR, entry)
        if entry.endswith(".py") and _is_program(path):
            found[entry[:-3]] = path
    return found


def describe(path):
    """The first line of a game's docstring."""
    with open(path, encoding="utf-8") as f:
        doc = ast.get_docstring(ast.parse(f.read())) or ""
    return doc.strip().splitlines()[0] if doc.strip() else ""


def find(name):
    """The path of the game called `name` ("cave-runner", "cave_runner" and
    "cave_runner.py" all name the same one), or None."""
    key = name.strip().lower().replace("-", "_")
    key = key[:-3] if key.endswith(".py") else key
    return games().get(key)


def copy(dest):
    """Copies the games folder into dest (made when missing). A file that is
    already there is kept as it is, never overwritten. Returns (copied, kept):
    the paths relative to dest."""
    copied, kept = [], []
    for folder, subdirs, files in os.walk(GAMES_DIR):
        subdirs[:] = sorted(d for d in subdirs if d != "__pycache__")
        rel = os.path.relpath(folder, GAMES_DIR)
        os.makedirs(os.path.join(dest, rel), exist_ok=True)
        for name in sorted(files):
            if name.endswith(".pyc"):
                continue
            relname = os.path.normpath(os.path.join(rel, name))
            target = os.path.join(dest, relname)
            if os.path.exists(target):
                kept.append(relname)
            else:
                shutil.copy2(os.path.join(folder, name), target)
                copied.append(relname)
    return copied, kept


def run_program(path, args):
    """Runs a program file as `python path ARGS` would: its own folder comes
    first on the import path (so it finds the modules beside it) and it runs
    as __main__."""
    sys.argv = [path, *args]
    sys.path.insert(0, os.path.dirname(path))
    runpy.run_path(path, run_name="__main__")


def _listing():
    lines = ["Example games (play one with `python -m holmvane.examples NAME`):", ""]
    found = games()
    width = max((len(n) for n in found), default=0)
    for name, path in found.items():
        lines.append("  %-*s  %s" % (width, name, describe(path)))
    lines += ["", "Copy them with their files to read and change: python -m holmvane.examples copy DIR"]
    return "\n".join(lines)


def main(argv):
    if not games():
        print("The example games are not installed with this copy of holmvane.", file=sys.stderr)
        return 1
    if not argv or argv[0] in ("-h", "--help", "list"):
        print(_listing())
        return 0
    if argv[0] == "copy":
        if len(argv) != 2:
            print("usage: python -m holmvane.examples copy DIR", file=sys.stderr)
            return 2
        dest = os.path.abspath(argv[1])
        try:
            copied, kept = copy(dest)
        except OSError as e:
            print("Could not copy the games to %s: %s" % (dest, e), file=sys.stderr)
            return 1
        print("Copied %d files to %s" % (len(copied), dest))
        if kept:
            print("Kept %d files that were already there: %s" % (len(kept), ", ".join(kept)))
        first = next(iter(games()))
        print("Play one with: python %s" % os.path.join(dest, first + ".py"))
        return 0
    path = find(argv[0])
    if path is None:
        print("No example game called %r.\n" % argv[0], file=sys.stderr)
        print(_listing(), file=sys.stderr)
        return 2
    run_program(path, argv[1:])
    return 0

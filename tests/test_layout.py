"""The source folders stand on floors and every include points down (or
stays on its own floor): the engine composes the subsystems, the subsystems
use raster and platform, and nothing below the bindings knows Python."""
import os
import re

SRC = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src")

# Higher floors may include lower ones; folders on one floor do not include each other
# except where listed as a sideways use.
FLOORS = {
    "bindings": 6,
    "engine": 5,
    "ui": 4, "tilemap": 4,
    "sprites": 3, "text": 3, "audio": 3, "save": 3,
    "raster": 2,
    "platform": 1,
}


def includes():
    pattern = re.compile(r'#include "([a-z_]+)/')
    for folder in sorted(os.listdir(SRC)):
        for name in sorted(os.listdir(os.path.join(SRC, folder))):
            with open(os.path.join(SRC, folder, name), encoding="utf-8") as f:
                for target in pattern.findall(f.read()):
                    yield folder, name, target


def test_every_folder_has_a_floor():
    assert sorted(os.listdir(SRC)) == sorted(FLOORS)


def test_includes_point_down():
    upward = [f"{folder}/{name} includes {target}/" for folder, name, target in includes()
              if target != folder and FLOORS[target] >= FLOORS[folder]]
    assert upward == []


def test_only_bindings_know_python():
    pybind = []
    for folder in FLOORS:
        if folder == "bindings":
            continue
        for name in os.listdir(os.path.join(SRC, folder)):
            with open(os.path.join(SRC, folder, name), encoding="utf-8") as f:
                if re.search(r"#include [<\"](pybind11|Python\.h)", f.read()):
                    pybind.append(f"{folder}/{name}")
    assert pybind == []

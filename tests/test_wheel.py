"""`pip wheel .` gives a wheel that works outside the source tree: it
installs into a fresh virtual environment and a small program opens a
picture on the dummy driver, draws, reads a pixel back and keeps a value in
a save file."""
import os
import subprocess
import sys
import textwrap
import venv
import zipfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PROGRAM = textwrap.dedent("""
    import os
    import _holmvane
    import holmvane as hv

    # The package and the module come from the new environment, not from the
    # source tree, and the package's names are the module's objects.
    for module in (hv, _holmvane):
        assert not module.__file__.startswith({root!r}), module.__file__
    public = [n for n in dir(_holmvane) if not n.startswith("_")]
    assert all(getattr(hv, n) is getattr(_holmvane, n) for n in public)
    z = hv.Zandrel()
    assert z.open(64, 48, "wheel") == 0
    z.clear(hv.COLOR_DARK_BLUE)
    z.fill_rect(10, 10, 5, 5, hv.COLOR_GOLD)
    z.update()
    assert z.get_pixel(12, 12) == hv.COLOR_GOLD
    assert z.get_pixel(0, 0) == hv.COLOR_DARK_BLUE
    assert hv.save_int("game.sav", "best", 1200)
    assert hv.load_int("game.sav", "best", 0) == 1200
    print("ok", hv.__file__)
""")


@pytest.mark.slow
def test_the_wheel_installs_and_runs_outside_the_source_tree(tmp_path):
    dist = tmp_path / "dist"
    # The build tools are already in the test environment: build without
    # fetching them again (and reuse the build tree of `make install`).
    build = subprocess.run([sys.executable, "-m", "pip", "wheel", "--no-deps", "--no-build-isolation",
                            "-w", str(dist), ROOT], capture_output=True, text=True, timeout=900)
    assert build.returncode == 0, build.stdout[-3000:] + build.stderr[-3000:]
    wheels = list(dist.glob("holmvane-*.whl"))
    assert len(wheels) == 1, wheels
    tag = "cp%d%d" % sys.version_info[:2]
    assert "-%s-%s-" % (tag, tag) in wheels[0].name, wheels[0].name
    with zipfile.ZipFile(wheels[0]) as wheel:
        names = wheel.namelist()
    assert any(n.startswith("_holmvane") and n.endswith(".so") for n in names), names
    # The typed stub travels with the module, for editors and type checkers.
    assert {"_holmvane.pyi", "_holmvane-stubs/__init__.pyi"} <= set(names), names
    # So does the package that re-exports it, with its own stub.
    assert {"holmvane/__init__.py", "holmvane/__init__.pyi", "holmvane/py.typed"} <= set(names), names

    env_dir = tmp_path / "env"
    venv.EnvBuilder(with_pip=True).create(env_dir)
    python = str(env_dir / "bin" / "python")
    install = subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-deps", str(wheels[0])],
                             capture_output=True, text=True, timeout=300)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]

    work = tmp_path / "elsewhere"
    work.mkdir()
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME")}
    env["SDL_VIDEODRIVER"] = "dummy"
    run = subprocess.run([python, "-c", PROGRAM.format(root=ROOT)], cwd=work, capture_output=True, text=True,
                         timeout=60, env=env)
    assert run.returncode == 0, run.stdout + run.stderr
    assert run.stdout.startswith("ok " + str(env_dir)), run.stdout
    assert (work / "game.sav").read_text().startswith("ZANDREL_SAVE\n")

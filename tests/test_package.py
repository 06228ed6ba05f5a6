"""`import holmvane` and `import _holmvane` give the same library: every
public name of the compiled module is the same object in the package, and
both routes work from the installed package, outside the source tree."""
import os
import subprocess
import sys
import textwrap

import _holmvane
import holmvane

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def public(module):
    return {n for n in vars(module) if not n.startswith("_")}


def test_every_public_name_is_the_same_object():
    assert public(_holmvane) <= public(holmvane)
    for name in public(_holmvane):
        assert getattr(holmvane, name) is getattr(_holmvane, name), name


def test_star_import_gives_the_module_names():
    scope = {}
    exec("from holmvane import *", scope)
    assert {n for n in scope if not n.startswith("_")} >= public(_holmvane)
    assert scope["Zandrel"] is _holmvane.Zandrel


def test_both_routes_work_from_the_installed_package(tmp_path):
    program = textwrap.dedent("""
        import os
        os.environ["SDL_VIDEODRIVER"] = "dummy"
        import holmvane as hv
        import _holmvane
        z = hv.Zandrel()
        assert isinstance(z, _holmvane.Zandrel)
        assert z.open(32, 24, "both") == 0
        z.clear(hv.COLOR_GOLD)
        assert z.get_pixel(5, 5) == _holmvane.COLOR_GOLD
        print(hv.__file__)
        print(_holmvane.__file__)
    """)
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    out = subprocess.run([sys.executable, "-c", program], cwd=tmp_path, capture_output=True, text=True,
                         timeout=60, env=env)
    assert out.returncode == 0, out.stderr
    package_file, module_file = out.stdout.split()
    for path in (package_file, module_file):
        assert not os.path.abspath(path).startswith(ROOT + os.sep + "python"), path
        assert "site-packages" in path, path

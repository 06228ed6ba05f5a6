"""help() in the shell shows the typed stub's help: the module, the class,
every method (each form of the two-form ones) and every module function
carry the stub's docstring after their signature, so the two cannot drift."""
import ast
import os

import pytest

import _holmvane as hv
import holmvane

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREE = ast.parse(open(os.path.join(ROOT, "src", "bindings", "_holmvane.pyi"), encoding="utf-8").read())


def stub_help():
    """{name: [help of each form]} for every documented function and class."""
    found = {}
    for node in TREE.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)) and not node.name.startswith("_"):
            found.setdefault(node.name, []).append(ast.get_docstring(node))
            if isinstance(node, ast.ClassDef):
                for m in node.body:
                    if isinstance(m, ast.FunctionDef):
                        found.setdefault(node.name + "." + m.name, []).append(ast.get_docstring(m))
    return found


HELP = stub_help()


def runtime(name):
    obj = hv
    for part in name.split("."):
        obj = getattr(obj, part)
    return obj


def test_every_public_callable_has_the_stubs_help():
    public = [n for n in vars(hv) if not n.startswith("_") and not isinstance(getattr(hv, n), int)]
    public += ["Zandrel." + n for n in vars(hv.Zandrel) if not n.startswith("_")]
    assert public and set(public) <= set(HELP)


@pytest.mark.parametrize("name", sorted(HELP))
def test_help_matches_the_stub(name):
    doc = runtime(name).__doc__
    forms = HELP[name]
    if name in ("Zandrel", "HolmvaneWarning"):
        assert doc == forms[0]
        return
    # The signature of each form, then its help: the order of the forms too.
    at = 0
    for text in forms:
        at = doc.index("\n\n" + text + "\n", at) + len(text)
    assert doc.splitlines()[0].startswith(name.split(".")[-1] + "(")


def test_module_help_and_the_warning_category():
    assert hv.__doc__ == ast.get_docstring(TREE)
    assert holmvane.HolmvaneWarning is hv.HolmvaneWarning
    assert issubclass(hv.HolmvaneWarning, UserWarning)
    assert hv.HolmvaneWarning.__module__ == "holmvane" and hv.HolmvaneWarning.__name__ == "HolmvaneWarning"


def test_help_shows_the_failure_values():
    import pydoc
    text = pydoc.render_doc(hv.Zandrel, renderer=pydoc.plaintext)
    assert "A game engine: one window" in text
    assert "Load a picture file (PNG, BMP, ...) as a sprite; its id, or -1." in text
    assert "-9: width or height outside 1 ... 16384" in text

"""The typed stub (_holmvane.pyi) describes the module exactly: it is
installed with the module, mypy's stubtest finds nothing to report, it names
every public name of the module and nothing else, each signature has the
parameter names, defaults and result types the module's own signatures show,
each name has one line of help, and a typed program using every widget
passes mypy in strict mode."""
import ast
import os
import re
import subprocess
import sys

import pytest

import _holmvane as hv
import holmvane

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STUB = os.path.join(ROOT, "src", "bindings", "_holmvane.pyi")
PACKAGE_STUB = os.path.join(ROOT, "python", "holmvane", "__init__.pyi")
TREE = ast.parse(open(STUB, encoding="utf-8").read())
CLASS = next(n for n in TREE.body if isinstance(n, ast.ClassDef) and n.name == "Zandrel")

WIDGETS = ("button checkbox radio_box toggle_button slider progress_bar spinner separator label v_separator "
           "text_input dropdown tab_bar tooltip image_button list_box collapsible color_picker knob menu "
           "tab_panel").split()



def public(name):
    return not name.startswith("_")


def stub_module_names():
    """Public module-level names of the stub, in their order."""
    names = []
    for node in TREE.body:
        if isinstance(node, ast.AnnAssign):
            names.append(node.target.id)
        elif isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.append(node.name)
    return [n for n in names if public(n)]


def stub_methods():
    """{name: [FunctionDef, ...]} for the class, overloads in their order."""
    methods = {}
    for node in CLASS.body:
        if isinstance(node, ast.FunctionDef):
            methods.setdefault(node.name, []).append(node)
    return methods


def stub_functions():
    return {n.name: [n] for n in TREE.body if isinstance(n, ast.FunctionDef)}


def runtime_forms(obj):
    """The signatures the binding library shows for a callable, parsed:
    one FunctionDef per overload."""
    doc = obj.__doc__ or ""
    lines = doc.splitlines()
    if len(lines) > 1 and lines[1] == "Overloaded function.":
        texts = [re.sub(r"^\d+\. ", "", line) for line in lines if re.match(r"^\d+\. ", line)]
    else:
        texts = [lines[0]]
    forms = []
    for text in texts:
        forms.append(ast.parse("def " + text + ": ...").body[0])
    return forms


def normal_type(node):
    """An annotation as the binding library would print it: None-able texts
    are plain str, any iterable of items is a list, paths of either kind are
    os.PathLike."""
    if node is None:
        return None
    text = ast.unparse(node)
    text = text.replace("PathLike[str] | PathLike[bytes]", "os.PathLike")
    text = text.replace(" | None", "")
    text = re.sub(r"\b(collections\.abc\.|typing\.)", "", text)
    text = re.sub(r"\b(Iterable|Sequence|List)\[", "list[", text)
    return text


def describe(fn, skip_self):
    """(name, kind, type, default) per parameter and the result type."""
    args = fn.args
    positional = args.posonlyargs + args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + [ast.literal_eval(d) for d in args.defaults]
    params = []
    for i, (arg, default) in enumerate(zip(positional, defaults)):
        if skip_self and i == 0:
            continue
        # The binding library names a parameter without a keyword argN.
        posonly = arg in args.posonlyargs or re.fullmatch(r"arg\d+", arg.arg) is not None
        name = None if posonly else arg.arg
        has_default = i >= len(positional) - len(args.defaults)
        params.append((name, normal_type(arg.annotation), default if has_default else "<required>"))
    return params, normal_type(fn.returns)


def test_the_stub_is_installed_beside_the_module_and_as_a_stub_package():
    source = open(STUB, encoding="utf-8").read()
    here = os.path.dirname(hv.__file__)
    for installed in (os.path.join(here, "_holmvane.pyi"), os.path.join(here, "_holmvane-stubs", "__init__.pyi")):
        assert open(installed, encoding="utf-8").read() == source, installed + " is not the current stub"
    # The holmvane package's stub re-exports the module's, and says it is typed.
    package = os.path.dirname(holmvane.__file__)
    assert open(os.path.join(package, "__init__.pyi"), encoding="utf-8").read() == open(PACKAGE_STUB).read()
    assert os.path.isfile(os.path.join(package, "py.typed"))


def test_the_stub_names_every_public_name_and_nothing_else_in_order():
    runtime = [n for n in vars(hv) if public(n)]
    assert stub_module_names() == runtime
    methods = [n for n in vars(hv.Zandrel) if public(n)]
    stub = [n for n in stub_methods() if public(n)]
    assert stub == methods


def test_signatures_match_the_module():
    checked = 0
    pairs = [(getattr(hv.Zandrel, n), forms, True) for n, forms in stub_methods().items()]
    pairs += [(getattr(hv, n), forms, False) for n, forms in stub_functions().items()]
    for obj, forms, is_method in pairs:
        runtime = [describe(f, is_method) for f in runtime_forms(obj)]
        stub = [describe(f, is_method) for f in forms]
        assert stub == runtime, forms[0].name
        checked += 1
    assert checked > 50


def test_overloads_are_marked_and_only_where_the_module_has_two_forms():
    for name, forms in stub_methods().items():
        marked = [any(ast.unparse(d) == "overload" for d in f.decorator_list) for f in forms]
        assert marked == [len(forms) > 1] * len(forms), name
    assert {n for n, f in stub_methods().items() if len(f) > 1} == {
        "draw_text_font", "get_text_width_font", "get_text_height_font", "draw_printf_font"}


def test_every_name_has_one_line_of_help():
    def one_line(text):
        return isinstance(text, str) and text.strip() and "\n" not in text.strip()

    defs = [n for n in ast.walk(TREE) if isinstance(n, (ast.FunctionDef, ast.ClassDef))]
    for node in defs:
        assert one_line(ast.get_docstring(node, clean=False)), node.name
    body = TREE.body
    for i, node in enumerate(body):
        if isinstance(node, ast.AnnAssign):
            after = body[i + 1] if i + 1 < len(body) else None
            doc = after.value.value if isinstance(after, ast.Expr) and isinstance(after.value, ast.Constant) else None
            assert one_line(doc), node.target.id


def run_mypy(*args, cwd):
    return subprocess.run([sys.executable, "-m", "mypy", "--cache-dir", str(cwd / ".mypy_cache"), *args],
                          cwd=cwd, capture_output=True, text=True, timeout=300)


@pytest.mark.parametrize("module", ["_holmvane", "holmvane"])
def test_stubtest_reports_nothing(tmp_path, module):
    out = subprocess.run([sys.executable, "-m", "mypy.stubtest", module, "--mypy-config-file", os.devnull],
                         cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert out.returncode == 0, out.stdout + out.stderr


BAD_PROGRAM = """
import {module} as hv

z = hv.Zandrel()
clicked: str = z.button(0, 0, 10, 10, "x", hv.COLOR_RED)
ok, checked, extra = z.checkbox(0, 0, "x", True)
z.slider(0, 0, 10, 1.5, 0, 10)
z.draw_text_font(0, 0, "x", hv.COLOR_RED)
hv.save_int("f", "k", "not a number")
"""


def test_a_typed_program_using_every_widget_passes_mypy_strict(tmp_path):
    tour = os.path.join(ROOT, "examples", "widget_tour.py")
    source = open(tour, encoding="utf-8").read()
    unused = [w for w in WIDGETS if "z.%s(" % w not in source]
    assert not unused, unused
    assert "import holmvane as hv" in source
    out = run_mypy("--strict", tour, cwd=tmp_path)
    assert out.returncode == 0, out.stdout + out.stderr


@pytest.mark.parametrize("module", ["_holmvane", "holmvane"])
def test_the_checker_reads_the_stub_through_either_import(tmp_path, module):
    # Mistakes in a program are found whichever name it imports.
    bad = tmp_path / "bad.py"
    bad.write_text(BAD_PROGRAM.format(module=module))
    out = run_mypy("--strict", str(bad), cwd=tmp_path)
    lines = [n for n in range(5, 10) if "bad.py:%d:" % n in out.stdout]
    assert lines == [5, 6, 7, 8, 9], out.stdout

"""Writes the reference pages of the guide from the stub.

src/bindings/_holmvane.pyi is the one source of help text: editors show it,
`help()` shows it, and this script turns it into docs/reference/*.md. The
stub is read with `ast`, so every docstring line counts; its section
comments (a `#` line right above a name) split the names into areas, one
page per area, in the stub's order. The pages are generated, never edited
by hand (docs/reference/ is not in git); `mkdocs build` writes them through
scripts/docs_hooks.py.

    python scripts/docs_reference.py      writes docs/reference/ and lists the pages
"""
import ast
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STUB = os.path.join(ROOT, "src", "bindings", "_holmvane.pyi")
OUT = os.path.join(ROOT, "docs", "reference")
GROUPS = {"module": "Constants and colours", "class": "The engine: Zandrel", "functions": "Module functions"}


class Area:
    def __init__(self, comment, group):
        self.comment = comment
        self.group = group
        # The title is the comment's head: "Sprites: pictures kept..." -> "Sprites",
        # "Key codes for is_key_down..." -> "Key codes", "Message boxes (show_message)." -> "Message boxes".
        head = re.split(r":|\s\(|\sfor\s|,\s(?=\w+ed\b)", comment, maxsplit=1)[0]
        self.title = head.strip().rstrip(".")
        self.entries = []          # (kind, name, [(signature or value, doc)])

    @property
    def slug(self):
        return re.sub(r"[^a-z0-9]+", "-", self.title.lower()).strip("-")


def comment_above(lines, node):
    """The block of `#` lines directly above a node (decorators included), or None."""
    first = min([node.lineno] + [d.lineno for d in getattr(node, "decorator_list", [])])
    i = first - 2
    block = []
    while i >= 0 and lines[i].strip().startswith("#"):
        block.insert(0, lines[i].strip().lstrip("#").strip())
        i -= 1
    return " ".join(block) or None


def signature(fn, in_class):
    """`name(params) -> result`; a long one with its parameters wrapped under it."""
    params = [ast.unparse(a) for a in fn.args.posonlyargs + fn.args.args]
    defaults = [None] * (len(params) - len(fn.args.defaults)) + [ast.unparse(d) for d in fn.args.defaults]
    params = [p if d is None else "%s = %s" % (p, d) if ":" in p else "%s=%s" % (p, d)
              for p, d in zip(params, defaults)]
    if fn.args.posonlyargs:
        params.insert(len(fn.args.posonlyargs), "/")
    if in_class and params and params[0] == "self":
        params = params[1:]
    ret = " -> " + ast.unparse(fn.returns) if fn.returns else ""
    line = "%s(%s)%s" % (fn.name, ", ".join(params), ret)
    if len(line) <= 88:
        return line
    rows = [""]
    for p in params:                           # parameters packed into rows, never split
        if rows[-1] and len(rows[-1]) + len(p) > 80:
            rows.append("")
        rows[-1] += p + ", "
    return "%s(\n%s\n)%s" % (fn.name, "\n".join("    " + r.rstrip() for r in rows), ret)


def read_areas(source):
    """The stub's areas in order, each with its constants, functions and methods."""
    tree = ast.parse(source)
    lines = source.splitlines()
    areas = []

    def walk(body, group, in_class):
        area = None
        for i, node in enumerate(body):
            comment = comment_above(lines, node)
            named = isinstance(node, (ast.AnnAssign, ast.FunctionDef))
            if not named:
                continue
            name = node.target.id if isinstance(node, ast.AnnAssign) else node.name
            if name.startswith("_"):
                continue
            if comment or area is None:
                area = Area(comment or GROUPS[group], group)
                areas.append(area)
            if isinstance(node, ast.AnnAssign):
                after = body[i + 1] if i + 1 < len(body) else None
                doc = (after.value.value if isinstance(after, ast.Expr) and isinstance(after.value, ast.Constant)
                       and isinstance(after.value.value, str) else "")
                area.entries.append(("constant", name, [(ast.get_source_segment(source, node.value), doc)]))
            else:
                form = (signature(node, in_class), ast.get_docstring(node) or "")
                if area.entries and area.entries[-1][1] == name:       # an overload's second form
                    area.entries[-1][2].append(form)
                else:
                    area.entries.append(("method" if in_class else "function", name, [form]))

    classes = [n for n in tree.body if isinstance(n, ast.ClassDef) and not n.name.startswith("_")]
    first_class = tree.body.index(classes[0]) if classes else len(tree.body)
    walk(tree.body[:first_class], "module", False)
    for cls in classes:
        walk(cls.body, "class", True)
    walk(tree.body[first_class + 1:], "functions", False)
    return tree, classes, areas


def swatch(value):
    """A small square of an opaque colour constant, for the table."""
    try:
        v = int(value, 0)
    except (TypeError, ValueError):
        return ""
    if v >> 24 != 0xFF:
        return ""
    return '<span class="hv-swatch" style="background:#%06X"></span> ' % (v & 0xFFFFFF)


def doc_text(doc):
    """A docstring as Markdown: its lines and paragraphs kept, its text shown as written."""
    if not doc:
        return "*No help text.*"
    lines = doc.strip().replace("<", "&lt;").replace("*", "\\*").splitlines()
    # A line that Markdown would read as a list item, heading or quote stays plain text.
    lines = [re.sub(r"^(\d+)\.(?=\s)", r"\1\\.", re.sub(r"^([-+#>])(?=\s)", r"\\\1", line)) for line in lines]
    return "\n".join(lines)


def area_page(area, cls):
    out = ["# %s" % area.title, ""]
    if area.comment and area.comment.rstrip(".") != area.title:
        out += [area.comment, ""]
    if area.group == "class":
        out += ["Methods of `%s`: call them on your engine, for example `game.%s(...)`." % (cls.name, area.entries[0][1]), ""]
    constants = [e for e in area.entries if e[0] == "constant"]
    if constants:
        out += ["| Name | Value | Meaning |", "|---|---|---|"]
        for _, name, [(value, doc)] in constants:
            out.append('| <code id="%s">%s</code> | %s`%s` | %s |' % (name, name, swatch(value), value, doc.replace("|", "\\|")))
        out.append("")
    for kind, name, forms in area.entries:
        if kind == "constant":
            continue
        out += ["## `%s` {#%s}" % (name, name), ""]
        if len(forms) > 1:
            out += ["Two forms:", ""]
        for sig, doc in forms:
            out += ["```python", sig, "```", "", doc_text(doc), ""]
    return "\n".join(out)


def index_page(tree, classes, pages):
    intro = ast.get_docstring(tree) or ""
    out = ["# Reference", "",
           "Every constant, function and method of `holmvane`, grouped by area. `import holmvane as hv`",
           "gives them all: constants and module functions as `hv.NAME`, methods on an engine made with",
           "`game = hv.Zandrel()`. The same help appears in your editor and in `help()`: it all comes from",
           "one file, the type stub installed with the module.", ""]
    if intro:
        out += ["> " + intro, ""]
    if classes and ast.get_docstring(classes[0]):
        out += ["`%s`: %s" % (classes[0].name, ast.get_docstring(classes[0])), ""]
    group = None
    names = []
    for filename, area in pages:
        if area.group != group:
            group = area.group
            out += ["## %s" % GROUPS[group], ""]
        out.append("- [%s](%s): %s" % (area.title, filename, ", ".join("`%s`" % e[1] for e in area.entries)))
        names += [(e[1], filename) for e in area.entries]
        if filename == pages[-1][0] or pages[pages.index((filename, area)) + 1][1].group != group:
            out.append("")
    out += ["## All names", "", " · ".join("[`%s`](%s#%s)" % (n, f, n) for n, f in sorted(names)), ""]
    return "\n".join(out)


def write_if_changed(path, text):
    """Leaves a page that is already current untouched, so `mkdocs serve`,
    which rebuilds when a file changes, does not rebuild for ever."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_reference(out_dir=OUT):
    """Writes the pages; returns [(title, path relative to docs/)] in order."""
    with open(STUB, encoding="utf-8") as f:
        tree, classes, areas = read_areas(f.read())
    os.makedirs(out_dir, exist_ok=True)
    pages = [("%02d-%s.md" % (n, area.slug), area) for n, area in enumerate(areas, 1)]
    for filename, area in pages:
        write_if_changed(os.path.join(out_dir, filename), area_page(area, classes[0] if classes else None))
    write_if_changed(os.path.join(out_dir, "index.md"), index_page(tree, classes, pages))
    for old in set(os.listdir(out_dir)) - {f for f, _ in pages} - {"index.md"}:
        if old.endswith(".md"):                  # an area the stub no longer has
            os.remove(os.path.join(out_dir, old))
    return [(area.title, "reference/" + filename) for filename, area in pages]


if __name__ == "__main__":
    for title, path in write_reference():
        print("docs/%s  %s" % (path, title))

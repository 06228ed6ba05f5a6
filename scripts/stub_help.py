"""Writes the help text of the typed stub as a C++ header, so that help()
in the shell and the stub an editor reads say the same thing.

    python scripts/stub_help.py src/bindings/_holmvane.pyi OUT/help_text.h

The stub is the one source: every class and function with a docstring gets
an entry named as Python names it ("COLOR_RGB", "Zandrel", "Zandrel.open");
a name with two forms (@overload) gets one entry per form, in order. Only
the standard library is used: the build runs this with its own Python.
"""
import ast
import sys


def c_string(text):
    """A C string literal holding the UTF-8 bytes of text."""
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)  # octal: never runs into the next character
    return '"' + "".join(out) + '"'


def entries(tree):
    """(name, form, help) for every documented class, method and function."""
    forms = {}
    found = []

    def add(name, node):
        doc = ast.get_docstring(node)
        if not doc:
            return
        form = forms.get(name, 0)
        forms[name] = form + 1
        found.append((name, form, doc))

    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            add(node.name, node)
        elif isinstance(node, ast.ClassDef) and not node.name.startswith("_"):
            add(node.name, node)
            for member in node.body:
                if isinstance(member, ast.FunctionDef):
                    add(node.name + "." + member.name, member)
    return found


def main(stub, out):
    with open(stub, encoding="utf-8") as f:
        tree = ast.parse(f.read(), stub)
    lines = [
        "// Generated from src/bindings/_holmvane.pyi by scripts/stub_help.py at",
        "// build time: edit the stub, not this file.",
        "#pragma once",
        "",
        "struct HelpEntry {",
        "    const char* name;  // \"open\" of the module, \"Zandrel.open\" of the class",
        "    int form;          // 0, or the place of an overloaded form",
        "    const char* text;",
        "};",
        "",
        "constexpr const char* kModuleHelp = %s;" % c_string(ast.get_docstring(tree) or ""),
        "",
        "constexpr HelpEntry kHelp[] = {",
    ]
    for name, form, doc in entries(tree):
        lines.append("    {%s, %d, %s}," % (c_string(name), form, c_string(doc)))
    lines.append("};")
    text = "\n".join(lines) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return  # unchanged: nothing that includes it is rebuilt
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

"""MkDocs hook (mkdocs.yml names it): before every build, writes the
reference pages from the stub and adds them to the Reference section of
the navigation, in the stub's order."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs_reference  # noqa: E402


def on_config(config):
    pages = docs_reference.write_reference(os.path.join(config["docs_dir"], "reference"))
    for section in config["nav"]:
        if isinstance(section, dict) and "Reference" in section:
            section["Reference"] = ["reference/index.md"] + [{title: path} for title, path in pages]
    return config

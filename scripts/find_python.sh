#!/usr/bin/env bash
# Prints the interpreter to build for: $PYTHON when given, else CPython 3.10
# (on PATH or from pyenv), else the default python3.
works() { "$1" -c 'import sys, venv; sys.exit(0 if sys.version_info >= (3, 10) else 1)' >/dev/null 2>&1; }
if [ -n "${PYTHON:-}" ]; then
  command -v "$PYTHON" || echo "$PYTHON"
  exit 0
fi
if works python3.10; then command -v python3.10; exit 0; fi
root=$(pyenv root 2>/dev/null || echo "$HOME/.pyenv")
for p in $(ls -d "$root"/versions/3.10*/bin/python3.10 2>/dev/null | sort -V -r); do
  if works "$p"; then echo "$p"; exit 0; fi
done
command -v python3

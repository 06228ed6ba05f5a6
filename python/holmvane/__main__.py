"""`python -m holmvane` runs the showcase, a tour of what the library can do.
Its arguments pass on to it (`--frames N` stops it after N frames)."""
import os
import sys

from holmvane.examples import run_program

SHOWCASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "showcase", "showcase.py")

if not os.path.exists(SHOWCASE):
    sys.exit("The showcase is not installed with this copy of holmvane; "
             "in the source tree run `python examples/showcase.py`.")
run_program(SHOWCASE, sys.argv[1:])

"""`python -m holmvane.examples`: list, play or copy the example games."""
import sys

from holmvane.examples import main

sys.exit(main(sys.argv[1:]))

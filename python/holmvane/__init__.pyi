# The package's names are the compiled module's: its stub describes them.
from _holmvane import *

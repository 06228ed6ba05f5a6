from _holmvane import *

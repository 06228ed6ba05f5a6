// Saving the framebuffer as an uncompressed 24-bit BMP file.
#pragma once

#include "raster/canvas.h"

// Writes the whole framebuffer (the clip rectangle does not limit it) to
// `filename`, bottom row first, blue-green-red, alpha dropped. Reports
// nothing; a write that fails part-way removes the partial file.
void screenshot(const Canvas& c, const char* filename);

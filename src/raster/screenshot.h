// Saving the framebuffer as a picture file: PNG when the name ends in .png,
// an uncompressed 24-bit BMP otherwise.
#pragma once

#include "raster/canvas.h"

// Writes the whole framebuffer (the clip rectangle does not limit it) to
// `filename`, alpha dropped. A name ending in ".png" (in any case) gets an
// RGB PNG through SDL2_image, taking this engine's use of the image library
// into `image_loaded` (given back at teardown); every other name gets a BMP,
// bottom row first, blue-green-red. The file is written in one piece.
// Reports nothing; a write that fails part-way removes the partial file.
void screenshot(const Canvas& c, const char* filename, bool& image_loaded);

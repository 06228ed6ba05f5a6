// Runs of one colour over consecutive pixels: the inner loops of spans,
// rectangles, lines, text and sprites. The vector kernels (SSE2 on every
// x86-64 processor, AVX2 where the processor has it, picked once at load
// time) give exactly what `blend_color` gives pixel by pixel; the scalar
// routine beside them is the reference they are tested against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/canvas.h"

// Blends `color` over `n` pixels as `blend_pixel` does on each one: alpha 0
// leaves them, alpha 255 stores the colour, anything else mixes and makes the
// pixels opaque.
void blend_run(uint32_t* dst, int32_t n, uint32_t color);

// The same, one pixel at a time with `blend_color`.
void blend_run_scalar(uint32_t* dst, int32_t n, uint32_t color);

// The fill rule of every many-pixel operation: alpha 255 stores the colour,
// alpha 0 writes nothing, any other alpha blends each pixel.
inline void fill_run(uint32_t* dst, int32_t n, uint32_t color) {
    const uint32_t a = color >> 24;
    if (a == 255) store_run(dst, n, color);
    else if (a != 0) blend_run(dst, n, color);
}

// Copies `n` pixels and tells whether every one of them has alpha 255 (the
// frame upload uses it to present an opaque frame without blending).
bool copy_run_opaque(uint32_t* dst, const uint32_t* src, size_t n);

// Row kernels that put one row of source pixels onto one framebuffer row,
// left to right: the sprite blitters and TrueType text use them. The vector
// kernels (SSE2 on every x86-64 processor, AVX2 where the processor has it,
// picked once) give exactly what their scalar twins give; the twins are the
// reference.
#pragma once

#include <cstdint>

// Copies every pixel except those equal to `key`.
void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key);
void copy_keyed_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key);

// Blends every pixel over the row by the one blend rule (alpha 0 keeps the
// pixel, 255 stores it, anything else mixes and makes it opaque); with
// `keyed`, pixels equal to `key` are skipped first.
void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key);
void blend_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key);

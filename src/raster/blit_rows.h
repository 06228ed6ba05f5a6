// Row kernels that put one row of source pixels onto one framebuffer row,
// left to right: the sprite blitters and TrueType text use them. The vector
// kernels (SSE2 on every x86-64 processor; AVX2 and, for the alpha blend,
// AVX-512BW where the processor has them; the widest picked once) give
// exactly what their scalar twins give; the twins are the reference.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies every pixel except those equal to `key`.
void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key);
void copy_keyed_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key);
// copy_keyed_row over `rows` rows, laid out as for blend_rows below.
void copy_keyed_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                     int32_t rows, uint32_t key);

// Blends every pixel over the row by the one blend rule (alpha 0 keeps the
// pixel, 255 stores it, anything else mixes and makes it opaque); with
// `keyed`, pixels equal to `key` are skipped first.
void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key);
void blend_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key);

// blend_row over `rows` rows of a rectangle: row r is dst + r*dst_pitch and
// src + r*src_pitch (pitches in pixels, either sign). One call for a whole
// sprite sets the kernel up once instead of once per row.
void blend_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                int32_t rows, bool keyed, uint32_t key);

// The vector kernels of blend_row, widest last. Each does its own blocks and
// hands the rest down the chain to SSE2 and the scalar twin.
enum class BlendKernel { kSse2, kAvx2, kAvx512bw };

// blend_row through the named kernel, so tests can check each one on any
// processor that has it. False, with nothing drawn, when the processor (or
// the build's target) lacks it.
bool blend_row_with(BlendKernel kernel, uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key);

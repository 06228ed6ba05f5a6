// The rows of the exhaustive blend checks (blend_row_check, blend_rect_check).
//
// Each of the 2^16 rows (p, q) of a pass has 256 pixels, and pixel j has
// destination byte j, source byte q and alpha p + j in every colour channel
// (each channel with its own permutation of the bytes), so the rows of one
// pass cover all 2^24 (source, destination, alpha) triples. Passes 0 and 2
// change the alpha from pixel to pixel, mixing 0, 255 and the rest inside a
// block; passes 1 and 3 give a row one alpha, so whole blocks are transparent
// or opaque. Passes 2 and 3 set some pixels to the colour key.
#pragma once

#include <cstdint>

constexpr int kCaseRow = 256;

inline uint32_t case_channels(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF) << 16 | ((g * 7 + 13) & 0xFF) << 8 | ((b * 173 + 91) & 0xFF);
}

inline bool case_keyed(int pass) { return pass >= 2; }

// The destination pixel j of row (p, q).
inline uint32_t case_destination(uint32_t p, uint32_t j) {
    return ((j * 3 + p) & 0xFF) << 24 | case_channels(j, j ^ 0xA5, j * 11);
}

// Fills the kCaseRow source and destination pixels of row (p, q) of `pass`
// and returns the row's colour key.
inline uint32_t fill_case(int pass, uint32_t p, uint32_t q, uint32_t* src, uint32_t* dst) {
    const bool per_pixel_alpha = pass % 2 == 0, keyed = case_keyed(pass);
    const uint32_t key = per_pixel_alpha ? 0xFF000000u | case_channels(q, q, q) : p << 24 | case_channels(q, q, q);
    for (uint32_t j = 0; j < kCaseRow; ++j) {
        const uint32_t a = per_pixel_alpha ? (p + j) & 0xFF : p;
        src[j] = a << 24 | case_channels(q, q ^ 0x5A, q * 3);
        if (keyed && (j * 5 + p + q) % 7 == 0) src[j] = key;
        dst[j] = case_destination(p, j);
    }
    return key;
}

// src/raster/blit_rows.cpp with SIMDe's portable code standing in for every
// x86 intrinsic, so the AVX-512BW kernel runs (slowly, but bit for bit) on
// processors without it. The kernels' target attributes are dropped and the
// processor checks answer yes, so each kernel, and the widest for blend_row
// and blend_rows, is the AVX-512BW one. Linked with blend_row_check.cpp and
// blend_rect_check.cpp in place of the real file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#define SIMDE_NO_NATIVE
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
// SIMDe declares everything; the compiler's own intrinsics header stays out.
#define _IMMINTRIN_H_INCLUDED
#define __IMMINTRIN_H

typedef simde__mmask16 __mmask16;

// Intrinsics SIMDe 0.7 lacks, lane by lane from their definitions.
static inline simde__mmask16 emulated_mask_cmpneq_epi32_mask(simde__mmask16 k, simde__m512i a, simde__m512i b) {
    uint32_t x[16], y[16];
    simde_mm512_storeu_si512(x, a);
    simde_mm512_storeu_si512(y, b);
    unsigned r = 0;
    for (int i = 0; i < 16; ++i)
        if (x[i] != y[i]) r |= 1u << i;
    return static_cast<simde__mmask16>(k & r);
}
static inline void emulated_mask_storeu_epi32(void* p, simde__mmask16 k, simde__m512i v) {
    uint32_t x[16];
    simde_mm512_storeu_si512(x, v);
    for (int i = 0; i < 16; ++i)
        if ((k >> i) & 1) std::memcpy(static_cast<char*>(p) + 4 * i, &x[i], 4);
}
static inline simde__m512i emulated_mulhi_epu16(simde__m512i a, simde__m512i b) {
    uint16_t x[32], y[32], r[32];
    simde_mm512_storeu_si512(x, a);
    simde_mm512_storeu_si512(y, b);
    for (int i = 0; i < 32; ++i) r[i] = static_cast<uint16_t>((uint32_t{x[i]} * y[i]) >> 16);
    return simde_mm512_loadu_si512(r);
}
// SIMDe 0.7's portable vptest calls "some bits set and some clear" when the
// set and clear bits overlap, rather than when both exist.
static inline int emulated_testnzc_si256(simde__m256i a, simde__m256i b) {
    uint32_t x[8], y[8], rc = 0, rz = 0;
    simde_mm256_storeu_si256(reinterpret_cast<simde__m256i*>(x), a);
    simde_mm256_storeu_si256(reinterpret_cast<simde__m256i*>(y), b);
    for (int i = 0; i < 8; ++i) rc |= ~x[i] & y[i], rz |= x[i] & y[i];
    return rc != 0 && rz != 0;
}
#undef _mm512_mask_cmpneq_epi32_mask
#undef _mm512_mask_storeu_epi32
#undef _mm512_mulhi_epu16
#undef _mm256_testnzc_si256
#define _mm512_mask_cmpneq_epi32_mask(k, a, b) emulated_mask_cmpneq_epi32_mask((k), (a), (b))
#define _mm512_mask_storeu_epi32(p, k, v) emulated_mask_storeu_epi32((p), (k), (v))
#define _mm512_mulhi_epu16(a, b) emulated_mulhi_epu16((a), (b))
#define _mm256_testnzc_si256(a, b) emulated_testnzc_si256((a), (b))
#ifndef _mm256_zeroupper  // no vector registers to clean
#define _mm256_zeroupper() ((void)0)
#endif

#include "raster/blit_rows.h"
#include "raster/canvas.h"

#define target(...)
#define __builtin_cpu_supports(feature) 1
#include "raster/blit_rows.cpp"

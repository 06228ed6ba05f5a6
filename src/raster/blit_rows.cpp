// Vector row kernels for colour-keyed and alpha blits.
//
// The alpha blend works on 16-bit lanes like the fill kernels of runs.cpp:
// each channel becomes src*a + dst*(255-a) (at most 255*255) and the
// division by 255 is a high multiply by 0x8081 and a shift of 7, which is
// the formula of `blend_color`. Here the alpha differs per pixel, so it is
// spread over its pixel's four lanes with two shuffles. Alpha 255 gives the
// source exactly; alpha 0 and keyed pixels are put back from the destination
// with a mask, so the result matches the scalar rule bit for bit.
//
// AVX2 does 8 pixels a step and leaves the rest to SSE2, which does 4 and
// leaves the last 0..3 to the scalar twin.
#include "raster/blit_rows.h"

#include "raster/canvas.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOLMVANE_X86 1
#endif

void copy_keyed_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    for (int32_t i = 0; i < n; ++i)
        if (src[i] != key) dst[i] = src[i];
}

void blend_row_scalar(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    for (int32_t i = 0; i < n; ++i)
        if (!keyed || src[i] != key) dst[i] = blend_color(dst[i], src[i]);
}

#if HOLMVANE_X86

namespace {

void copy_keyed_sse2(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i keep = _mm_cmpeq_epi32(s, k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
    copy_keyed_row_scalar(dst + i, src + i, n - i, key);
}

__attribute__((target("avx2"))) void copy_keyed_avx2(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi32(s, k)));
    }
    if (i == n) return;
    _mm256_zeroupper();  // dirty upper halves slow down the SSE2 tail
    copy_keyed_sse2(dst + i, src + i, n - i, key);
}

// Four pixels: blended, with alpha-0 and keyed pixels kept from `d`.
inline __m128i blend4(__m128i d, __m128i s, bool keyed, __m128i key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i div255 = _mm_set1_epi16(static_cast<int16_t>(0x8081));
    const __m128i s_lo = _mm_unpacklo_epi8(s, zero), s_hi = _mm_unpackhi_epi8(s, zero);
    const __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
    const __m128i a_lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF);
    const __m128i a_hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo), _mm_mullo_epi16(d_lo, _mm_sub_epi16(c255, a_lo)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi), _mm_mullo_epi16(d_hi, _mm_sub_epi16(c255, a_hi)));
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, div255), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, div255), 7);
    const __m128i mixed = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    __m128i keep = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero);
    if (keyed) keep = _mm_or_si128(keep, _mm_cmpeq_epi32(s, key));
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed));
}

void blend_sse2(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend4(d, s, keyed, k));
    }
    blend_row_scalar(dst + i, src + i, n - i, keyed, key);
}

// Eight pixels a step. Red and blue sit in the low bytes of the 16-bit
// lanes of `pixel & 0x00FF00FF`, green and alpha in those of
// `(pixel >> 8) & 0x00FF00FF`, so the channels are spread with masks and
// shifts instead of shuffles; each pixel's alpha fills both of its lanes.
// Blocks that are wholly opaque or wholly transparent skip the arithmetic.
__attribute__((target("avx2"))) void blend_avx2(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed,
                                                uint32_t key) {
    const __m256i low_bytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i div255 = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        __m256i keep = _mm256_cmpeq_epi32(a, zero);
        if (keyed) keep = _mm256_or_si256(keep, _mm256_cmpeq_epi32(s, k));
        const int kept = _mm256_movemask_epi8(keep);
        if (kept == -1) continue;
        if (kept == 0 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, full)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i ia2 = _mm256_xor_si256(a2, c255);
        __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low_bytes), a2),
                                      _mm256_mullo_epi16(_mm256_and_si256(d, low_bytes), ia2));
        __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(s, 8), low_bytes), a2),
                                      _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), low_bytes), ia2));
        rb = _mm256_srli_epi16(_mm256_mulhi_epu16(rb, div255), 7);
        ag = _mm256_srli_epi16(_mm256_mulhi_epu16(ag, div255), 7);
        const __m256i mixed = _mm256_or_si256(_mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)), opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(mixed, d, keep));
    }
    if (i == n) return;
    _mm256_zeroupper();
    blend_sse2(dst + i, src + i, n - i, keyed, key);
}

bool has_avx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

}  // namespace

void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    if (has_avx2()) copy_keyed_avx2(dst, src, n, key);
    else copy_keyed_sse2(dst, src, n, key);
}

void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    if (has_avx2()) blend_avx2(dst, src, n, keyed, key);
    else blend_sse2(dst, src, n, keyed, key);
}

#else

void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    copy_keyed_row_scalar(dst, src, n, key);
}

void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    blend_row_scalar(dst, src, n, keyed, key);
}

#endif

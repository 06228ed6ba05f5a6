// Stores and blends over runs of pixels, with SIMD.
//
// The translucent blend works on 16-bit lanes: each channel becomes
// src*a + dst*(255-a) (at most 255*255, so it fits), and the division by 255
// is (x * 0x8081) >> 23, done as a high multiply and a shift of 7. That is
// the formula of `blend_color`, and it equals x / 255 for every x < 2^16, so
// the vector result is bit-identical to the scalar one. The alpha lane is
// computed along and then overwritten with 0xFF.
//
// The AVX2 kernel does blocks of 8 pixels and hands the remaining 0..7 to the
// SSE2 kernel, which does a block of 4 and leaves the last 0..3 to the scalar
// rule; so every kernel runs on an AVX2 machine and a run of 13 pixels
// passes through all three.
#include <cstddef>
#include <cstdint>

#include "raster/blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HOLMVANE_X86 1
#endif

namespace {

void store_scalar(uint32_t* dst, int32_t n, uint32_t color) {
    for (int32_t i = 0; i < n; ++i) dst[i] = color;
}

#if HOLMVANE_X86

// Stores are idempotent, so the opaque kernels write an unaligned vector at
// each end of the run and aligned vectors in between (which may overlap the
// ends): no store splits a cache line except the two at the ends.

// SSE2: 4 pixels per store.
void store_sse2(uint32_t* dst, int32_t n, uint32_t color) {
    if (n < 4) return store_scalar(dst, n, color);
    const __m128i v = _mm_set1_epi32(static_cast<int32_t>(color));
    uint32_t* const end = dst + n;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), v);
    auto* p = reinterpret_cast<__m128i*>((reinterpret_cast<uintptr_t>(dst) + 16) & ~uintptr_t{15});
    auto* const last = reinterpret_cast<__m128i*>(end - 4);
    for (; p + 4 <= last; p += 4) {
        _mm_store_si128(p, v);
        _mm_store_si128(p + 1, v);
        _mm_store_si128(p + 2, v);
        _mm_store_si128(p + 3, v);
    }
    for (; p < last; ++p) _mm_store_si128(p, v);
}

// AVX2: 8 pixels per store.
__attribute__((target("avx2"))) void store_avx2(uint32_t* dst, int32_t n, uint32_t color) {
    if (n < 8) {
        if (n < 4) return store_scalar(dst, n, color);
        const __m128i v = _mm_set1_epi32(static_cast<int32_t>(color));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 4), v);
        return;
    }
    const __m256i v = _mm256_set1_epi32(static_cast<int32_t>(color));
    uint32_t* const end = dst + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
    auto* p = reinterpret_cast<__m256i*>((reinterpret_cast<uintptr_t>(dst) + 32) & ~uintptr_t{31});
    auto* const last = reinterpret_cast<__m256i*>(end - 8);
    for (; p + 4 <= last; p += 4) {
        _mm256_store_si256(p, v);
        _mm256_store_si256(p + 1, v);
        _mm256_store_si256(p + 2, v);
        _mm256_store_si256(p + 3, v);
    }
    for (; p < last; ++p) _mm256_store_si256(p, v);
}

// Translucent colour (0 < alpha < 255) over 4 pixels at a time.
void blend_sse2(uint32_t* dst, int32_t n, uint32_t color) {
    const int32_t a = static_cast<int32_t>(color >> 24);
    const int32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    const __m128i src_a = _mm_setr_epi16(static_cast<int16_t>(b * a), static_cast<int16_t>(g * a),
                                         static_cast<int16_t>(r * a), 0, static_cast<int16_t>(b * a),
                                         static_cast<int16_t>(g * a), static_cast<int16_t>(r * a), 0);
    const __m128i inv_a = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    const __m128i div255 = _mm_set1_epi16(static_cast<int16_t>(0x8081));
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv_a), src_a);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv_a), src_a);
        lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, div255), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, div255), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    blend_run_scalar(dst + i, n - i, color);
}

// Translucent colour over 8 pixels at a time; the rest goes to the SSE2 kernel.
__attribute__((target("avx2"))) void blend_avx2(uint32_t* dst, int32_t n, uint32_t color) {
    const int32_t a = static_cast<int32_t>(color >> 24);
    const int32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    const int16_t sb = static_cast<int16_t>(b * a), sg = static_cast<int16_t>(g * a),
                  sr = static_cast<int16_t>(r * a);
    const __m256i src_a = _mm256_setr_epi16(sb, sg, sr, 0, sb, sg, sr, 0, sb, sg, sr, 0, sb, sg, sr, 0);
    const __m256i inv_a = _mm256_set1_epi16(static_cast<int16_t>(255 - a));
    const __m256i div255 = _mm256_set1_epi16(static_cast<int16_t>(0x8081));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // unpack and pack both work within 128-bit halves, so pixel order is kept.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv_a), src_a);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv_a), src_a);
        lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, div255), 7);
        hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, div255), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    if (i == n) return;
    // Legacy SSE code with dirty upper halves of the vector registers runs
    // hundreds of cycles slow; the compiler does not clear them before a tail call.
    _mm256_zeroupper();
    blend_sse2(dst + i, n - i, color);
}

// Copy with a running AND of the pixels: the alpha byte of the result is 0xFF
// only when every pixel was opaque.
bool copy_opaque_sse2(uint32_t* dst, const uint32_t* src, size_t n) {
    __m128i all = _mm_set1_epi32(-1);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        all = _mm_and_si128(all, v);
    }
    uint32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), all);
    uint32_t acc = lanes[0] & lanes[1] & lanes[2] & lanes[3];
    for (; i < n; ++i) acc &= dst[i] = src[i];
    return (acc >> 24) == 0xFF;
}

__attribute__((target("avx2"))) bool copy_opaque_avx2(uint32_t* dst, const uint32_t* src, size_t n) {
    __m256i all = _mm256_set1_epi32(-1);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), b);
        all = _mm256_and_si256(all, _mm256_and_si256(a, b));
    }
    uint32_t lanes[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), all);
    uint32_t acc = 0xFFFFFFFFu;
    for (uint32_t lane : lanes) acc &= lane;
    for (; i < n; ++i) acc &= dst[i] = src[i];
    return (acc >> 24) == 0xFF;
}

using RunFn = void (*)(uint32_t*, int32_t, uint32_t);
using CopyFn = bool (*)(uint32_t*, const uint32_t*, size_t);

void store_first(uint32_t* dst, int32_t n, uint32_t color);
void blend_first(uint32_t* dst, int32_t n, uint32_t color);
bool copy_first(uint32_t* dst, const uint32_t* src, size_t n);

// The kernels in use. They start at resolvers, so a call made before or
// during static initialisation still finds a valid routine.
RunFn g_store = store_first;
RunFn g_blend = blend_first;
CopyFn g_copy = copy_first;

// Picks the widest kernels the processor runs.
void pick_kernels() {
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2");
    g_store = avx2 ? store_avx2 : store_sse2;
    g_blend = avx2 ? blend_avx2 : blend_sse2;
    g_copy = avx2 ? copy_opaque_avx2 : copy_opaque_sse2;
}

bool copy_first(uint32_t* dst, const uint32_t* src, size_t n) {
    pick_kernels();
    return g_copy(dst, src, n);
}

void store_first(uint32_t* dst, int32_t n, uint32_t color) {
    pick_kernels();
    g_store(dst, n, color);
}

void blend_first(uint32_t* dst, int32_t n, uint32_t color) {
    pick_kernels();
    g_blend(dst, n, color);
}

#else

const auto g_store = store_scalar;
const auto g_blend = blend_run_scalar;

bool g_copy(uint32_t* dst, const uint32_t* src, size_t n) {
    uint32_t acc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) acc &= dst[i] = src[i];
    return (acc >> 24) == 0xFF;
}

#endif

}  // namespace

// Stores `color` unchanged into `count` pixels starting at `dst`.
void store_run(uint32_t* dst, int32_t count, uint32_t color) {
    if (count > 0) g_store(dst, count, color);
}

void blend_run_scalar(uint32_t* dst, int32_t n, uint32_t color) {
    for (int32_t i = 0; i < n; ++i) dst[i] = blend_color(dst[i], color);
}

void blend_run(uint32_t* dst, int32_t n, uint32_t color) {
    const uint32_t a = color >> 24;
    if (a == 0 || n <= 0) return;
    if (a == 255) g_store(dst, n, color);
    else g_blend(dst, n, color);
}

bool copy_run_opaque(uint32_t* dst, const uint32_t* src, size_t n) { return g_copy(dst, src, n); }

// Vector row kernels for colour-keyed and alpha blits.
//
// The alpha blend has two recipes, both giving blend_color's result bit for
// bit. SSE2 works on 16-bit lanes like the fill kernels of runs.cpp: each
// channel becomes src*a + dst*(255-a) with two multiplies and an add, and the
// division by 255 is a high multiply by 0x8081 and a shift of 7, the formula
// of `blend_color`. AVX2 and AVX-512BW form both products and their sum with
// one vpmaddubsw per 16 channels (unsigned weights against the pixels biased
// to signed bytes) and divide with one high multiply by 257; see blend_avx2
// for why that is exact. They skip blocks that are wholly transparent or
// wholly opaque.
//
// AVX-512BW does 16 pixels a step and leaves the rest to AVX2, which does 8
// and leaves the rest to SSE2, which does 4 and leaves the last 0..3 to the
// scalar twin. blend_row takes the widest kernel the processor has, checked
// once. blend_rows and copy_keyed_rows do a whole rectangle in one call, so a
// sprite pays for the kernel's set-up once rather than once per row.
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

// `rows` rows of n pixels, row r at dst + r*dst_pitch and src + r*src_pitch.
__attribute__((target("avx2"))) void copy_keyed_avx2_rows(uint32_t* dst0, ptrdiff_t dst_pitch, const uint32_t* src0,
                                                          ptrdiff_t src_pitch, int32_t n, int32_t rows,
                                                          uint32_t key) {
    const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
    const int32_t blocks = n & ~7;
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* const dst = dst0 + r * dst_pitch;
        const uint32_t* const src = src0 + r * src_pitch;
        for (int32_t i = 0; i < blocks; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi32(s, k)));
        }
        if (blocks == n) continue;
        _mm256_zeroupper();  // dirty upper halves slow down the SSE2 tail
        copy_keyed_sse2(dst + blocks, src + blocks, n - blocks, key);
    }
}

void copy_keyed_avx2(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    copy_keyed_avx2_rows(dst, 0, src, 0, n, 1, key);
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

// The blend kernels come in two builds each, with and without the colour
// key, so the loops test nothing that is fixed for the whole row.
template <bool Keyed>
void blend_sse2(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    const __m128i k = _mm_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend4(d, s, Keyed, k));
    }
    blend_row_scalar(dst + i, src + i, n - i, Keyed, key);
}

// The per-pixel blend of 8 (AVX2) or 16 (AVX-512BW) pixels, one 128-bit
// lane of 4 pixels at a time:
//
//   pixels  s ^ 0x80 and d ^ 0x80, interleaved byte by byte: each 16-bit
//           word holds one channel of both pixels as signed bytes, c - 128;
//   weights a and 255 - a interleaved the same way (alpha spread over its
//           pixel's colour bytes with one byte shuffle, 0 and 0 in the alpha
//           word);
//   vpmaddubsw multiplies the unsigned weights by the signed pixels and adds
//           the pairs: a*(s-128) + (255-a)*(d-128) = a*s + (255-a)*d - 32640,
//           which lies in [-32640, 32385] and so never saturates;
//   adding 32641 gives x + 1 for x = a*s + (255-a)*d <= 65025, and the high
//           half of (x + 1) * 257 is x / 255 exactly for every such x: with
//           x = 255k + r, r < 255, it is 65536k + 257(r + 1) - k, and
//           257(r + 1) - k lies in [2, 65535] because k <= 255. The alpha
//           word, 0, gets 0xFF00 instead, whose high half of the product is
//           255, so every mixed pixel comes out opaque.
//
// Alpha 255 gives the source exactly; alpha-0 and keyed pixels are put back
// from the destination with one blend (a store mask in AVX-512). Blocks whose
// pixels are all transparent or all opaque, which one vptest tells, skip the
// arithmetic.
//
// The byte shuffle that spreads alpha: byte 3 of each pixel into its bytes
// 0..2, and 0 into byte 3.
constexpr int32_t kSpread[4] = {int32_t(0x80030303u), int32_t(0x80070707u), int32_t(0x800B0B0Bu),
                                int32_t(0x800F0F0Fu)};

// `rows` rows of n pixels, row r at dst + r*dst_pitch and src + r*src_pitch:
// the constants are set up once for the whole rectangle.
template <bool Keyed>
__attribute__((target("avx2"))) void blend_avx2_rows(uint32_t* dst0, ptrdiff_t dst_pitch, const uint32_t* src0,
                                                     ptrdiff_t src_pitch, int32_t n, int32_t rows, uint32_t key) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i spread = _mm256_setr_epi32(kSpread[0], kSpread[1], kSpread[2], kSpread[3],  //
                                              kSpread[0], kSpread[1], kSpread[2], kSpread[3]);
    const __m256i colours = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i round = _mm256_setr_epi16(32641, 32641, 32641, -256, 32641, 32641, 32641, -256,  //
                                            32641, 32641, 32641, -256, 32641, 32641, 32641, -256);
    const __m256i div255 = _mm256_set1_epi16(257);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = _mm256_set1_epi32(static_cast<int32_t>(key));
    const int32_t blocks = n & ~7;
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* const dst = dst0 + r * dst_pitch;
        const uint32_t* const src = src0 + r * src_pitch;
        for (int32_t i = 0; i < blocks; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            __m256i* out = reinterpret_cast<__m256i*>(dst + i);
            if (!_mm256_testnzc_si256(s, alpha)) {  // all alpha 0, or all 255
                if (_mm256_testz_si256(s, alpha)) continue;
                if (!Keyed) {
                    _mm256_storeu_si256(out, s);
                    continue;
                }
            }
            const __m256i d = _mm256_loadu_si256(out);
            const __m256i sx = _mm256_xor_si256(s, bias), dx = _mm256_xor_si256(d, bias);
            const __m256i a = _mm256_shuffle_epi8(s, spread);
            const __m256i ia = _mm256_xor_si256(a, colours);
            __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, ia), _mm256_unpacklo_epi8(sx, dx));
            __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, ia), _mm256_unpackhi_epi8(sx, dx));
            lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, round), div255);
            hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, round), div255);
            __m256i keep = _mm256_cmpeq_epi32(a, zero);
            if (Keyed) keep = _mm256_or_si256(keep, _mm256_cmpeq_epi32(s, k));
            _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, keep));
        }
        if (blocks == n) continue;
        _mm256_zeroupper();
        blend_sse2<Keyed>(dst + blocks, src + blocks, n - blocks, key);
    }
}

template <bool Keyed>
__attribute__((target("avx2"))) void blend_avx2(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    blend_avx2_rows<Keyed>(dst, 0, src, 0, n, 1, key);
}

// The AVX2 kernel on 64-byte vectors: 16 pixels a step, the whole-block tests
// and the put-back done with masks. The rest goes to the AVX2 kernel.
template <bool Keyed>
__attribute__((target("avx2,avx512f,avx512bw"))) void blend_avx512(uint32_t* dst, const uint32_t* src, int32_t n,
                                                                   uint32_t key) {
    const __m512i alpha = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i spread = _mm512_setr4_epi32(kSpread[0], kSpread[1], kSpread[2], kSpread[3]);
    const __m512i colours = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i round = _mm512_set1_epi64(static_cast<int64_t>(0xFF007F817F817F81u));  // 32641 x3, 0xFF00
    const __m512i div255 = _mm512_set1_epi16(257);
    const __m512i k = _mm512_set1_epi32(static_cast<int32_t>(key));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i s = _mm512_loadu_si512(src + i);
        __mmask16 put = _mm512_test_epi32_mask(s, alpha);  // alpha above 0
        if (Keyed) put = _mm512_mask_cmpneq_epi32_mask(put, s, k);
        if (put == 0) continue;
        if (_mm512_cmpge_epu32_mask(s, alpha) == 0xFFFF) {  // all alpha 255
            _mm512_mask_storeu_epi32(dst + i, put, s);
            continue;
        }
        const __m512i d = _mm512_loadu_si512(dst + i);
        const __m512i sx = _mm512_xor_si512(s, bias), dx = _mm512_xor_si512(d, bias);
        const __m512i a = _mm512_shuffle_epi8(s, spread);
        const __m512i ia = _mm512_xor_si512(a, colours);
        __m512i lo = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(a, ia), _mm512_unpacklo_epi8(sx, dx));
        __m512i hi = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(a, ia), _mm512_unpackhi_epi8(sx, dx));
        lo = _mm512_mulhi_epu16(_mm512_add_epi16(lo, round), div255);
        hi = _mm512_mulhi_epu16(_mm512_add_epi16(hi, round), div255);
        _mm512_mask_storeu_epi32(dst + i, put, _mm512_packus_epi16(lo, hi));
    }
    if (i == n) return;
    blend_avx2<Keyed>(dst + i, src + i, n - i, key);
}

bool has_avx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

bool has_avx512bw() {
    static const bool avx512 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return avx512;
}

// One kernel's two builds; null where the processor lacks the kernel.
struct BlendPair {
    void (*plain)(uint32_t*, const uint32_t*, int32_t, uint32_t);
    void (*keyed)(uint32_t*, const uint32_t*, int32_t, uint32_t);
};

BlendPair blend_pair(BlendKernel kernel) {
    switch (kernel) {
        case BlendKernel::kSse2: return {blend_sse2<false>, blend_sse2<true>};
        case BlendKernel::kAvx2:
            if (has_avx2()) return {blend_avx2<false>, blend_avx2<true>};
            break;
        case BlendKernel::kAvx512bw:
            if (has_avx512bw()) return {blend_avx512<false>, blend_avx512<true>};
            break;
    }
    return {nullptr, nullptr};
}

// A rectangle of rows for the kernels that work one row at a time.
template <void (*Row)(uint32_t*, const uint32_t*, int32_t, uint32_t)>
void each_row(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n, int32_t rows,
              uint32_t key) {
    for (int32_t r = 0; r < rows; ++r) Row(dst + r * dst_pitch, src + r * src_pitch, n, key);
}

struct BlendRows {
    void (*plain)(uint32_t*, ptrdiff_t, const uint32_t*, ptrdiff_t, int32_t, int32_t, uint32_t);
    void (*keyed)(uint32_t*, ptrdiff_t, const uint32_t*, ptrdiff_t, int32_t, int32_t, uint32_t);
};

BlendRows widest_blend_rows() {
    if (has_avx512bw()) return {each_row<blend_avx512<false>>, each_row<blend_avx512<true>>};
    if (has_avx2()) return {blend_avx2_rows<false>, blend_avx2_rows<true>};
    return {each_row<blend_sse2<false>>, each_row<blend_sse2<true>>};
}

}  // namespace

void blend_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                int32_t rows, bool keyed, uint32_t key) {
    static const BlendRows widest = widest_blend_rows();
    (keyed ? widest.keyed : widest.plain)(dst, dst_pitch, src, src_pitch, n, rows, key);
}

void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    if (has_avx2()) copy_keyed_avx2(dst, src, n, key);
    else copy_keyed_sse2(dst, src, n, key);
}

void copy_keyed_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                     int32_t rows, uint32_t key) {
    if (has_avx2()) copy_keyed_avx2_rows(dst, dst_pitch, src, src_pitch, n, rows, key);
    else each_row<copy_keyed_sse2>(dst, dst_pitch, src, src_pitch, n, rows, key);
}

void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    static const BlendPair widest = has_avx512bw() ? blend_pair(BlendKernel::kAvx512bw)
                                    : has_avx2()   ? blend_pair(BlendKernel::kAvx2)
                                                   : blend_pair(BlendKernel::kSse2);
    (keyed ? widest.keyed : widest.plain)(dst, src, n, key);
}

bool blend_row_with(BlendKernel kernel, uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    const BlendPair pair = blend_pair(kernel);
    if (!pair.plain) return false;
    (keyed ? pair.keyed : pair.plain)(dst, src, n, key);
    return true;
}

#else

void copy_keyed_row(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    copy_keyed_row_scalar(dst, src, n, key);
}

void copy_keyed_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                     int32_t rows, uint32_t key) {
    for (int32_t r = 0; r < rows; ++r) copy_keyed_row_scalar(dst + r * dst_pitch, src + r * src_pitch, n, key);
}

void blend_row(uint32_t* dst, const uint32_t* src, int32_t n, bool keyed, uint32_t key) {
    blend_row_scalar(dst, src, n, keyed, key);
}

void blend_rows(uint32_t* dst, ptrdiff_t dst_pitch, const uint32_t* src, ptrdiff_t src_pitch, int32_t n,
                int32_t rows, bool keyed, uint32_t key) {
    for (int32_t r = 0; r < rows; ++r)
        blend_row_scalar(dst + r * dst_pitch, src + r * src_pitch, n, keyed, key);
}

bool blend_row_with(BlendKernel, uint32_t*, const uint32_t*, int32_t, bool, uint32_t) { return false; }

#endif

// The three sprite blitters. Each one clips once (all sums in 64 bits, so
// positions near the ends of the 32-bit range cannot wrap) and then runs one
// loop per destination row over the visible span; an unmirrored keyed or
// blended rectangle goes to the row kernels in one call.
//
// Scaling and rotation are compared pixel for pixel, so their arithmetic
// follows a fixed recipe: scaling in 64-bit integers, rotation in double
// precision with its expressions and the order of their additions kept as
// they are (the build turns off floating-point contraction, so no fused
// multiply-add changes a rounding).
#include "sprites/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/blit_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// What happens to one source pixel, chosen once per call.
enum Transfer { kCopy, kKeyed, kBlend, kBlendKeyed };

Transfer transfer_of(int32_t flags) {
    const bool key = flags & kSpriteColorKey;
    if (flags & kSpriteAlpha) return key ? kBlendKeyed : kBlend;
    return key ? kKeyed : kCopy;
}

template <Transfer T>
inline void put(uint32_t* d, uint32_t p, uint32_t key) {
    if ((T == kKeyed || T == kBlendKeyed) && p == key) return;
    if (T == kBlend || T == kBlendKeyed) {
        if ((p >> 24) != 0) *d = blend_color(*d, p);
    } else {
        *d = p;
    }
}

// One mirrored row segment: dst[i] takes src[-i].
template <Transfer T>
void put_reversed(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    for (int32_t i = 0; i < n; ++i) put<T>(dst + i, src[-i], key);
}

void row_reversed(Transfer t, uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    switch (t) {
        case kCopy: return put_reversed<kCopy>(dst, src, n, key);
        case kKeyed: return put_reversed<kKeyed>(dst, src, n, key);
        case kBlend: return put_reversed<kBlend>(dst, src, n, key);
        case kBlendKeyed: return put_reversed<kBlendKeyed>(dst, src, n, key);
    }
}

void row_forward(Transfer t, uint32_t* dst, const uint32_t* src, int32_t n, uint32_t key) {
    switch (t) {
        case kCopy: std::memcpy(dst, src, static_cast<size_t>(n) * 4); return;
        case kKeyed: return copy_keyed_row(dst, src, n, key);
        case kBlend: return blend_row(dst, src, n, false, key);
        case kBlendKeyed: return blend_row(dst, src, n, true, key);
    }
}

// Scaled rows: dst[i] takes row[cols[i]], every column inside the sprite.
template <Transfer T>
void scaled_rows(Canvas& c, const SpriteSlot& s, const int32_t* cols, int64_t px0, int32_t n, int64_t y, int64_t py0,
                 int64_t py1, int32_t sy, int32_t sh, int32_t dh, bool flip_v) {
    for (int64_t py = py0; py < py1; ++py) {
        const int64_t q = (py - y) * sh / dh;
        const int64_t row = sy + (flip_v ? sh - 1 - q : q);
        if (row < 0 || row >= s.height) continue;
        const uint32_t* src = s.row(static_cast<int32_t>(row));
        uint32_t* dst = c.row(static_cast<int32_t>(py)) + px0;
        for (int32_t i = 0; i < n; ++i) put<T>(dst + i, src[cols[i]], s.color_key);
    }
}

// The source index of a rotated coordinate: rounded half away from zero,
// then truncated toward zero. Within a row's drawn span the coordinate is
// above -0.5, where truncating f + 0.5 gives exactly that.
inline int32_t source_index(double f) { return static_cast<int32_t>(f + 0.5); }

// True when the coordinate rounds (as above) to an index in [lo, hi). NaN
// never does.
inline bool index_in(double f, int32_t lo, int32_t hi) {
    if (f >= 0) {
        const double t = f + 0.5;
        return t >= lo && t < hi;  // trunc(t) in [lo, hi) for integer bounds and t >= 0
    }
    return lo <= 0 && hi > 0 && f - 0.5 > -1.0;  // index 0, or negative
}

// Destination columns where lo < a*dx + b < hi can hold, widened by two
// pixels so that rounding of this estimate never hides a pixel.
void narrow_span(double a, double b, double lo, double hi, double& dx0, double& dx1) {
    if (a > 0) {
        dx0 = std::max(dx0, std::floor((lo - b) / a) - 2);
        dx1 = std::min(dx1, std::ceil((hi - b) / a) + 2);
    } else if (a < 0) {
        dx0 = std::max(dx0, std::floor((hi - b) / a) - 2);
        dx1 = std::min(dx1, std::ceil((lo - b) / a) + 2);
    }
}

struct Rotation {
    double cs, sn, half_w1, half_h1;  // cosine, sine, (sw-1)/2, (sh-1)/2
    int32_t cx, cy, sw, sh;
    // Source indexes ix, iy that land inside the sprite, and the sprite
    // column and row they read: col = col0 + col_step*ix, likewise rows.
    int32_t ix_lo, ix_hi, iy_lo, iy_hi;
    int64_t col0, col_step, row0, row_step;
};

// Reads the sources of n consecutive pixels of one row, starting at column
// `first`, into `out`; every one of them lies inside the sprite.
void gather_rotated_scalar(const Rotation& r, const SpriteSlot& s, double sn_dy, double cs_dy, int64_t first,
                           int64_t from, int64_t n, uint32_t* out) {
    for (int64_t i = from; i < n; ++i) {
        const double dx = static_cast<double>(first + i - r.cx);
        const int64_t col = r.col0 + r.col_step * source_index((r.cs * dx + sn_dy) + r.half_w1);
        const int64_t row = r.row0 + r.row_step * source_index((cs_dy - r.sn * dx) + r.half_h1);
        out[i] = s.row(static_cast<int32_t>(row))[col];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step: the same double operations in the same order (the
// offsets are whole numbers, so stepping them by 4 is exact), then a gather.
__attribute__((target("avx2"))) void gather_rotated_avx2(const Rotation& r, const SpriteSlot& s, double sn_dy,
                                                         double cs_dy, int64_t first, int64_t n, uint32_t* out) {
    const __m256d cs = _mm256_set1_pd(r.cs), sn = _mm256_set1_pd(r.sn);
    const __m256d k_x = _mm256_set1_pd(sn_dy), k_y = _mm256_set1_pd(cs_dy);
    const __m256d half_w1 = _mm256_set1_pd(r.half_w1), half_h1 = _mm256_set1_pd(r.half_h1);
    const __m256d half = _mm256_set1_pd(0.5), four = _mm256_set1_pd(4.0);
    const __m128i col0 = _mm_set1_epi32(static_cast<int32_t>(r.col0)), col_step = _mm_set1_epi32(static_cast<int32_t>(r.col_step));
    const __m128i row0 = _mm_set1_epi32(static_cast<int32_t>(r.row0)), row_step = _mm_set1_epi32(static_cast<int32_t>(r.row_step));
    const __m128i width = _mm_set1_epi32(s.width);
    const int* pixels = reinterpret_cast<const int*>(s.pixels.get());
    __m256d dx = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(first - r.cx)), _mm256_setr_pd(0, 1, 2, 3));
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d fx = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(cs, dx), k_x), half_w1);
        const __m256d fy = _mm256_add_pd(_mm256_sub_pd(k_y, _mm256_mul_pd(sn, dx)), half_h1);
        const __m128i ix = _mm256_cvttpd_epi32(_mm256_add_pd(fx, half));
        const __m128i iy = _mm256_cvttpd_epi32(_mm256_add_pd(fy, half));
        const __m128i col = _mm_add_epi32(col0, _mm_sign_epi32(ix, col_step));
        const __m128i row = _mm_add_epi32(row0, _mm_sign_epi32(iy, row_step));
        const __m128i index = _mm_add_epi32(_mm_mullo_epi32(row, width), col);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_i32gather_epi32(pixels, index, 4));
        dx = _mm256_add_pd(dx, four);
    }
    _mm256_zeroupper();
    gather_rotated_scalar(r, s, sn_dy, cs_dy, first, i, n, out);
}

bool has_avx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

// Each row: find the span of pixels whose source lies inside, gather those
// sources into a scratch row, then transfer it with the row kernels.
void rotated_rows(Canvas& c, const SpriteSlot& s, const Rotation& r, Transfer t, uint32_t* scratch, int64_t x0,
                  int64_t x1, int64_t y0, int64_t y1) {
    for (int64_t py = y0; py < y1; ++py) {
        const double dy = static_cast<double>(py - r.cy);
        const double sn_dy = r.sn * dy, cs_dy = r.cs * dy;
        auto drawn = [&](int64_t px) {
            const double dx = static_cast<double>(px - r.cx);
            return index_in((r.cs * dx + sn_dy) + r.half_w1, r.ix_lo, r.ix_hi) &&
                   index_in((cs_dy - r.sn * dx) + r.half_h1, r.iy_lo, r.iy_hi);
        };
        // Both source indexes are monotone along the row, so the pixels whose
        // source lies inside form one span: estimate it, then settle its ends
        // with the exact test.
        double dx0 = static_cast<double>(x0 - r.cx), dx1 = static_cast<double>(x1 - r.cx);
        narrow_span(r.cs, sn_dy + r.half_w1, -1.0, r.sw, dx0, dx1);
        narrow_span(-r.sn, cs_dy + r.half_h1, -1.0, r.sh, dx0, dx1);
        if (!(dx0 < dx1)) continue;
        int64_t first = r.cx + static_cast<int64_t>(dx0), last = r.cx + static_cast<int64_t>(dx1) - 1;
        while (first <= last && !drawn(first)) ++first;
        while (last >= first && !drawn(last)) --last;
        if (first > last) continue;

        const int64_t n = last - first + 1;
#if defined(__x86_64__) || defined(__i386__)
        if (has_avx2()) gather_rotated_avx2(r, s, sn_dy, cs_dy, first, n, scratch);
        else gather_rotated_scalar(r, s, sn_dy, cs_dy, first, 0, n, scratch);
#else
        gather_rotated_scalar(r, s, sn_dy, cs_dy, first, 0, n, scratch);
#endif
        row_forward(t, c.row(static_cast<int32_t>(py)) + first, scratch, static_cast<int32_t>(n), s.color_key);
    }
}

}  // namespace

void blit_region(Canvas& c, const SpriteStore& sprites, int32_t id, int64_t x, int64_t y, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t flags) {
    const SpriteSlot* s = sprites.find(id);
    if (!s || !c.drawable() || sw <= 0 || sh <= 0) return;
    const bool flip_h = flags & kSpriteFlipH, flip_v = flags & kSpriteFlipV;
    const int64_t sx_end = int64_t{sx} + sw, sy_end = int64_t{sy} + sh;
    // Offsets (k, r) inside the destination rectangle whose destination is in
    // the clip rectangle and whose source is in the sprite.
    const int64_t k0 = std::max({int64_t{0}, c.clip_x - x, flip_h ? sx_end - s->width : -int64_t{sx}});
    const int64_t k1 = std::min({int64_t{sw}, c.clip_right() - x, flip_h ? sx_end : int64_t{s->width} - sx});
    const int64_t r0 = std::max({int64_t{0}, c.clip_y - y, flip_v ? sy_end - s->height : -int64_t{sy}});
    const int64_t r1 = std::min({int64_t{sh}, c.clip_bottom() - y, flip_v ? sy_end : int64_t{s->height} - sy});
    if (k0 >= k1 || r0 >= r1) return;

    const int32_t n = static_cast<int32_t>(k1 - k0);
    const int32_t col = static_cast<int32_t>(flip_h ? sx_end - 1 - k0 : sx + k0);
    const Transfer t = transfer_of(flags);
    if (!flip_h && t != kCopy) {  // the whole rectangle in one kernel call
        const int32_t first = static_cast<int32_t>(flip_v ? sy_end - 1 - r0 : sy + r0);
        uint32_t* dst = c.row(static_cast<int32_t>(y + r0)) + (x + k0);
        const uint32_t* src = s->row(first) + col;
        const ptrdiff_t src_pitch = flip_v ? -ptrdiff_t{s->width} : s->width;
        const int32_t rows = static_cast<int32_t>(r1 - r0);
        if (t == kKeyed) copy_keyed_rows(dst, c.width, src, src_pitch, n, rows, s->color_key);
        else blend_rows(dst, c.width, src, src_pitch, n, rows, t == kBlendKeyed, s->color_key);
        return;
    }
    for (int64_t r = r0; r < r1; ++r) {
        const int32_t row = static_cast<int32_t>(flip_v ? sy_end - 1 - r : sy + r);
        uint32_t* dst = c.row(static_cast<int32_t>(y + r)) + (x + k0);
        const uint32_t* src = s->row(row) + col;
        if (flip_h) row_reversed(t, dst, src, n, s->color_key);
        else row_forward(t, dst, src, n, s->color_key);
    }
}

void blit_scaled(Canvas& c, SpriteStore& sprites, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t flags) {
    const SpriteSlot* s = sprites.find(id);
    if (!s || !c.drawable() || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    int64_t px0 = std::max<int64_t>(x, c.clip_x), px1 = std::min<int64_t>(int64_t{x} + dw, c.clip_right());
    const int64_t py0 = std::max<int64_t>(y, c.clip_y), py1 = std::min<int64_t>(int64_t{y} + dh, c.clip_bottom());
    if (px0 >= px1 || py0 >= py1) return;

    // Source column of every visible destination column. They are monotone,
    // so the ones inside the sprite form a single run: trim the ends.
    const bool flip_h = flags & kSpriteFlipH;
    int32_t* cols = sprites.column_scratch();
    auto source_col = [&](int64_t px) {
        const int64_t q = (px - x) * sw / dw;
        return int64_t{sx} + (flip_h ? sw - 1 - q : q);
    };
    auto inside = [&](int64_t col) { return col >= 0 && col < s->width; };
    while (px0 < px1 && !inside(source_col(px0))) ++px0;
    while (px1 > px0 && !inside(source_col(px1 - 1))) --px1;
    if (px0 >= px1) return;
    const int32_t n = static_cast<int32_t>(px1 - px0);
    for (int32_t i = 0; i < n; ++i) cols[i] = static_cast<int32_t>(source_col(px0 + i));

    const bool flip_v = flags & kSpriteFlipV;
    switch (transfer_of(flags)) {
        case kCopy: return scaled_rows<kCopy>(c, *s, cols, px0, n, y, py0, py1, sy, sh, dh, flip_v);
        case kKeyed: return scaled_rows<kKeyed>(c, *s, cols, px0, n, y, py0, py1, sy, sh, dh, flip_v);
        case kBlend: return scaled_rows<kBlend>(c, *s, cols, px0, n, y, py0, py1, sy, sh, dh, flip_v);
        case kBlendKeyed: return scaled_rows<kBlendKeyed>(c, *s, cols, px0, n, y, py0, py1, sy, sh, dh, flip_v);
    }
}

void blit_rotated(Canvas& c, SpriteStore& sprites, int32_t id, int32_t cx, int32_t cy, int32_t sx,
                  int32_t sy, double angle_deg, int32_t sw, int32_t sh, int32_t flags) {
    const SpriteSlot* s = sprites.find(id);
    if (!s || !c.drawable() || sw < 1 || sh < 1) return;
    double a = std::fmod(angle_deg, 360.0);
    if (a < 0) a += 360.0;
    if (a == 0) {
        blit_region(c, sprites, id, int64_t{cx} - sw / 2, int64_t{cy} - sh / 2, sx, sy, sw, sh, flags);
        return;
    }

    Rotation r{};
    ::sincos(a * 0.017453292519943295, &r.sn, &r.cs);
    const double hw = sw * 0.5, hh = sh * 0.5;
    r.half_w1 = (sw - 1) * 0.5;
    r.half_h1 = (sh - 1) * 0.5;
    r.cx = cx, r.cy = cy, r.sw = sw, r.sh = sh;
    // Source index ix reads column sx + ix, or sx + sw - 1 - ix mirrored;
    // only indexes whose column lies inside the sprite are drawn.
    const bool flip_h = flags & kSpriteFlipH, flip_v = flags & kSpriteFlipV;
    r.col0 = flip_h ? int64_t{sx} + sw - 1 : sx;
    r.col_step = flip_h ? -1 : 1;
    r.row0 = flip_v ? int64_t{sy} + sh - 1 : sy;
    r.row_step = flip_v ? -1 : 1;
    auto index_range = [](int64_t first, int64_t step, int32_t size, int32_t limit, int32_t& lo, int32_t& hi) {
        // Indexes i in [0, size) with 0 <= first + step*i < limit.
        const int64_t a = step > 0 ? -first : first - limit + 1;
        const int64_t b = step > 0 ? limit - first : first + 1;
        lo = static_cast<int32_t>(std::clamp<int64_t>(a, 0, size));
        hi = static_cast<int32_t>(std::clamp<int64_t>(b, 0, size));
    };
    index_range(r.col0, r.col_step, sw, s->width, r.ix_lo, r.ix_hi);
    index_range(r.row0, r.row_step, sh, s->height, r.iy_lo, r.iy_hi);
    if (r.ix_lo >= r.ix_hi || r.iy_lo >= r.iy_hi) return;

    // Bounding box of the four rotated corners.
    double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (const double X : {-hw, hw}) {
        for (const double Y : {-hh, hh}) {
            const double xr = X * r.cs - Y * r.sn, yr = X * r.sn + Y * r.cs;
            min_x = std::min(min_x, xr), max_x = std::max(max_x, xr);
            min_y = std::min(min_y, yr), max_y = std::max(max_y, yr);
        }
    }
    const double fx0 = std::floor(cx + min_x), fx1 = std::ceil(cx + max_x);
    const double fy0 = std::floor(cy + min_y), fy1 = std::ceil(cy + max_y);
    if (!(std::isfinite(fx0) && std::isfinite(fx1) && std::isfinite(fy0) && std::isfinite(fy1))) return;
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(fx0), c.clip_x);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(fx1), c.clip_right());
    const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(fy0), c.clip_y);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(fy1), c.clip_bottom());
    if (x0 >= x1 || y0 >= y1) return;

    rotated_rows(c, *s, r, transfer_of(flags), sprites.row_scratch(), x0, x1, y0, y1);
}

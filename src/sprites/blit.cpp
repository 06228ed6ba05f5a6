// The three sprite blitters. Each one clips once (all sums in 64 bits, so
// positions near the ends of the 32-bit range cannot wrap) and then runs one
// loop per destination row over the visible span.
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

// Rounds half away from zero and truncates: the source index of a rotated
// coordinate. False when it is not inside 0..size-1 (NaN included).
inline bool source_index(double f, int32_t size, int32_t& out) {
    const double t = std::trunc(f >= 0 ? f + 0.5 : f - 0.5);
    if (!(t >= 0 && t < size)) return false;
    out = static_cast<int32_t>(t);
    return true;
}

// Destination columns [lo, hi) where lo < a*dx + b < hi can hold, widened by
// two pixels so that rounding of this estimate never hides a pixel; the
// exact test is made per pixel inside the span.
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
    int32_t cx, cy, sx, sy, sw, sh;
    bool flip_h, flip_v;
};

template <Transfer T>
void rotated_rows(Canvas& c, const SpriteSlot& s, const Rotation& r, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    for (int64_t py = y0; py < y1; ++py) {
        const double dy = static_cast<double>(py - r.cy);
        const double sn_dy = r.sn * dy, cs_dy = r.cs * dy;
        // The span of this row whose inverse image can fall inside the source.
        double dx0 = static_cast<double>(x0 - r.cx), dx1 = static_cast<double>(x1 - r.cx);
        narrow_span(r.cs, sn_dy + r.half_w1, -1.0, r.sw, dx0, dx1);
        narrow_span(-r.sn, cs_dy + r.half_h1, -1.0, r.sh, dx0, dx1);
        if (!(dx0 < dx1)) continue;
        const int64_t px0 = r.cx + static_cast<int64_t>(dx0), px1 = r.cx + static_cast<int64_t>(dx1);
        uint32_t* dst = c.row(static_cast<int32_t>(py));
        for (int64_t px = px0; px < px1; ++px) {
            const double dx = static_cast<double>(px - r.cx);
            int32_t ix, iy;
            if (!source_index((r.cs * dx + sn_dy) + r.half_w1, r.sw, ix)) continue;
            if (!source_index((cs_dy - r.sn * dx) + r.half_h1, r.sh, iy)) continue;
            const int64_t col = int64_t{r.sx} + (r.flip_h ? r.sw - 1 - ix : ix);
            const int64_t row = int64_t{r.sy} + (r.flip_v ? r.sh - 1 - iy : iy);
            if (col < 0 || col >= s.width || row < 0 || row >= s.height) continue;
            put<T>(dst + px, s.row(static_cast<int32_t>(row))[col], s.color_key);
        }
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

void blit_rotated(Canvas& c, const SpriteStore& sprites, int32_t id, int32_t cx, int32_t cy, int32_t sx,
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
    r.cx = cx, r.cy = cy, r.sx = sx, r.sy = sy, r.sw = sw, r.sh = sh;
    r.flip_h = flags & kSpriteFlipH;
    r.flip_v = flags & kSpriteFlipV;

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

    switch (transfer_of(flags)) {
        case kCopy: return rotated_rows<kCopy>(c, *s, r, x0, x1, y0, y1);
        case kKeyed: return rotated_rows<kKeyed>(c, *s, r, x0, x1, y0, y1);
        case kBlend: return rotated_rows<kBlend>(c, *s, r, x0, x1, y0, y1);
        case kBlendKeyed: return rotated_rows<kBlendKeyed>(c, *s, r, x0, x1, y0, y1);
    }
}

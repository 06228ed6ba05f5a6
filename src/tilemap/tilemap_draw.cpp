// Drawing tilemaps, grids and grid cells.
#include <algorithm>

#include "raster/shapes.h"
#include "sprites/blit.h"
#include "tilemap/tilemap_store.h"

namespace {

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// Translucent lines drawn over the same pixels again and again stop
// changing them after at most 256 draws (each channel moves one step or
// more toward the colour, or stays), so more repeats than this are no-ops.
constexpr int64_t kRepeatsThatMatter = 257;

// Draws the lines i = 0..count at base + i*step that can touch [lo, hi).
// `line` draws line i at its position.
template <typename Line>
void grid_lines(int64_t base, int64_t step, int64_t count, int64_t lo, int64_t hi, bool translucent, Line line) {
    if (count < 0) return;
    if (step == 0) {  // every line on the same place
        if (base < lo || base >= hi) return;
        const int64_t repeats = translucent ? std::min(count + 1, kRepeatsThatMatter) : 1;
        for (int64_t i = 0; i < repeats; ++i) line(static_cast<int32_t>(base));
        return;
    }
    int64_t first, last;
    if (step > 0) {
        first = ceil_div(lo - base, step);
        last = floor_div(hi - 1 - base, step);
    } else {
        first = ceil_div(hi - 1 - base, step);
        last = floor_div(lo - base, step);
    }
    first = std::max<int64_t>(first, 0);
    last = std::min(last, count);
    for (int64_t i = first; i <= last; ++i) line(static_cast<int32_t>(base + i * step));
}

}  // namespace

void draw_tilemap(Canvas& c, const TilemapStore& maps, const SpriteStore& sprites, int32_t map_id, int32_t x,
                  int32_t y, int32_t flags) {
    const TilemapSlot* m = maps.find(map_id);
    if (!m || m->tileset_id < 0) return;
    const SpriteSlot* tileset = sprites.find(m->tileset_id);
    if (!tileset || !c.drawable()) return;
    const int32_t t = m->tile_size;
    const int32_t per_row = tileset->width / t, per_col = tileset->height / t;
    if (per_row <= 0 || per_col <= 0) return;
    const uint32_t count = static_cast<uint32_t>(per_row) * static_cast<uint32_t>(per_col);
    flags &= kSpriteColorKey | kSpriteAlpha;  // flips mean nothing to a map

    // Only the tiles that can touch the clip rectangle.
    const int64_t c0 = std::max<int64_t>(0, (int64_t{c.clip_x} - x) / t);
    const int64_t c1 = std::min<int64_t>(m->cols, (int64_t{c.clip_right()} - 1 - x) / t + 1);
    const int64_t r0 = std::max<int64_t>(0, (int64_t{c.clip_y} - y) / t);
    const int64_t r1 = std::min<int64_t>(m->rows, (int64_t{c.clip_bottom()} - 1 - y) / t + 1);
    for (int64_t row = r0; row < r1; ++row) {
        const int64_t ty = y + row * t;
        for (int64_t col = c0; col < c1; ++col) {
            const uint32_t n = static_cast<uint32_t>(m->at(static_cast<int32_t>(col), static_cast<int32_t>(row)));
            if (n >= count) continue;  // empty (-1), negative or beyond the tileset
            const int32_t sx = t * static_cast<int32_t>(n % per_row), sy = t * static_cast<int32_t>(n / per_row);
            blit_region(c, sprites, m->tileset_id, x + col * t, ty, sx, sy, t, t, flags);
        }
    }
}

void draw_grid(Canvas& c, int32_t x, int32_t y, int32_t rows, int32_t cols, int32_t cell_size, uint32_t color) {
    if (!c.drawable() || (color >> 24) == 0) return;
    const bool translucent = (color >> 24) != 255;
    const int32_t x_end = clamp32(int64_t{x} + int64_t{cols} * cell_size);
    const int32_t y_end = clamp32(int64_t{y} + int64_t{rows} * cell_size);
    grid_lines(y, cell_size, rows, c.clip_y, c.clip_bottom(), translucent,
               [&](int32_t ly) { draw_line(c, x, ly, x_end, ly, color); });
    grid_lines(x, cell_size, cols, c.clip_x, c.clip_right(), translucent,
               [&](int32_t lx) { draw_line(c, lx, y, lx, y_end, color); });
}

void fill_cell(Canvas& c, int32_t grid_x, int32_t grid_y, int32_t row, int32_t col, int32_t cell_size,
               uint32_t color) {
    const int64_t x = int64_t{grid_x} + int64_t{col} * cell_size + 1;
    const int64_t y = int64_t{grid_y} + int64_t{row} * cell_size + 1;
    const int64_t size = int64_t{cell_size} - 1;
    // A cell whose corner lies beyond the 32-bit range cannot reach the framebuffer.
    if (size <= 0 || x != clamp32(x) || y != clamp32(y)) return;
    fill_rect(c, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(size),
              static_cast<int32_t>(size), color);
}

// The tilemap table and the tile queries.
#include "tilemap/tilemap_store.h"

#include <algorithm>
#include <new>

namespace {

// Rounds toward minus infinity (x = -1 gives -1 for any positive t).
int32_t floor_div(int32_t x, int32_t t) {
    // C++ division truncates toward zero, so a negative remainder means the quotient is one too
    // high: x = -17, t = 16 gives q = -1, remainder -1, result -2.
    const int32_t q = x / t;
    return x % t < 0 ? q - 1 : q;
}

}  // namespace

bool TilemapStore::can_create(const SpriteStore& sprites, int32_t cols, int32_t rows, int32_t tile_size,
                              int32_t tileset_id) {
    // Every dimension and the tileset id must be positive (the id may be 0); callers rely on this
    // for tile_size being a nonzero divisor.
    if (tile_size <= 0 || tileset_id < 0 || rows <= 0 || cols <= 0) return false;
    const SpriteSlot* tileset = sprites.find(tileset_id);
    if (!tileset || cols > kMaxTilemapSize || rows > kMaxTilemapSize) return false;
    // The tileset must hold at least one whole tile each way: a 40-pixel-wide sprite with
    // tile_size 16 gives 2 and passes, a 10-pixel one gives 0 and fails.
    return tileset->width / tile_size > 0 && tileset->height / tile_size > 0;
}

int32_t TilemapStore::create(const SpriteStore& sprites, int32_t cols, int32_t rows, int32_t tile_size,
                             int32_t tileset_id) {
    if (!can_create(sprites, cols, rows, tile_size, tileset_id)) return -1;
    std::vector<int32_t> tiles;
    try {
        // The product is formed in size_t so 4096 x 4096 cannot overflow int32; an allocation
        // failure returns -1 with no slot taken.
        tiles.assign(static_cast<size_t>(cols) * rows, -1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return adopt(cols, rows, tile_size, tileset_id, std::move(tiles));
}

int32_t TilemapStore::adopt(int32_t cols, int32_t rows, int32_t tile_size, int32_t tileset_id,
                            std::vector<int32_t>&& tiles) {
    // The lowest free slot is reused; the table grows only when none is free, which may move
    // slots, so pointers from find must not be held across adopt.
    size_t id = 0;
    while (id < slots_.size() && slots_[id].in_use) ++id;
    if (id == slots_.size()) slots_.emplace_back();
    TilemapSlot& m = slots_[id];
    m.cols = cols;
    m.rows = rows;
    m.tile_size = tile_size;
    m.tileset_id = tileset_id;
    m.tiles = std::move(tiles);
    m.in_use = true;
    return static_cast<int32_t>(id);
}

void TilemapStore::free(int32_t id) {
    // Resetting to a default slot drops in_use and the tile buffer, so adopt can reuse this id.
    if (TilemapSlot* m = find(id)) *m = TilemapSlot{};
}

void TilemapStore::set_tile(int32_t id, int32_t col, int32_t row, int32_t tile_id) {
    TilemapSlot* m = find(id);
    if (m && col >= 0 && row >= 0 && col < m->cols && row < m->rows && tile_id >= -1) m->at(col, row) = tile_id;
}

int32_t TilemapStore::get_tile(int32_t id, int32_t col, int32_t row) const {
    const TilemapSlot* m = find(id);
    // A missing map, an out-of-range cell and an empty tile all return -1 alike.
    if (!m || col < 0 || row < 0 || col >= m->cols || row >= m->rows) return -1;
    return m->at(col, row);
}

int32_t TilemapStore::cols(int32_t id) const {
    const TilemapSlot* m = find(id);
    return m ? m->cols : 0;
}

int32_t TilemapStore::rows(int32_t id) const {
    const TilemapSlot* m = find(id);
    return m ? m->rows : 0;
}

int32_t TilemapStore::tile_size(int32_t id) const {
    const TilemapSlot* m = find(id);
    return m ? m->tile_size : 0;
}

int32_t TilemapStore::world_to_tile_col(int32_t id, int32_t x) const {
    const TilemapSlot* m = find(id);
    // Floor division sends x = -1 to column -1, not 0; a missing map gives 0.
    return m ? floor_div(x, m->tile_size) : 0;
}

int32_t TilemapStore::world_to_tile_row(int32_t id, int32_t y) const {
    const TilemapSlot* m = find(id);
    return m ? floor_div(y, m->tile_size) : 0;
}

int32_t TilemapStore::get_tile_at_pixel(int32_t id, int32_t x, int32_t y) const {
    const TilemapSlot* m = find(id);
    // Negative pixels are refused first, since truncating division would turn -5 into column 0.
    if (!m || x < 0 || y < 0) return -1;
    return get_tile(id, x / m->tile_size, y / m->tile_size);
}

void TilemapStore::fill_tile_rect(int32_t id, int32_t col, int32_t row, int32_t cols, int32_t rows, int32_t tile_id) {
    TilemapSlot* m = find(id);
    if (!m || cols <= 0 || rows <= 0 || tile_id < -1) return;
    // The part of the rectangle inside the map; ends formed in 64 bits.
    const int32_t c0 = std::max(col, 0), r0 = std::max(row, 0);
    // With col = -2 and cols = 5 on a 10-column map, c0 = 0 and c1 = 3; a rectangle wholly outside
    // leaves c0 >= c1 and nothing is written.
    const int32_t c1 = static_cast<int32_t>(std::min<int64_t>(int64_t{col} + cols, m->cols));
    const int32_t r1 = static_cast<int32_t>(std::min<int64_t>(int64_t{row} + rows, m->rows));
    for (int32_t r = r0; r < r1; ++r)
        for (int32_t c = c0; c < c1; ++c) m->at(c, r) = tile_id;
}

void TilemapStore::clear(int32_t id, int32_t tile_id) {
    TilemapSlot* m = find(id);
    if (m && tile_id >= -1) std::fill(m->tiles.begin(), m->tiles.end(), tile_id);
}

void TilemapStore::release_all() {
    // Default slots also clear in_use, so every id then finds nothing while the table keeps its
    // length.
    for (TilemapSlot& m : slots_) m = TilemapSlot{};
}

// Tilemaps: grids of tile numbers drawn from a tileset, an ordinary sprite
// cut into square tiles. Maps are addressed by small integer ids, like
// sprites: the table only grows, freed slots are reused lowest id first.
// A map names its tileset by id only; freeing the tileset leaves the map
// as it is (it then draws nothing).
//
// Tile numbers: -1 is empty; 0, 1, 2 ... count the tileset's tiles left to
// right, then top to bottom. Numbers below -1 are never stored; numbers
// beyond the tileset are stored as given and never drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/canvas.h"
#include "sprites/sprite_store.h"

constexpr int32_t kMaxTilemapSize = 4096;

struct TilemapSlot {
    int32_t cols = 0;
    int32_t rows = 0;
    int32_t tile_size = 0;
    int32_t tileset_id = -1;
    std::vector<int32_t> tiles;  // cols*rows numbers, row-major
    bool in_use = false;

    int32_t& at(int32_t col, int32_t row) { return tiles[static_cast<size_t>(row) * cols + col]; }
    int32_t at(int32_t col, int32_t row) const { return tiles[static_cast<size_t>(row) * cols + col]; }
};

class TilemapStore {
public:
    const TilemapSlot* find(int32_t id) const {
        if (id < 0 || static_cast<size_t>(id) >= slots_.size() || !slots_[id].in_use) return nullptr;
        return &slots_[id];
    }
    TilemapSlot* find(int32_t id) {
        return const_cast<TilemapSlot*>(static_cast<const TilemapStore*>(this)->find(id));
    }

    int32_t create(const SpriteStore& sprites, int32_t cols, int32_t rows, int32_t tile_size, int32_t tileset_id);
    // True when `create` with these arguments would pass its checks.
    static bool can_create(const SpriteStore& sprites, int32_t cols, int32_t rows, int32_t tile_size,
                           int32_t tileset_id);
    // Puts a finished map (tiles already filled) into the lowest free slot.
    int32_t adopt(int32_t cols, int32_t rows, int32_t tile_size, int32_t tileset_id, std::vector<int32_t>&& tiles);
    void free(int32_t id);

    void set_tile(int32_t id, int32_t col, int32_t row, int32_t tile_id);
    int32_t get_tile(int32_t id, int32_t col, int32_t row) const;
    int32_t cols(int32_t id) const;
    int32_t rows(int32_t id) const;
    int32_t tile_size(int32_t id) const;
    int32_t world_to_tile_col(int32_t id, int32_t x) const;
    int32_t world_to_tile_row(int32_t id, int32_t y) const;
    int32_t get_tile_at_pixel(int32_t id, int32_t x, int32_t y) const;
    void fill_tile_rect(int32_t id, int32_t col, int32_t row, int32_t cols, int32_t rows, int32_t tile_id);
    void clear(int32_t id, int32_t tile_id);

    // Frees every tile buffer (engine teardown); the ids stay in the table.
    void release_all();

private:
    std::vector<TilemapSlot> slots_;
};

// Tilemap files (tilemap_file.cpp): "ZDM1", then "tile_size rows cols", then
// one line of tile numbers per row. Saving replaces the file atomically;
// loading builds the map only once the whole file has been accepted.
bool save_tilemap(const TilemapStore& maps, const char* filename, int32_t map_id);
int32_t load_tilemap(TilemapStore& maps, const SpriteStore& sprites, const char* filename, int32_t tileset_id);

// Drawing (tilemap_draw.cpp).
void draw_tilemap(Canvas& c, const TilemapStore& maps, const SpriteStore& sprites, int32_t map_id, int32_t x,
                  int32_t y, int32_t flags);
void draw_grid(Canvas& c, int32_t x, int32_t y, int32_t rows, int32_t cols, int32_t cell_size, uint32_t color);
void fill_cell(Canvas& c, int32_t grid_x, int32_t grid_y, int32_t row, int32_t col, int32_t cell_size,
               uint32_t color);

// Tilemap methods of `Zandrel`: thin calls into the tilemap store, the file
// reader and writer, and the tilemap and grid drawing.
#include "bindings/tilemap_bindings.h"

#include "bindings/conversions.h"
#include "tilemap/tilemap_store.h"

namespace py = pybind11;
using namespace pybind11::literals;

void bind_tilemaps(py::class_<Engine>& z) {
    z.def("create_tilemap", [](Engine& e, int32_t cols, int32_t rows, int32_t tile_size, int32_t tileset_id) {
        // The sprite store is passed along with tileset_id, so the tilemap store receives both the
        // id and the store that id refers to.
        return e.tilemaps.create(e.sprites, cols, rows, tile_size, tileset_id);
    }, "cols"_a, "rows"_a, "tile_size"_a, "tileset_id"_a);
    // A name holding a NUL would name another file, and a str that cannot be
    // encoded names none: such a call fails.
    z.def("save_tilemap", [](const Engine& e, FileName filename, int32_t map_id) {
        // The && short-circuits: an unusable name returns False without calling save_tilemap, so
        // no file is opened or written.
        return filename.whole() && save_tilemap(e.tilemaps, filename.ptr, map_id);
    }, "filename"_a, "map_id"_a);
    z.def("load_tilemap", [](Engine& e, FileName filename, int32_t tileset_id) {
        // As with load_sprite, an unusable name gives -1 and the stores are left unchanged.
        return filename.whole() ? load_tilemap(e.tilemaps, e.sprites, filename.ptr, tileset_id) : -1;
    }, "filename"_a, "tileset_id"_a);

    z.def("free_tilemap", [](Engine& e, int32_t map_id) { e.tilemaps.free(map_id); }, "map_id"_a);
    z.def("set_tile", [](Engine& e, int32_t map_id, int32_t col, int32_t row, int32_t tile_id) {
        // The map id, column and row are passed through unchecked, so any range handling belongs
        // to the store.
        e.tilemaps.set_tile(map_id, col, row, tile_id);
    }, "map_id"_a, "col"_a, "row"_a, "tile_id"_a);
    z.def("get_tile", [](const Engine& e, int32_t map_id, int32_t col, int32_t row) {
        return e.tilemaps.get_tile(map_id, col, row);
    }, "map_id"_a, "col"_a, "row"_a);
    z.def("get_tilemap_cols", [](const Engine& e, int32_t map_id) { return e.tilemaps.cols(map_id); }, "map_id"_a);
    z.def("get_tilemap_rows", [](const Engine& e, int32_t map_id) { return e.tilemaps.rows(map_id); }, "map_id"_a);
    z.def("get_tile_size", [](const Engine& e, int32_t map_id) { return e.tilemaps.tile_size(map_id); }, "map_id"_a);
    // World x is converted to a column for the given map. world_to_tile_row does the same for y.
    z.def("world_to_tile_col", [](const Engine& e, int32_t map_id, int32_t x) {
        return e.tilemaps.world_to_tile_col(map_id, x);
    }, "map_id"_a, "x"_a);
    z.def("world_to_tile_row", [](const Engine& e, int32_t map_id, int32_t y) {
        return e.tilemaps.world_to_tile_row(map_id, y);
    }, "map_id"_a, "y"_a);
    z.def("get_tile_at_pixel", [](const Engine& e, int32_t map_id, int32_t x, int32_t y) {
        // This takes pixel coordinates and answers from the tilemap store directly, with no
        // separate conversion step here.
        return e.tilemaps.get_tile_at_pixel(map_id, x, y);
    }, "map_id"_a, "x"_a, "y"_a);
    z.def("fill_tile_rect", [](Engine& e, int32_t map_id, int32_t col, int32_t row, int32_t cols, int32_t rows,
                               int32_t tile_id) { e.tilemaps.fill_tile_rect(map_id, col, row, cols, rows, tile_id); },
          "map_id"_a, "col"_a, "row"_a, "cols"_a, "rows"_a, "tile_id"_a);
    z.def("clear_tilemap", [](Engine& e, int32_t map_id, int32_t tile_id) { e.tilemaps.clear(map_id, tile_id); },
          "map_id"_a, "tile_id"_a = -1);

    z.def("draw_tilemap", [](Engine& e, int32_t map_id, int32_t x, int32_t y, int32_t flags) {
        // Drawing needs the sprite store as well as the map, since tiles come from the map's
        // tileset.
        draw_tilemap(e.canvas, e.tilemaps, e.sprites, map_id, x, y, flags);
    }, "map_id"_a, "x"_a, "y"_a, "flags"_a = 0);
    z.def("draw_grid", [](Engine& e, int32_t x, int32_t y, int32_t rows, int32_t cols, int32_t cell_size,
                          uint32_t color) { draw_grid(e.canvas, x, y, rows, cols, cell_size, color); },
          "x"_a, "y"_a, "rows"_a, "cols"_a, "cell_size"_a, "color"_a);
    z.def("fill_cell", [](Engine& e, int32_t grid_x, int32_t grid_y, int32_t row, int32_t col, int32_t cell_size,
                          uint32_t color) { fill_cell(e.canvas, grid_x, grid_y, row, col, cell_size, color); },
          "grid_x"_a, "grid_y"_a, "row"_a, "col"_a, "cell_size"_a, "color"_a);
}

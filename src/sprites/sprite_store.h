// The sprite table: off-screen images in the framebuffer's colour encoding
// (0xAARRGGBB), addressed by small integer ids. The table only grows; a freed
// slot keeps its place and is handed out again lowest id first, so the ids a
// program holds stay stable. Sprites need no window: they can be created,
// loaded and edited before `open` and after the window is gone.
//
// Nothing here raises: creating calls return -1 on failure, getters return
// 0 (or the default colour key) for an id that names no live sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl_handles.h"

constexpr int32_t kMaxSpriteSize = 16384;
constexpr uint32_t kDefaultColorKey = 0xFFFF00FFu;

// Draw flags; only the low four bits mean anything.
constexpr int32_t kSpriteFlipH = 1;
constexpr int32_t kSpriteFlipV = 2;
constexpr int32_t kSpriteColorKey = 4;
constexpr int32_t kSpriteAlpha = 8;

struct SpriteSlot {
    int32_t width = 0;
    int32_t height = 0;
    PixelBuffer pixels;  // width*height colours, rows without gaps
    uint32_t color_key = kDefaultColorKey;
    bool in_use = false;

    const uint32_t* row(int32_t y) const { return pixels.get() + static_cast<int64_t>(y) * width; }
};

class SpriteStore {
public:
    // The live sprite named by `id`, or null.
    const SpriteSlot* find(int32_t id) const {
        if (id < 0 || static_cast<size_t>(id) >= slots_.size() || !slots_[id].in_use) return nullptr;
        return &slots_[id];
    }
    SpriteSlot* find(int32_t id) {
        return const_cast<SpriteSlot*>(static_cast<const SpriteStore*>(this)->find(id));
    }

    int32_t create(int32_t width, int32_t height);
    // Decodes any format the image library reads, then BMP through SDL as the
    // fallback. Sets `image_loaded` once this engine holds a use of the image
    // library, which `release_image_library` (platform/image_library.h) gives
    // back at teardown.
    int32_t load(const char* filename, bool& image_loaded);
    int32_t load_bmp(const char* filename);
    void free(int32_t id);

    void set_pixel(int32_t id, int32_t x, int32_t y, uint32_t color);
    uint32_t get_pixel(int32_t id, int32_t x, int32_t y) const;
    int32_t width(int32_t id) const;
    int32_t height(int32_t id) const;
    void set_color_key(int32_t id, uint32_t color);
    uint32_t color_key(int32_t id) const;

    // Frees every pixel buffer (engine teardown); the ids stay in the table.
    void release_all();

    // Scratch table of source columns for the scaling blitter, sized once
    // for the widest clip rectangle so no draw call allocates.
    int32_t* column_scratch();
    // Scratch row of source pixels for the rotating blitter, likewise.
    uint32_t* row_scratch();

private:
    int32_t adopt(SDL_Surface* decoded);

    std::vector<SpriteSlot> slots_;
    std::vector<int32_t> column_scratch_;
    std::vector<uint32_t> row_scratch_;
};

// The sprite table, the image loaders and the per-pixel accessors.
//
// Loading: look at the header first (refusing sizes above the limit before
// any decoder allocates), decode, convert to ARGB8888, then copy the rows
// into a new sprite. A decoded surface is owned by a handle from the moment
// it exists, so every failure path frees it.
#include "sprites/sprite_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/image_library.h"
#include "sprites/image_probe.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Checks that come before any decoder sees the file.
bool may_decode(const char* filename) {
    return names_readable_file(filename) && !image_format_refused(filename) &&
           !image_header_exceeds(filename, kMaxSpriteSize);
}

}  // namespace

// Takes the lowest free slot (appending one when none is free) and gives it
// a zero-filled buffer; -1 for a bad size or when memory runs out.
int32_t SpriteStore::create(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSpriteSize || height > kMaxSpriteSize) return -1;
    size_t id = 0;
    while (id < slots_.size() && slots_[id].in_use) ++id;
    if (id == slots_.size()) slots_.emplace_back();
    SpriteSlot& s = slots_[id];
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    s.pixels.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
    if (!s.pixels) return -1;
    s.width = width;
    s.height = height;
    s.color_key = kDefaultColorKey;
    s.in_use = true;
    return static_cast<int32_t>(id);
}

// Converts a decoded surface to ARGB8888 and copies it into a new sprite.
int32_t SpriteStore::adopt(SDL_Surface* decoded) {
    SurfaceHandle argb(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(decoded);
    if (!argb) return -1;
    const int32_t w = argb->w, h = argb->h;
    const int32_t id = create(w, h);  // refuses sizes outside 1..16384
    if (id < 0) return -1;
    if (SDL_MUSTLOCK(argb.get()) && SDL_LockSurface(argb.get()) != 0) {
        free(id);
        return -1;
    }
    SpriteSlot& s = slots_[id];
    const auto* src = static_cast<const unsigned char*>(argb->pixels);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(s.pixels.get() + static_cast<size_t>(y) * w, src + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(w) * 4);
    if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
    return id;
}

int32_t SpriteStore::load(const char* filename, bool& image_loaded) {
    if (!filename) return -1;
    hold_image_library(image_loaded);
    if (!may_decode(filename)) return -1;
    SDL_Surface* decoded = IMG_Load(filename);
    if (!decoded) return load_bmp(filename);
    return adopt(decoded);
}

int32_t SpriteStore::load_bmp(const char* filename) {
    if (!filename || !may_decode(filename)) return -1;
    SDL_RWops* rw = SDL_RWFromFile(filename, "rb");
    if (!rw) return -1;
    SDL_Surface* decoded = SDL_LoadBMP_RW(rw, 1);
    if (!decoded) return -1;
    return adopt(decoded);
}

void SpriteStore::free(int32_t id) {
    SpriteSlot* s = find(id);
    if (s) *s = SpriteSlot{};
}

void SpriteStore::set_pixel(int32_t id, int32_t x, int32_t y, uint32_t color) {
    SpriteSlot* s = find(id);
    if (s && x >= 0 && y >= 0 && x < s->width && y < s->height)
        s->pixels[static_cast<size_t>(y) * s->width + x] = color;
}

uint32_t SpriteStore::get_pixel(int32_t id, int32_t x, int32_t y) const {
    const SpriteSlot* s = find(id);
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0;
    return s->pixels[static_cast<size_t>(y) * s->width + x];
}

int32_t SpriteStore::width(int32_t id) const {
    const SpriteSlot* s = find(id);
    return s ? s->width : 0;
}

int32_t SpriteStore::height(int32_t id) const {
    const SpriteSlot* s = find(id);
    return s ? s->height : 0;
}

void SpriteStore::set_color_key(int32_t id, uint32_t color) {
    if (SpriteSlot* s = find(id)) s->color_key = color;
}

uint32_t SpriteStore::color_key(int32_t id) const {
    const SpriteSlot* s = find(id);
    return s ? s->color_key : kDefaultColorKey;
}

void SpriteStore::release_all() {
    for (SpriteSlot& s : slots_) s = SpriteSlot{};
}

int32_t* SpriteStore::column_scratch() {
    if (column_scratch_.empty()) column_scratch_.resize(kMaxSpriteSize);
    return column_scratch_.data();
}

uint32_t* SpriteStore::row_scratch() {
    if (row_scratch_.empty()) row_scratch_.resize(kMaxSpriteSize);
    return row_scratch_.data();
}

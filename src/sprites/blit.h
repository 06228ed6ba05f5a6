// Drawing sprites into the canvas. Three blitters do all the work and every
// drawing call is a thin front end to one of them:
// - blit_region: an unscaled copy of a source rectangle (also the tile
//   blitter of tilemaps and the image of image buttons);
// - blit_scaled: nearest-neighbour scaling of a source rectangle;
// - blit_rotated: rotation of a source rectangle about its centre.
// Flags (kSpriteFlipH, kSpriteFlipV, kSpriteColorKey, kSpriteAlpha) mirror,
// key out and blend; all drawing is clipped to the clip rectangle and an id
// that names no live sprite draws nothing.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "sprites/sprite_store.h"

// Draws the sw x sh source rectangle at (sx, sy) with its top-left corner on
// (x, y). The rectangle may reach outside the sprite on any side; only the
// part over the sprite is drawn. x and y are 64-bit so that callers can pass
// positions they computed in 64 bits (tile offsets) without wrapping.
void blit_region(Canvas& c, const SpriteStore& sprites, int32_t id, int64_t x, int64_t y, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t flags);
// Draws the source rectangle stretched to dw x dh at (x, y).
void blit_scaled(Canvas& c, SpriteStore& sprites, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t flags);
// Draws the source rectangle turned clockwise by `angle_deg` (as seen on
// screen) about its centre, the centre on (cx, cy). Non-finite angles draw nothing.
void blit_rotated(Canvas& c, SpriteStore& sprites, int32_t id, int32_t cx, int32_t cy, int32_t sx,
                  int32_t sy, double angle_deg, int32_t sw, int32_t sh, int32_t flags);

// The drawing calls of the Python API (sprite_draw.cpp).
void draw_sprite(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y);
void draw_sprite_ex(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t flags);
void draw_sprite_region(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t sw, int32_t sh);
void draw_sprite_region_ex(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, int32_t flags);
void draw_sprite_scaled(Canvas& c, SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t flags);
void draw_sprite_rotated(Canvas& c, SpriteStore& s, int32_t id, int32_t cx, int32_t cy, double angle_deg,
                         int32_t flags);
void draw_sprite_frame(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t frame_w,
                       int32_t frame_h, int32_t frame_index, int32_t flags);
void draw_sprite_frame_scaled(Canvas& c, SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t frame_w,
                              int32_t frame_h, int32_t frame_index, int32_t w, int32_t h, int32_t flags);
void draw_sprite_frame_rotated(Canvas& c, SpriteStore& s, int32_t id, int32_t cx, int32_t cy,
                               int32_t frame_w, int32_t frame_h, int32_t frame_index, double angle_deg,
                               int32_t flags);

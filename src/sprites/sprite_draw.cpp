// The sprite drawing calls: whole sprites, regions, scaled and rotated
// copies, and frames cut from sprite sheets. Each checks its id and frame,
// then hands the work to one blitter.
#include "sprites/blit.h"

namespace {

// The source corner of frame `index` of a sheet cut into fw x fh frames,
// numbered left to right, then top to bottom. False when there is no such
// frame (bad frame size, a sheet smaller than one frame, index out of range).
bool frame_origin(const SpriteSlot& s, int32_t fw, int32_t fh, int32_t index, int32_t& fx, int32_t& fy) {
    if (fw <= 0 || fh <= 0 || index < 0) return false;
    const int32_t per_row = s.width / fw, rows = s.height / fh;
    if (per_row < 1 || rows < 1 || int64_t{index} >= int64_t{per_row} * rows) return false;
    fx = fw * (index % per_row);
    fy = fh * (index / per_row);
    return true;
}

}  // namespace

void draw_sprite(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y) {
    if (const SpriteSlot* p = s.find(id)) blit_region(c, s, id, x, y, 0, 0, p->width, p->height, 0);
}

void draw_sprite_ex(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t flags) {
    if (const SpriteSlot* p = s.find(id)) blit_region(c, s, id, x, y, 0, 0, p->width, p->height, flags);
}

void draw_sprite_region(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t sw, int32_t sh) {
    blit_region(c, s, id, x, y, sx, sy, sw, sh, 0);
}

void draw_sprite_region_ex(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, int32_t flags) {
    blit_region(c, s, id, x, y, sx, sy, sw, sh, flags);
}

void draw_sprite_scaled(Canvas& c, SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t flags) {
    const SpriteSlot* p = s.find(id);
    if (!p) return;
    if (w == p->width && h == p->height) blit_region(c, s, id, x, y, 0, 0, p->width, p->height, flags);
    else blit_scaled(c, s, id, x, y, 0, 0, p->width, p->height, w, h, flags);
}

void draw_sprite_rotated(Canvas& c, SpriteStore& s, int32_t id, int32_t cx, int32_t cy, double angle_deg,
                         int32_t flags) {
    if (const SpriteSlot* p = s.find(id)) blit_rotated(c, s, id, cx, cy, 0, 0, angle_deg, p->width, p->height, flags);
}

void draw_sprite_frame(Canvas& c, const SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t frame_w,
                       int32_t frame_h, int32_t frame_index, int32_t flags) {
    const SpriteSlot* p = s.find(id);
    int32_t fx, fy;
    if (p && frame_origin(*p, frame_w, frame_h, frame_index, fx, fy))
        blit_region(c, s, id, x, y, fx, fy, frame_w, frame_h, flags);
}

void draw_sprite_frame_scaled(Canvas& c, SpriteStore& s, int32_t id, int32_t x, int32_t y, int32_t frame_w,
                              int32_t frame_h, int32_t frame_index, int32_t w, int32_t h, int32_t flags) {
    const SpriteSlot* p = s.find(id);
    int32_t fx, fy;
    if (!p || !frame_origin(*p, frame_w, frame_h, frame_index, fx, fy) || w <= 0 || h <= 0) return;
    if (w == frame_w && h == frame_h) blit_region(c, s, id, x, y, fx, fy, frame_w, frame_h, flags);
    else blit_scaled(c, s, id, x, y, fx, fy, frame_w, frame_h, w, h, flags);
}

void draw_sprite_frame_rotated(Canvas& c, SpriteStore& s, int32_t id, int32_t cx, int32_t cy,
                               int32_t frame_w, int32_t frame_h, int32_t frame_index, double angle_deg,
                               int32_t flags) {
    const SpriteSlot* p = s.find(id);
    int32_t fx, fy;
    if (p && frame_origin(*p, frame_w, frame_h, frame_index, fx, fy))
        blit_rotated(c, s, id, cx, cy, fx, fy, angle_deg, frame_w, frame_h, flags);
}

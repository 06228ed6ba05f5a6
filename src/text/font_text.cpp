// TrueType drawing and measuring. Every call renders its lines anew; only
// the opened fonts are kept (font_cache.cpp). Positions and sizes are formed
// in 64 bits, so text far off the canvas never wraps around onto it.
#include "text/font_text.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "raster/blit_rows.h"

namespace {

// The line step of a font: its height, or the size when it reports none.
int32_t font_height(TTF_Font* font, int32_t size) {
    const int h = TTF_FontHeight(font);
    return h < 1 ? size : h;
}

// Calls f(line, last) for every line of `text` in order, until f returns
// false; each line zero-terminated without its "\n" and without one "\r"
// before it. A line that already ends where the text ends is passed in
// place; the others are copied into `scratch`, which keeps its storage from
// call to call.
template <typename F>
void for_each_line(const char* text, std::string& scratch, F f) {
    const char* s = text;
    for (;;) {
        const char* nl = std::strchr(s, '\n');
        const char* end = nl ? nl : s + std::strlen(s);
        std::size_t len = static_cast<std::size_t>(end - s);
        if (len && end[-1] == '\r') --len;
        const bool last = !nl;
        const char* line = s;
        if (len == 0) {
            line = "";
        } else if (!last || s + len != end) {
            scratch.assign(s, len);
            line = scratch.c_str();
        }
        if (!f(line, last)) return;
        if (last) return;
        s = nl + 1;
    }
}

// Writes a w x h ARGB image at (px, py) inside the clip rectangle, each
// pixel by its own alpha, one clipped row at a time.
void composite_image(Canvas& c, const uint32_t* pixels, int32_t pitch, int32_t w, int32_t h, int64_t px,
                     int64_t py) {
    if (!c.drawable()) return;
    const int64_t x0 = std::max<int64_t>(px, c.clip_x), x1 = std::min<int64_t>(px + w, c.clip_right());
    const int64_t y0 = std::max<int64_t>(py, c.clip_y), y1 = std::min<int64_t>(py + h, c.clip_bottom());
    if (x0 >= x1 || y0 >= y1) return;
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    const int32_t n = static_cast<int32_t>(x1 - x0);
    for (int64_t fy = y0; fy < y1; ++fy) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + (fy - py) * pitch);
        blend_row(c.row(static_cast<int32_t>(fy)) + x0, row + (x0 - px), n, false, 0);
    }
}

// Renders one line and composites it at (x, y). Returns the height of the
// rendered image, or 0 when the line could not be rendered.
int32_t draw_line_at(Canvas& c, TTF_Font* font, const char* line, SDL_Color fg, int64_t x, int64_t y) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line, fg);
    if (!rendered) return 0;
    SDL_Surface* image = rendered;
    // SDL2_ttf renders ARGB8888 already; any other layout is converted.
    if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        image = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!image) return 0;
    }
    int32_t height = 0;
    if (!SDL_MUSTLOCK(image) || SDL_LockSurface(image) == 0) {
        composite_image(c, static_cast<const uint32_t*>(image->pixels), image->pitch, image->w, image->h, x, y);
        if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
        height = image->h;
    }
    SDL_FreeSurface(image);
    return height;
}

// The font a measure uses, or null when there is nothing to measure.
TTF_Font* measuring_font(FontCache& fonts, const char* text, const char* font_name, int32_t font_size) {
    return text && font_size >= 1 ? fonts.get_font(font_name, font_size) : nullptr;
}

}  // namespace

void draw_text_font(Canvas& c, FontCache& fonts, int32_t x, int32_t y, const char* text, uint32_t color,
                    const char* font_name, int32_t font_size) {
    // SDL2_ttf paints a colour of alpha 0 fully opaque; here it paints nothing.
    if (!text || font_size < 1 || (color >> 24) == 0 || !c.drawable()) return;
    TTF_Font* font = fonts.get_font(font_name, font_size);
    if (!font) return;

    const SDL_Color fg{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8), static_cast<Uint8>(color),
                       static_cast<Uint8>(color >> 24)};
    int64_t step = font_height(font, font_size);
    int64_t pen_y = y;
    for_each_line(text, fonts.line, [&](const char* line, bool last) {
        // Lines only move down: once the pen is below the clip rectangle, no
        // later line can show.
        if (pen_y >= c.clip_bottom()) return false;
        if (*line) {
            const int32_t h = draw_line_at(c, font, line, fg, x, pen_y);
            if (h >= 1) step = h;
        }
        if (!last) pen_y += step;
        return true;
    });
}

int32_t get_text_width_font(FontCache& fonts, const char* text, const char* font_name, int32_t font_size) {
    TTF_Font* font = measuring_font(fonts, text, font_name, font_size);
    if (!font) return 0;
    int widest = 0;
    for_each_line(text, fonts.line, [&](const char* line, bool) {
        int w = 0;
        if (*line) TTF_SizeUTF8(font, line, &w, nullptr);
        widest = std::max(widest, w);
        return true;
    });
    return widest;
}

int32_t get_text_height_font(FontCache& fonts, const char* text, const char* font_name, int32_t font_size) {
    TTF_Font* font = measuring_font(fonts, text, font_name, font_size);
    if (!font) return 0;
    int64_t lines = 1;
    for (const char* p = text; (p = std::strchr(p, '\n')); ++p) ++lines;
    // Many lines of a large font can exceed the int range: the height saturates.
    const int64_t height = lines * font_height(font, font_size);
    return static_cast<int32_t>(std::min<int64_t>(height, std::numeric_limits<int32_t>::max()));
}

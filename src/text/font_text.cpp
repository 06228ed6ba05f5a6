// TrueType drawing and measuring. Every call renders its lines anew; only
// the opened fonts are kept (font_cache.cpp). Positions and sizes are formed
// in 64 bits, so text far off the canvas never wraps around onto it.
//
// Only what can show is rendered. A line wholly above or below the clip
// rectangle, or starting right of it, is not rendered: its height (which
// moves the pen) comes from a measure, or, for a line of printable ASCII in
// a font whose ASCII glyphs all fit the font height, is the font height. A
// long line wholly left of it is measured, not rendered. Of a long line that
// reaches past the clip rectangle, only the words that can reach it are
// rendered: the line is cut at spaces (where shaping starts afresh) with a
// margin of several font heights either side for glyphs that
// overhang, and the piece is placed where the whole line would put it (see
// visible_piece for where a line can be cut). The pixels are those of the
// whole line wherever anything shows.
#include "text/font_text.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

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
int32_t render_at(Canvas& c, TTF_Font* font, const char* line, SDL_Color fg, int64_t x, int64_t y) {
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

bool printable_ascii(const char* s) {
    for (; *s; ++s)
        if (*s < 0x20 || *s > 0x7E) return false;
    return true;
}

// What one draw call knows about its font and the lines it skips or cuts.
struct LineFont {
    TTF_Font* font;
    int32_t height;  // TTF_FontHeight
    int ascii = -1;  // whether printable ASCII lines are one font height tall; -1 not yet asked
    std::string piece;

    // Every printable ASCII glyph lies within the font height and moves the
    // pen: a line of them alone renders exactly `height` tall (SDL2_ttf's
    // image is at least the font height and grows only for glyphs outside
    // it) and never fails for zero width.
    bool ascii_fits() {
        if (ascii < 0) {
            char all[0x7F - 0x20 + 1];
            for (int ch = 0x20; ch < 0x7F; ++ch) all[ch - 0x20] = static_cast<char>(ch);
            all[sizeof all - 1] = '\0';
            int w = 0, h = 0;
            ascii = TTF_SizeUTF8(font, all, &w, &h) == 0 && h == height && height >= 1;
            for (int ch = 0x20; ascii && ch < 0x7F; ++ch) {
                int minx, maxx, miny, maxy, advance = 0;
                ascii = TTF_GlyphMetrics32(font, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &advance) == 0 &&
                        advance > 0;
            }
        }
        return ascii == 1;
    }

    // The size of the image a line renders to, without rendering it; width 0
    // when it would not render.
    void size_of(const char* line, int& w, int& h) {
        w = 0;
        h = 0;
        if (ascii_fits() && printable_ascii(line)) {
            w = 1;  // not measured: only known to be positive
            h = height;
        } else if (TTF_SizeUTF8(font, line, &w, &h) != 0) {
            w = 0;
        }
    }

    // The width of the first n bytes of `line`.
    int64_t width_of(const char* line, size_t n) {
        piece.assign(line, n);
        int w = 0;
        TTF_SizeUTF8(font, piece.c_str(), &w, nullptr);
        return w;
    }
};

// Lines shorter than this are rendered whole: cutting pays only for lines
// much wider than any clip rectangle.
constexpr size_t kCutBytes = 512;

// The part of a long line to render: bytes [begin, end), placed `offset`
// pixels right of where the whole line's image would start.
struct Piece {
    size_t begin = 0, end = 0;
    int64_t offset = 0;
};

// Of a long line whose image starts at x, the part that can reach the
// columns [left, right). Cuts fall on spaces, where shaping starts afresh,
// and a margin of several font heights away from the clip rectangle, so
// glyphs overhanging their place still draw.
//
// The end can always be cut: glyphs keep their places whatever follows
// them. The beginning only in a font of fixed width. Elsewhere kerning
// leaves the pen between pixels, and the glyphs after a cut would land a
// pixel off where the rounding of the whole line's positions differs.
Piece visible_piece(LineFont& f, const char* line, size_t len, int64_t x, int64_t left, int64_t right) {
    const int64_t margin = 4 * int64_t{f.height};
    Piece p{0, len, 0};
    const int64_t space = f.width_of(" ", 1);
    if (space <= 0) return p;
    // The end: the first space whose start lies a margin right of the clip.
    // Prefixes grow by doubling, so the cost follows the part measured.
    const int64_t want_end = right - x + margin;
    for (size_t n = kCutBytes / 2; n < len; n *= 2) {
        const char* sp = static_cast<const char*>(std::memchr(line + n, ' ', len - n));
        if (!sp) break;
        const size_t at = static_cast<size_t>(sp - line);
        if (f.width_of(line, at + 1) - space >= want_end) {
            p.end = at;
            break;
        }
        n = std::max(n, at);
    }
    // The beginning: a space whose start lies a margin left of the clip.
    // With every glyph one advance wide, the byte count gives its place
    // (bytes never undercount the characters before it); the place is
    // measured before the cut is taken.
    const int64_t want_begin = left - x - margin;
    if (want_begin <= 0 || !TTF_FontFaceIsFixedWidth(f.font)) return p;
    const int64_t advance = f.width_of("0", 1);
    size_t guess = static_cast<size_t>(std::min<int64_t>(want_begin / std::max<int64_t>(advance, 1), p.end));
    for (int tries = 0; tries < 8 && guess > 0; ++tries) {
        size_t at = guess;
        while (at > 0 && line[at - 1] != ' ') --at;
        if (at == 0) break;
        const int64_t start = f.width_of(line, at) - space;  // the prefix ends with the space
        if (start <= want_begin) {
            p.begin = at - 1;
            p.offset = start;
            break;
        }
        guess = (at - 1) / 2;
    }
    return p;
}

// Draws one line at (x, y) and returns the height of its image (the next
// line's step), 0 when it does not render.
int32_t draw_line_at(Canvas& c, LineFont& f, const char* line, SDL_Color fg, int64_t x, int64_t y) {
    int w = -1, h = 0;  // the image's size, once measured
    // Images are at least the font height tall: only a line that high above
    // the clip rectangle can miss it (lines below it never get here).
    const bool maybe_above = y + f.height <= c.clip_y, right_of = x >= c.clip_right();
    if (maybe_above || right_of) {
        f.size_of(line, w, h);
        if (w <= 0) return 0;
        if (right_of || y + h <= c.clip_y) return h;
    }
    const size_t len = std::strlen(line);
    if (len >= kCutBytes) {
        if (w < 0) f.size_of(line, w, h);
        if (w <= 0) return 0;
        // A line taller than the font height has a glyph reaching above or
        // below it somewhere, which moves every glyph of the image down or
        // makes it taller: such a line is rendered whole.
        if (h == f.height) {
            const Piece p = visible_piece(f, line, len, x, c.clip_x, c.clip_right());
            if (p.end == len && x < c.clip_x && x + f.width_of(line, len) <= c.clip_x) return h;  // wholly left
            if (p.begin > 0 || p.end < len) {
                const std::string piece(line + p.begin, p.end - p.begin);
                render_at(c, f.font, piece.c_str(), fg, x + p.offset, y);
                return h;
            }
        }
    }
    return render_at(c, f.font, line, fg, x, y);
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
    LineFont lines{font, TTF_FontHeight(font)};
    for_each_line(text, fonts.line, [&](const char* line, bool last) {
        // Lines only move down: once the pen is below the clip rectangle, no
        // later line can show.
        if (pen_y >= c.clip_bottom()) return false;
        if (*line) {
            const int32_t h = draw_line_at(c, lines, line, fg, x, pen_y);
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

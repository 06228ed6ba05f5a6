// TrueType fonts by name. A name (a family such as "Times New Roman", a
// generic name such as "monospace", a file path, or nothing) becomes an
// ordered list of candidate font files: the file itself when the name is a
// path or a font file name, the files of its alias group, then a fixed
// fallback list. The first candidate that can be opened for reading is the
// font; it is opened at the requested pixel size once and kept in the cache
// until the engine's teardown.
//
// Nothing here reports an error: a name that resolves to no usable file gives
// no font, and the text operations then draw nothing and measure 0.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Sizes above this are refused (no font): SDL2_ttf renders a line of that
// size into an image of a quarter gigabyte and more, taking seconds, and near
// 16384 px it works for minutes or overflows its size arithmetic. A line of
// a 2048 px font is taller than a 4K screen.
constexpr int32_t kMaxFontSize = 2048;

struct TtfFontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontHandle = std::unique_ptr<TTF_Font, TtfFontDeleter>;

// One opened font. Its key is path + "#" + size; path and size are kept
// apart, which compares the same without building the key on every lookup.
struct FontCacheEntry {
    std::string path;
    int32_t size = 0;
    FontHandle font;
};

// An ordered list of candidate paths without duplicates. The paths are the
// built-in constants or the caller's own name, valid for the call.
struct FontCandidates {
    static constexpr int kCapacity = 16;  // a name, its largest group and the fallback list fit
    const char* paths[kCapacity] = {};
    int count = 0;

    // Appends `path` unless it is empty or an equal string is already listed.
    void add_unique(const char* path);
};

// Appends the candidates for `name` (may be null): the name itself when it
// is a path or a font file name, its alias group, then the fallback list.
void resolve_font_candidates(FontCandidates& list, const char* name);

// The file a font name resolves to, as get_font picks it (null when no
// candidate can be read), and whether it is one of the name's own candidates
// (the file it names or its alias group) rather than a default font.
struct FontChoice {
    const char* path = nullptr;
    bool named = false;
};
FontChoice choose_font_file(const char* name);

// The fonts one engine has opened, and whether it started SDL2_ttf.
struct FontCache {
    std::vector<FontCacheEntry> entries;
    bool ttf_initialized = false;
    std::string line;  // scratch for one line of text, reused by every call

    // The font for `name` (null or "" for no particular font) at `size`
    // pixels, or null. Every call probes the candidates anew; only the
    // opened fonts are cached.
    TTF_Font* get_font(const char* name, int32_t size);

    // Closes every font and empties the cache (teardown).
    void close_all() { entries.clear(); }

    // Shuts SDL2_ttf down if this cache started it (teardown, after close_all).
    void quit_library();
};

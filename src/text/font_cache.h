// TrueType fonts by name. A name (a family such as "Times New Roman", a
// generic name such as "monospace", a file path, or nothing) becomes an
// ordered list of candidate font files: the file itself when the name is a
// path or a font file name, the files of its alias group, then a fixed
// fallback list. The first candidate that can be opened for reading is the
// font.
//
// Whether a candidate can be read is asked of platform/readable_files.h,
// which remembers each answer until the file system reports a change on the
// way to the file: every call chooses as a fresh probe of every candidate
// would, without a system call per candidate (a relative path, which depends
// on the current folder, is asked every time).
//
// Each engine keeps the fonts it opened, one per file and pixel size, least
// recently used first out: at most kKeptFonts stay open, but a font used
// since the engine's last update() (the current frame) is closed only when
// more than kMaxOpenFonts are open. A closed font opens again when it is next
// asked for, so which fonts are kept never changes a result.
//
// Nothing here reports an error: a name that resolves to no usable file gives
// no font, and the text operations then draw nothing and measure 0.
#pragma once

#include <SDL_ttf.h>

#include <cstddef>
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

// Fonts kept open by one engine: beyond kKeptFonts the least recently used
// of the earlier frames are closed; beyond kMaxOpenFonts those of the current
// frame too (a program that measures sizes in a loop without update()). Each
// open font holds a file descriptor and its glyph memory.
constexpr std::size_t kKeptFonts = 32;
constexpr std::size_t kMaxOpenFonts = 128;

// One opened font. Its key is path + "#" + size; path and size are kept
// apart, which compares the same without building the key on every lookup.
struct FontCacheEntry {
    std::string path;
    int32_t size = 0;
    FontHandle font;
    uint64_t last_use = 0;  // the cache's use count at its last use
    uint64_t frame = 0;     // the frame of its last use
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
    uint64_t uses = 0;   // get_font calls that found or opened a font
    uint64_t frame = 0;  // frames begun (update() calls)

    // The font for `name` (null or "" for no particular font) at `size`
    // pixels, or null.
    TTF_Font* get_font(const char* name, int32_t size);

    // A new frame began: the fonts used so far may be closed when the cache
    // is full.
    void new_frame() { ++frame; }

    // Closes every font and empties the cache (teardown).
    void close_all() { entries.clear(); }

    // Shuts SDL2_ttf down if this cache started it (teardown, after close_all).
    void quit_library();

private:
    void trim();
};

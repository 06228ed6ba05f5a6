// Font name resolution and the font cache.
#include "text/font_cache.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/readable_files.h"

namespace {

#define FONT_DIR "/usr/share/fonts/"

// The font files of each group, in the order they are tried.
constexpr const char* kSans[] = {
    FONT_DIR "truetype/dejavu/DejaVuSans.ttf",
    FONT_DIR "truetype/liberation2/LiberationSans-Regular.ttf",
    FONT_DIR "truetype/freefont/FreeSans.ttf",
};
constexpr const char* kSerif[] = {
    FONT_DIR "truetype/dejavu/DejaVuSerif.ttf",
    FONT_DIR "truetype/liberation2/LiberationSerif-Regular.ttf",
};
constexpr const char* kMono[] = {
    FONT_DIR "truetype/dejavu/DejaVuSansMono.ttf",
    FONT_DIR "truetype/liberation2/LiberationMono-Regular.ttf",
};
constexpr const char* kCjk[] = {
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.ttc",
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.otf",
    FONT_DIR "truetype/wqy/wqy-zenhei.ttc",
    FONT_DIR "truetype/wqy/wqy-zenhei.ttf",
};
constexpr const char* kFallback[] = {
    FONT_DIR "truetype/dejavu/DejaVuSans.ttf",
    FONT_DIR "truetype/dejavu/DejaVuSansMono.ttf",
    FONT_DIR "truetype/liberation2/LiberationSans-Regular.ttf",
    FONT_DIR "truetype/freefont/FreeSans.ttf",
    FONT_DIR "opentype/noto/NotoSans-Regular.ttf",
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.ttc",
};

#undef FONT_DIR

constexpr bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

template <int N, int M>
constexpr bool all_listed(const char* const (&part)[N], const char* const (&list)[M]) {
    for (const char* p : part) {
        bool found = false;
        for (const char* q : list) found = found || same_text(p, q);
        if (!found) return false;
    }
    return true;
}

// A lookup tries the name's own candidates, then the fallback list; the
// default name's group, last in the list, needs no turn of its own as long as
// this holds.
static_assert(all_listed(kSans, kFallback), "the default group is part of the fallback list");

struct Group {
    const char* const* paths;
    int count;
};

template <int N>
constexpr Group group(const char* const (&paths)[N]) {
    return {paths, N};
}

struct Alias {
    const char* key;  // normalised name
    Group group;
};

const Alias kAliases[] = {
    {"arial", group(kSans)},          {"sans", group(kSans)},        {"default", group(kSans)},
    {"dejavusans", group(kSans)},     {"timesnewroman", group(kSerif)}, {"times", group(kSerif)},
    {"serif", group(kSerif)},         {"couriernew", group(kMono)},  {"courier", group(kMono)},
    {"monospace", group(kMono)},      {"microsoftyahei", group(kCjk)}, {"simhei", group(kCjk)},
    {"msgothic", group(kCjk)},        {"meiryo", group(kCjk)},       {"notosanscjk", group(kCjk)},
    {"notosanscjksc", group(kCjk)},
};

// Longer than every alias key; a longer normalised name matches none.
constexpr std::size_t kKeyCapacity = 16;

// The name's ASCII letters and digits, lower-cased; every other byte is
// dropped. Returns false when the key does not fit (it then matches no alias).
bool normalise(const char* name, char (&key)[kKeyCapacity]) {
    std::size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        unsigned char ch = *p;
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
        else if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) continue;
        if (n + 1 == kKeyCapacity) return false;
        key[n++] = static_cast<char>(ch);
    }
    key[n] = 0;
    return true;
}

// True when the text after the name's last "." is a font file extension,
// in any mix of ASCII case (whatever the C library's locale says of case).
bool has_font_extension(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot + 1) != 3) return false;
    char ext[4] = {};
    for (int i = 0; i < 3; ++i) {
        const char ch = dot[1 + i];
        ext[i] = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    for (const char* known : {"ttf", "ttc", "otf", "otc"}) {
        if (std::strcmp(ext, known) == 0) return true;
    }
    return false;
}

void add_group(FontCandidates& list, Group g) {
    for (int i = 0; i < g.count; ++i) list.add_unique(g.paths[i]);
}

// The first candidate that can be opened for reading, or null.
const char* first_readable(const FontCandidates& list) {
    for (int i = 0; i < list.count; ++i)
        if (file_readable(list.paths[i])) return list.paths[i];
    return nullptr;
}

}  // namespace

void FontCandidates::add_unique(const char* path) {
    if (!path || !*path || count == kCapacity) return;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(paths[i], path) == 0) return;
    }
    paths[count++] = path;
}

// The candidates a name brings itself: the file it names, then its alias group.
static void add_named_candidates(FontCandidates& list, const char* name) {
    char key[kKeyCapacity] = {};
    bool key_fits = true;
    if (name && *name) {
        key_fits = normalise(name, key);
        // A path, or a bare font file name, is tried as given before anything else.
        if (std::strpbrk(name, "/:\\") || has_font_extension(name)) list.add_unique(name);
    }
    if (key_fits && key[0]) {
        for (const Alias& alias : kAliases) {
            if (std::strcmp(alias.key, key) == 0) {
                add_group(list, alias.group);
                break;
            }
        }
    }
}

// The name's own candidates (with no name, the default group's) first, then
// the fallback list. That is the whole list: the default name's candidates,
// which follow, are part of the fallback list. A candidate listed twice gives
// the same answer twice, so the walk needs no deduplication.
FontChoice choose_font_file(const char* name) {
    const bool named = name && *name;
    FontCandidates own;
    if (named) add_named_candidates(own, name);
    else add_group(own, group(kSans));
    if (const char* path = first_readable(own)) return FontChoice{path, named};
    for (const char* path : kFallback)
        if (file_readable(path)) return FontChoice{path, false};
    return FontChoice{};
}

TTF_Font* FontCache::get_font(const char* name, int32_t size) {
    if (size < 1 || size > kMaxFontSize) return nullptr;
    if (!ttf_initialized) {
        if (TTF_Init() != 0) return nullptr;  // tried again on the next call
        ttf_initialized = true;
    }
    const char* path = choose_font_file(name).path;
    if (!path) return nullptr;

    for (FontCacheEntry& e : entries) {
        if (e.size == size && e.path == path) {
            e.last_use = ++uses;
            e.frame = frame;
            TTF_Font* font = e.font.get();
            if (entries.size() > kKeptFonts) trim();
            return font;
        }
    }
    // Only a regular file can hold a font; reading a pipe or a terminal
    // would wait for input that never comes.
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    FontHandle font(TTF_OpenFont(path, size));
    if (!font) return nullptr;  // nothing cached: the next call tries again
    TTF_Font* opened = font.get();
    entries.push_back(FontCacheEntry{path, size, std::move(font), ++uses, frame});
    if (entries.size() > kKeptFonts) trim();
    return opened;
}

// Closes the least recently used fonts down to kKeptFonts, sparing those of
// the current frame while there are no more than kMaxOpenFonts, and always
// the one just used.
void FontCache::trim() {
    while (entries.size() > kKeptFonts) {
        const bool spare_frame = entries.size() <= kMaxOpenFonts;
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->last_use == uses || (spare_frame && it->frame == frame)) continue;
            if (oldest == entries.end() || it->last_use < oldest->last_use) oldest = it;
        }
        if (oldest == entries.end()) return;
        entries.erase(oldest);
    }
}

void FontCache::quit_library() {
    if (!ttf_initialized) return;
    TTF_Quit();
    ttf_initialized = false;
}

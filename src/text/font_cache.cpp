// Font name resolution and the font cache.
#include "text/font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

#define FONT_DIR "/usr/share/fonts/"

// The font files of each group, in the order they are tried.
const char* const kSans[] = {
    FONT_DIR "truetype/dejavu/DejaVuSans.ttf",
    FONT_DIR "truetype/liberation2/LiberationSans-Regular.ttf",
    FONT_DIR "truetype/freefont/FreeSans.ttf",
};
const char* const kSerif[] = {
    FONT_DIR "truetype/dejavu/DejaVuSerif.ttf",
    FONT_DIR "truetype/liberation2/LiberationSerif-Regular.ttf",
};
const char* const kMono[] = {
    FONT_DIR "truetype/dejavu/DejaVuSansMono.ttf",
    FONT_DIR "truetype/liberation2/LiberationMono-Regular.ttf",
};
const char* const kCjk[] = {
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.ttc",
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.otf",
    FONT_DIR "truetype/wqy/wqy-zenhei.ttc",
    FONT_DIR "truetype/wqy/wqy-zenhei.ttf",
};
const char* const kFallback[] = {
    FONT_DIR "truetype/dejavu/DejaVuSans.ttf",
    FONT_DIR "truetype/dejavu/DejaVuSansMono.ttf",
    FONT_DIR "truetype/liberation2/LiberationSans-Regular.ttf",
    FONT_DIR "truetype/freefont/FreeSans.ttf",
    FONT_DIR "opentype/noto/NotoSans-Regular.ttf",
    FONT_DIR "opentype/noto/NotoSansCJK-Regular.ttc",
};

#undef FONT_DIR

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

// The first candidate that can be opened for reading, or null. A plain
// open and close: what opening the file as a stream asks of the system,
// without allocating a stream (or formatting an error text) per candidate.
// Non-blocking, so that a pipe given as a font name cannot stall the call.
const char* first_readable(const FontCandidates& list) {
    for (int i = 0; i < list.count; ++i) {
        const int fd = ::open(list.paths[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return list.paths[i];
        }
    }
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

void resolve_font_candidates(FontCandidates& list, const char* name) {
    add_named_candidates(list, name);
    add_group(list, group(kFallback));
}

FontChoice choose_font_file(const char* name) {
    FontCandidates own;
    if (name && *name) add_named_candidates(own, name);
    if (const char* path = first_readable(own)) return FontChoice{path, true};
    FontCandidates all;
    if (name && *name) resolve_font_candidates(all, name);
    resolve_font_candidates(all, "default");
    return FontChoice{first_readable(all), false};
}

TTF_Font* FontCache::get_font(const char* name, int32_t size) {
    if (size < 1 || size > kMaxFontSize) return nullptr;
    if (!ttf_initialized) {
        if (TTF_Init() != 0) return nullptr;  // tried again on the next call
        ttf_initialized = true;
    }
    FontCandidates list;
    if (name && *name) resolve_font_candidates(list, name);
    resolve_font_candidates(list, "default");
    const char* path = first_readable(list);
    if (!path) return nullptr;

    for (const FontCacheEntry& e : entries) {
        if (e.size == size && e.path == path) return e.font.get();
    }
    // Only a regular file can hold a font; reading a pipe or a terminal
    // would wait for input that never comes.
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    FontHandle font(TTF_OpenFont(path, size));
    if (!font) return nullptr;  // nothing cached: the next call tries again
    entries.push_back(FontCacheEntry{path, size, std::move(font)});
    return entries.back().font.get();
}

void FontCache::quit_library() {
    if (!ttf_initialized) return;
    TTF_Quit();
    ttf_initialized = false;
}

// Image header probes: each reads the few bytes that hold an image's size,
// by offset, without decoding anything. Walks over segments and blocks are
// bounded, so a hostile file cannot keep a probe busy.
#include "sprites/image_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// An open file read at offsets; short reads leave the buffer untouched.
class Probe {
public:
    explicit Probe(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~Probe() {
        if (fd_ >= 0) ::close(fd_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Reads exactly n bytes at `offset`; false at the end of the file or on error.
    bool read(int64_t offset, void* out, size_t n) const {
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(out) + done, n - done, offset + done);
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    }
    // Reads up to n bytes at `offset`; the count, 0 at the end, -1 on error.
    ssize_t read_some(int64_t offset, void* out, size_t n) const {
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(out) + done, n - done, offset + done);
            if (got < 0) return done ? static_cast<ssize_t>(done) : -1;
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return static_cast<ssize_t>(done);
    }
    int byte(int64_t offset) const {
        unsigned char b;
        return read(offset, &b, 1) ? b : -1;
    }

private:
    int fd_;
};

uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
uint32_t le24(const unsigned char* p) { return p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16); }
uint32_t le32(const unsigned char* p) { return le24(p) | (uint32_t{p[3]} << 24); }
uint32_t be32(const unsigned char* p) { return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool over(int64_t w, int64_t h, int64_t limit) { return w > limit || h > limit; }

// JPEG: the size sits in the first start-of-frame segment, after any number
// of application segments (EXIF, ICC profiles, ...).
bool jpeg_exceeds(const Probe& f, int64_t limit) {
    int64_t pos = 2;
    for (int segments = 0; segments < 65536; ++segments) {
        int m = f.byte(pos);
        if (m != 0xFF) return false;
        while (m == 0xFF) m = f.byte(++pos);  // fill bytes before a marker
        if (m < 0) return false;
        ++pos;
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // markers without a length
        if (m == 0xD9 || m == 0xDA) return false;                           // no frame header before the data
        unsigned char seg[7];
        if (!f.read(pos, seg, sizeof seg)) return false;
        const uint32_t len = be16(seg);
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) return over(be16(seg + 5), be16(seg + 3), limit);
        if (len < 2) return false;
        pos += len;
    }
    return false;
}

// GIF: the logical screen, then the first image descriptor after the colour
// table and any extension blocks.
bool gif_exceeds(const Probe& f, const unsigned char* head, int64_t limit) {
    if (over(le16(head + 6), le16(head + 8), limit)) return true;
    int64_t pos = 13;
    if (head[10] & 0x80) pos += 3 * (2 << (head[10] & 7));
    for (int blocks = 0; blocks < 65536; ++blocks) {
        const int kind = f.byte(pos);
        if (kind == 0x2C) {
            unsigned char d[8];
            return f.read(pos + 1, d, sizeof d) && over(le16(d + 4), le16(d + 6), limit);
        }
        if (kind != 0x21) return false;
        pos += 2;  // introducer and label, then sub-blocks until an empty one
        for (int size = f.byte(pos); size != 0; size = f.byte(pos)) {
            if (size < 0 || ++blocks >= 65536) return false;
            pos += 1 + size;
        }
        ++pos;
    }
    return false;
}

// PNM: "P1".."P7" then width and height as text, with comments allowed.
bool pnm_exceeds(const Probe& f, int64_t limit) {
    char text[1024];
    size_t n = 0;
    while (n < sizeof text) {  // as much of the header as the file has
        const int b = f.byte(static_cast<int64_t>(n));
        if (b < 0) break;
        text[n++] = static_cast<char>(b);
    }
    size_t i = 2;
    int64_t dims[2];
    for (int64_t& d : dims) {
        for (;;) {
            while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            if (i < n && text[i] == '#') {
                while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
                continue;
            }
            break;
        }
        if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        d = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            d = d * 10 + (text[i++] - '0');
            if (d > limit) return true;
        }
    }
    return false;
}

// TIFF: the image library decodes the first directory, whose width and
// length entries are SHORT, LONG or (BigTIFF) LONG8 values.
bool tiff_exceeds(const Probe& f, const unsigned char* h, int64_t limit) {
    const bool le = h[0] == 'I';
    auto u16 = [le](const unsigned char* p) -> uint64_t { return le ? le16(p) : be16(p); };
    auto u32 = [le](const unsigned char* p) -> uint64_t { return le ? le32(p) : be32(p); };
    auto u64 = [&](const unsigned char* p) { return le ? u32(p) | u32(p + 4) << 32 : u32(p) << 32 | u32(p + 4); };
    const bool big = u16(h + 2) == 43;
    const uint64_t dir = big ? u64(h + 8) : u32(h + 4);
    unsigned char n[8];
    if (dir > INT64_MAX / 2 || !f.read(static_cast<int64_t>(dir), n, big ? 8 : 2)) return false;
    const uint64_t count = big ? u64(n) : u16(n);
    const int64_t entry_size = big ? 20 : 12, value_at = big ? 12 : 8;
    uint64_t size[2] = {0, 0};  // width, length
    for (uint64_t i = 0; i < count && i < 65536; ++i) {
        unsigned char e[20];
        if (!f.read(static_cast<int64_t>(dir) + (big ? 8 : 2) + static_cast<int64_t>(i) * entry_size, e,
                    static_cast<size_t>(entry_size)))
            break;
        const uint64_t tag = u16(e), type = u16(e + 2);
        if (tag != 256 && tag != 257) continue;
        const unsigned char* v = e + value_at;
        const uint64_t value = type == 3 ? u16(v) : type == 4 ? u32(v) : type == 16 ? u64(v) : 0;
        size[tag - 256] = std::max(size[tag - 256], value);
    }
    return size[0] > static_cast<uint64_t>(limit) || size[1] > static_cast<uint64_t>(limit);
}

// SVG: the image library takes the size from the width and height of the
// <svg> elements (converted to pixels at 96 per inch), else from their
// viewBox, else from the bounds of what the file draws. Every <svg> element
// counts, nested ones too, so none of them may claim too much, and a size
// that only the drawing would give is refused.
struct SvgSize {
    double largest = 0;    // the largest size any attribute claims
    bool width_ok = false;  // every width attribute seen is a positive length
    bool width_seen = false;
    bool view_ok = false;   // a viewBox with a positive size was seen
    bool view_bad = false;  // a viewBox without one was seen
    bool known() const { return (width_seen && width_ok) || (view_ok && !view_bad); }
};

// A length as the SVG decoder reads it: a number, then a unit; 0 for a
// percentage (relative to nothing at the root) or no number at all.
double svg_length(const std::string& v) {
    const char* s = v.c_str();
    char* end = nullptr;
    const double n = std::strtod(s, &end);
    if (end == s || !std::isfinite(n)) return 0;
    static const struct { const char* unit; double px; } units[] = {
        {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96},
        {"em", 16}, {"ex", 16}, {"%", 0}};
    for (const auto& u : units)
        if (std::strncmp(end, u.unit, std::strlen(u.unit)) == 0) return n * u.px;
    return n;
}

bool svg_space(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

// The attributes of one tag (the text between "<" and the next ">"), split
// as the decoder splits them: a name up to white space or "=", then a value
// in single or double quotes.
void svg_attributes(std::string_view tag, SvgSize (&size)[2]) {
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && svg_space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] == '/') return;
        const size_t name = i;
        while (i < tag.size() && !svg_space(tag[i]) && tag[i] != '=') ++i;
        const std::string_view key = tag.substr(name, i - name);
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
        if (i >= tag.size()) return;
        const char quote = tag[i++];
        const size_t value = i;
        while (i < tag.size() && tag[i] != quote) ++i;
        const std::string v(tag.substr(value, i - value));
        ++i;
        if (key == "width" || key == "height") {
            SvgSize& d = size[key == "height"];
            const double px = svg_length(v);
            d.width_ok = (d.width_seen ? d.width_ok : true) && px > 0;
            d.width_seen = true;
            d.largest = std::max(d.largest, px);
        } else if (key == "viewBox") {
            double box[4] = {0, 0, 0, 0};
            const char* s = v.c_str();
            for (double& n : box) {
                while (*s && (svg_space(*s) || *s == ',' || *s == '%')) ++s;
                char* end = nullptr;
                n = std::strtod(s, &end);
                if (end == s) break;
                s = end;
            }
            for (int k = 0; k < 2; ++k) {
                const double n = box[2 + k];
                const bool ok = std::isfinite(n) && n > 0;
                (ok ? size[k].view_ok : size[k].view_bad) = true;
                if (ok) size[k].largest = std::max(size[k].largest, n);
            }
        }
    }
}

bool svg_exceeds(const Probe& f, int64_t limit) {
    std::string text;
    char chunk[65536];
    for (int64_t at = 0;; at += static_cast<int64_t>(sizeof chunk)) {
        const ssize_t got = f.read_some(at, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
        if (text.size() > (size_t{256} << 20)) return true;  // far beyond any image we could hold
    }
    text.resize(std::strlen(text.c_str()));  // the decoder stops at a NUL
    // A tag runs from "<" to the next ">", quotes or not; tags starting with
    // "!" or "?" (comments, declarations) carry nothing.
    SvgSize size[2];
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos) break;
        std::string_view tag(text.data() + open + 1, close - open - 1);
        while (!tag.empty() && svg_space(tag.front())) tag.remove_prefix(1);
        size_t name_end = 0;
        while (name_end < tag.size() && !svg_space(tag[name_end])) ++name_end;
        if (tag.substr(0, name_end) == "svg") svg_attributes(tag.substr(name_end), size);
        open = close;
    }
    // Without a size of its own the picture would be as large as its drawing.
    for (const SvgSize& d : size)
        if (!d.known() || !(std::ceil(d.largest) <= static_cast<double>(limit))) return true;
    return false;
}

// The image library calls a file SVG when "<svg" appears in its first 4095
// bytes, before any NUL.
bool looks_like_svg(const Probe& f) {
    char head[4096];
    const ssize_t got = f.read_some(0, head, sizeof head - 1);
    if (got <= 0) return false;
    head[got] = '\0';
    return std::strstr(head, "<svg") != nullptr;
}

bool has_extension(const char* path, const char* ext) {
    const char* dot = std::strrchr(path, '.');
    return dot && ::strcasecmp(dot + 1, ext) == 0;
}

}  // namespace

bool names_readable_file(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0) return true;  // missing: the loader reports it
    return !S_ISDIR(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode);
}

bool names_regular_file(const char* path) {
    struct stat st {};
    return ::stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

bool image_header_exceeds(const char* path, int64_t limit) {
    const Probe f(path);
    unsigned char h[32] = {};
    if (!f.ok() || !f.read(0, h, 2)) return false;
    f.read(0, h, sizeof h);  // short files keep zeros past their end

    if (std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0)
        return over(be32(h + 16), be32(h + 20), limit);
    if (h[0] == 0xFF && h[1] == 0xD8) return jpeg_exceeds(f, limit);
    if (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0) return gif_exceeds(f, h, limit);
    if (h[0] == 'B' && h[1] == 'M') {
        if (le32(h + 14) == 12) return over(le16(h + 18), le16(h + 20), limit);
        const int64_t w = static_cast<int32_t>(le32(h + 18)), ht = static_cast<int32_t>(le32(h + 22));
        return over(w < 0 ? -w : w, ht < 0 ? -ht : ht, limit);  // a negative height means top-down rows
    }
    if (std::memcmp(h, "qoif", 4) == 0) return over(be32(h + 4), be32(h + 8), limit);
    if (std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WEBPVP8X", 8) == 0)
        return over(int64_t{le24(h + 24)} + 1, int64_t{le24(h + 27)} + 1, limit);
    if (h[0] == 0x0A && h[1] <= 5 && h[2] == 1)  // PCX: inclusive corner coordinates
        return over(int64_t{le16(h + 8)} - le16(h + 4) + 1, int64_t{le16(h + 10)} - le16(h + 6) + 1, limit);
    if (h[0] == 'P' && h[1] >= '1' && h[1] <= '7') return pnm_exceeds(f, limit);
    if (has_extension(path, "tga")) return over(le16(h + 12), le16(h + 14), limit);
    // In the order the image library tries them: SVG, TIFF, XCF.
    if (looks_like_svg(f)) return svg_exceeds(f, limit);
    if (std::memcmp(h, "II*\0", 4) == 0 || std::memcmp(h, "MM\0*", 4) == 0 || std::memcmp(h, "II+\0", 4) == 0 ||
        std::memcmp(h, "MM\0+", 4) == 0)
        return tiff_exceeds(f, h, limit);
    if (std::memcmp(h, "gimp xcf ", 9) == 0) return over(be32(h + 14), be32(h + 18), limit);
    return false;
}

bool image_format_refused(const char* path) {
    const Probe f(path);
    unsigned char h[12] = {};
    if (!f.ok()) return false;
    f.read(0, h, sizeof h);  // short files keep zeros past their end
    const bool xpm = std::memcmp(h, "/* XPM */", 9) == 0;
    const bool ilbm = std::memcmp(h, "FORM", 4) == 0 && (std::memcmp(h + 8, "ILBM", 4) == 0 || std::memcmp(h + 8, "PBM ", 4) == 0);
    return xpm || ilbm;
}

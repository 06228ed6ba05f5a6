// Image header probes: each reads the few bytes that hold an image's size,
// by offset, without decoding anything. Walks over segments and blocks are
// bounded, so a hostile file cannot keep a probe busy.
#include "sprites/image_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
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
    return false;
}

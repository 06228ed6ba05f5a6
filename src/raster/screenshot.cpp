// The BMP writer: a 14-byte file header, a 40-byte information header, then
// the rows bottom-up, each padded with zeros to a multiple of 4 bytes.
#include "raster/screenshot.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Blue, green, red of each pixel (the low three bytes of 0xAARRGGBB). On a
// little-endian machine two pixels become one 8-byte store whose last two
// bytes the next store overwrites; the final pair is stored as its 6 bytes.
void pack_bgr(uint8_t* out, const uint32_t* px, int32_t n) {
    int32_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 4 <= n; i += 2, out += 6) {
        const uint64_t two = (px[i] & 0xFFFFFFu) | (uint64_t{px[i + 1] & 0xFFFFFFu} << 24);
        std::memcpy(out, &two, 8);
    }
#endif
    for (; i < n; ++i, out += 3) {
        const uint32_t p = px[i];
        out[0] = static_cast<uint8_t>(p);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p >> 16);
    }
}

// Gives a stdio-backed stream a larger buffer, so rows are written to the
// file in a few large system calls instead of one or two per row.
void widen_buffer(SDL_RWops* f) {
#ifdef HAVE_STDIO_H
    if (f->type == SDL_RWOPS_STDFILE && f->hidden.stdio.fp) std::setvbuf(f->hidden.stdio.fp, nullptr, _IOFBF, 1 << 16);
#else
    (void)f;
#endif
}

// Writes the headers and rows; false at the first block that is not written whole.
bool write_bmp(SDL_RWops* f, const Canvas& c) {
    const uint32_t w = static_cast<uint32_t>(c.width), h = static_cast<uint32_t>(c.height);
    const uint32_t row_size = (3 * w + 3) & ~3u;
    const uint32_t image_size = row_size * h;

    uint8_t file_header[14] = {'B', 'M'};
    put32(file_header + 2, image_size + 54);
    put32(file_header + 10, 54);
    uint8_t info_header[40] = {};
    put32(info_header, 40);
    put32(info_header + 4, w);
    put32(info_header + 8, h);
    put16(info_header + 12, 1);
    put16(info_header + 14, 24);
    put32(info_header + 20, image_size);
    if (SDL_RWwrite(f, file_header, sizeof file_header, 1) != 1) return false;
    if (SDL_RWwrite(f, info_header, sizeof info_header, 1) != 1) return false;

    uint8_t* row = static_cast<uint8_t*>(std::calloc(row_size, 1));  // padding bytes stay zero
    if (!row) return false;
    bool ok = true;
    for (int32_t y = c.height - 1; y >= 0 && ok; --y) {
        pack_bgr(row, c.row(y), c.width);
        ok = SDL_RWwrite(f, row, row_size, 1) == 1;
    }
    std::free(row);
    return ok;
}

}  // namespace

void screenshot(const Canvas& c, const char* filename) {
    if (!filename || !c.pixels || c.width < 1 || c.height < 1) return;
    SDL_RWops* f = SDL_RWFromFile(filename, "wb");
    if (!f) return;
    widen_buffer(f);
    const bool written = write_bmp(f, c);
    const bool closed = SDL_RWclose(f) == 0;
    if (written && closed) return;
    // A truncated picture must not pass for a screenshot. Only a regular file
    // is removed: a device or pipe that refused the data stays as it was.
    struct stat st;
    if (stat(filename, &st) == 0 && S_ISREG(st.st_mode)) std::remove(filename);
}

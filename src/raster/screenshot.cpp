// The screenshot writers. The whole file is made in memory and written with
// one call, so saving costs one system call instead of one per row or per
// stdio block.
//
// BMP: a 14-byte file header, a 40-byte information header, then the rows
// bottom-up, each padded with zeros to a multiple of 4 bytes.
// PNG: SDL2_image's encoder, fed the framebuffer as 24-bit RGB.
#include "raster/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/image_library.h"
#include "platform/write_all.h"

namespace {

constexpr uint32_t kBmpHeaderSize = 54;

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

// The whole BMP file; empty when memory runs out.
std::string encode_bmp(const Canvas& c) {
    const uint32_t w = static_cast<uint32_t>(c.width), h = static_cast<uint32_t>(c.height);
    const size_t row_size = (3 * static_cast<size_t>(w) + 3) & ~size_t{3};
    const size_t image_size = row_size * h;
    std::string file;
    try {
        file.assign(kBmpHeaderSize + image_size, '\0');  // headers and padding bytes start as zeros
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto* out = reinterpret_cast<uint8_t*>(&file[0]);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<uint32_t>(file.size()));
    put32(out + 10, kBmpHeaderSize);
    uint8_t* info = out + 14;
    put32(info, 40);
    put32(info + 4, w);
    put32(info + 8, h);
    put16(info + 12, 1);
    put16(info + 14, 24);
    put32(info + 20, static_cast<uint32_t>(image_size));
    uint8_t* row = out + kBmpHeaderSize;
    for (int32_t y = c.height - 1; y >= 0; --y, row += row_size) pack_bgr(row, c.row(y), c.width);
    return file;
}

// An SDL stream that appends everything written to it to a string.
size_t append_to_string(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    try {
        out->append(static_cast<const char*>(data), size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}

Sint64 string_position(SDL_RWops* rw, Sint64 offset, int whence) {
    // The encoder only asks where it is; nothing it writes is rewritten.
    const auto size = static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    return whence != RW_SEEK_SET && offset == 0 ? size : -1;
}

Sint64 string_size(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}

int close_string_stream(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The whole PNG file; empty when it cannot be made.
std::string encode_png(const Canvas& c, bool& image_loaded) {
    std::string file;
    if (!hold_image_library(image_loaded)) return file;
    // The framebuffer's 0xAARRGGBB words read as RGB with the alpha byte
    // ignored, so the encoder writes 24-bit RGB as the BMP writer does.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(c.pixels, c.width, c.height, 32, c.width * 4,
                                                           SDL_PIXELFORMAT_RGB888);
    SDL_RWops* sink = view ? SDL_AllocRW() : nullptr;
    if (sink) {
        sink->type = SDL_RWOPS_UNKNOWN;
        sink->hidden.unknown.data1 = &file;
        sink->size = string_size;
        sink->seek = string_position;
        sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        sink->write = append_to_string;
        sink->close = close_string_stream;
        if (IMG_SavePNG_RW(view, sink, 1) != 0) file.clear();
    }
    SDL_FreeSurface(view);
    return file;
}

bool ends_with_png(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && name[n - 4] == '.' && SDL_strcasecmp(name + n - 3, "png") == 0;
}

}  // namespace

void screenshot(const Canvas& c, const char* filename, bool& image_loaded) {
    if (!filename || !c.pixels || c.width < 1 || c.height < 1) return;
    const std::string file = ends_with_png(filename) ? encode_png(c, image_loaded) : encode_bmp(c);
    if (file.empty()) return;  // nothing to write: the name is left untouched
    const int fd = ::open(filename, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const bool written = write_all(fd, file.data(), file.size());
    const bool closed = ::close(fd) == 0;
    if (written && closed) return;
    // A truncated picture must not pass for a screenshot. Only a regular file
    // is removed: a device or pipe that refused the data stays as it was.
    struct stat st;
    if (stat(filename, &st) == 0 && S_ISREG(st.st_mode)) std::remove(filename);
}

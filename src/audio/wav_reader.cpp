// Reading a WAV file: check the 44-byte header (the format fields sit at
// fixed offsets, so the format chunk must come first), walk the chunks from
// offset 12 to the data chunk, read it, convert it. Offsets are 64-bit: a
// chunk size near 2^32 plus its pad byte does not wrap around, it runs past
// the end of the file and the next header read fails.
#include "audio/wav_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24); }

// Opens a regular file for reading. Anything else is refused: opening a pipe
// would wait for a writer, and a device such as /dev/zero never ends.
std::FILE* open_regular(const char* filename) {
    const int fd = ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool read_exact(std::FILE* f, void* dst, size_t n) { return std::fread(dst, 1, n, f) == n; }

// Moves to an absolute 64-bit offset; offsets past the end are allowed (the
// next read then fails).
bool seek_to(std::FILE* f, uint64_t offset) {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// The file's length, or UINT64_MAX when it cannot be told.
uint64_t file_length(std::FILE* f) {
    if (fseeko(f, 0, SEEK_END) != 0) return UINT64_MAX;
    const off_t end = ftello(f);
    return end < 0 ? UINT64_MAX : static_cast<uint64_t>(end);
}

}  // namespace

std::unique_ptr<SoundBuffer> load_wav(const char* filename) {
    if (!filename) return nullptr;
    File file(open_regular(filename));
    if (!file) return nullptr;
    std::FILE* f = file.get();

    uint8_t header[44];
    if (!read_exact(f, header, sizeof header)) return nullptr;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return nullptr;
    const uint16_t format = le16(header + 20);
    const uint16_t channels = le16(header + 22);
    const uint32_t rate = le32(header + 24);
    const uint16_t bits = le16(header + 34);
    if (format != 1 || (channels != 1 && channels != 2) || rate == 0 || (bits != 8 && bits != 16)) return nullptr;

    // The chunk walk.
    const uint64_t length = file_length(f);
    uint64_t offset = 12;
    uint8_t chunk[8];
    for (;;) {
        if (!seek_to(f, offset) || !read_exact(f, chunk, sizeof chunk)) return nullptr;
        const uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (size == 0 || size > kMaxWavDataBytes) return nullptr;
            if (length != UINT64_MAX && size > length - offset - 8) return nullptr;  // would be a short read
            std::vector<uint8_t> data(size);
            if (!read_exact(f, data.data(), size)) return nullptr;
            file.reset();
            PcmSource source;
            source.data = data.data();
            source.byte_length = size;
            source.sample_rate = rate;
            source.channels = channels;
            source.bits_per_sample = bits;
            return convert_to_mixer_format(source);
        }
        offset += 8 + uint64_t{size} + (size & 1);
    }
}

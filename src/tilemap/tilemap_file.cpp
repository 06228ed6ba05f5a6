// Tilemap files.
//
//   ZDM1
//   <tile_size> <rows> <cols>
//   <cols tile numbers of row 0, separated by one space>
//   ...
//
// The writer produces exactly this, with line-feed line ends, and replaces
// the old file atomically (a failed save leaves it as it was). The reader is
// tolerant: a UTF-8 byte order mark before the magic, CR-LF line ends, tabs
// and extra spaces between numbers, rows that are short (missing tiles stay
// empty) or long (the rest is not read), a file that ends early (the
// remaining rows stay empty). It refuses anything else it reads: something
// other than a regular file, a wrong magic, a line longer than any map needs,
// a malformed or out-of-range number, a tile number below -1, or a map the
// tileset cannot back. Numbers are read like strtol: leading white
// space, an optional sign, decimal digits; each must end at the end of the
// line, a space or a tab. The map is built only once the whole file has
// been accepted, so a failed load leaves no map behind.
#include <SDL.h>

#include <charconv>
#include <memory>
#include <new>
#include <string>

#include "save/save_store.h"
#include "sprites/image_probe.h"
#include "tilemap/tilemap_store.h"

namespace {

// The longest line a map file may hold. A full row of 4096 tiles as the
// writer lays it out is under 48 KiB; the limit leaves room for generous
// spacing. A longer line means a damaged file, which is refused as soon as
// the limit is passed instead of being read to its end (a file without line
// breaks may be gigabytes long).
constexpr size_t kMaxLineBytes = size_t{1} << 20;
// The first line: a byte order mark, "ZDM1" and a carriage return at most.
constexpr size_t kMaxMagicBytes = 8;

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

enum class Line { read, end, too_long };

// Reads lines from an SDL stream through a block buffer.
class LineReader {
public:
    explicit LineReader(SDL_RWops* rw) : rw_(rw) {}

    // Reads the next line without its line feed and with one trailing CR
    // removed. `end` at the end of the file (or on a read error) when no
    // byte was read; an empty line followed by a line feed is a line.
    // `too_long` once the line passes `limit` bytes (its CR included).
    Line read_line(std::string& line, size_t limit = kMaxLineBytes) {
        line.clear();
        int b;
        bool ended = false;
        while ((b = next_byte()) >= 0) {
            if (b == '\n') {
                ended = true;
                break;
            }
            if (line.size() == limit) return Line::too_long;
            line.push_back(static_cast<char>(b));
        }
        if (line.empty()) return ended ? Line::read : Line::end;
        if (line.back() == '\r') line.pop_back();
        return Line::read;
    }

private:
    int next_byte() {
        if (pos_ == len_) {
            len_ = SDL_RWread(rw_, buf_, 1, sizeof buf_);
            pos_ = 0;
            if (len_ == 0) return -1;
        }
        return static_cast<unsigned char>(buf_[pos_++]);
    }

    SDL_RWops* rw_;
    char buf_[16384];
    size_t pos_ = 0, len_ = 0;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(const std::string& s, size_t& i) {
    while (i < s.size() && is_blank(s[i])) ++i;
}

// Reads the number at s[i]: white space (as strtol skips it), an optional
// sign, at least one digit, a value in the 32-bit range, then the end of the
// line, a space or a tab. Advances i past the number.
bool parse_number(const std::string& s, size_t& i, int32_t& out) {
    size_t p = i;
    while (p < s.size() && (is_blank(s[p]) || (s[p] >= '\n' && s[p] <= '\r'))) ++p;
    const bool negative = p < s.size() && s[p] == '-';
    if (p < s.size() && (s[p] == '-' || s[p] == '+')) ++p;
    const size_t digits = p;
    int64_t value = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        value = value * 10 + (s[p] - '0');
        if (value > 2147483648LL) value = 2147483649LL;  // out of range either way; stop growing
        ++p;
    }
    if (p == digits) return false;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    if (p < s.size() && !is_blank(s[p])) return false;
    out = static_cast<int32_t>(value);
    i = p;
    return true;
}

// The header line: tile size, rows and columns; anything after a blank that
// follows the third number is ignored.
bool parse_header(const std::string& line, int32_t (&numbers)[3]) {
    size_t i = 0;
    for (int32_t& n : numbers) {
        skip_blanks(line, i);
        if (i >= line.size() || !parse_number(line, i, n)) return false;
    }
    return true;
}

// One row of tiles, stored from column 0; false for a malformed number or
// a tile number below -1.
bool parse_row(const std::string& line, int32_t* row, int32_t cols) {
    size_t i = 0;
    for (int32_t col = 0; col < cols; ++col) {
        skip_blanks(line, i);
        if (i >= line.size()) break;
        if (!parse_number(line, i, row[col]) || row[col] < -1) return false;
    }
    return true;
}

void append_number(std::string& out, int32_t v) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

}  // namespace

bool save_tilemap(const TilemapStore& maps, const char* filename, int32_t map_id) {
    const TilemapSlot* m = maps.find(map_id);
    if (!filename || !m) return false;
    std::string text = "ZDM1\n";
    text.reserve(text.size() + 40 + m->tiles.size() * 3);
    append_number(text, m->tile_size);
    text += ' ';
    append_number(text, m->rows);
    text += ' ';
    append_number(text, m->cols);
    text += '\n';
    for (int32_t row = 0; row < m->rows; ++row) {
        for (int32_t col = 0; col < m->cols; ++col) {
            if (col) text += ' ';
            append_number(text, m->at(col, row));
        }
        text += '\n';
    }
    return write_file_atomically(filename, text);
}

int32_t load_tilemap(TilemapStore& maps, const SpriteStore& sprites, const char* filename, int32_t tileset_id) {
    if (!filename || !names_regular_file(filename)) return -1;
    const std::unique_ptr<SDL_RWops, RwCloser> rw(SDL_RWFromFile(filename, "rb"));
    if (!rw) return -1;
    LineReader in(rw.get());
    std::string line;

    if (in.read_line(line, kMaxMagicBytes) != Line::read || line.size() <= 2) return -1;
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (line != "ZDM1") return -1;

    int32_t header[3];
    if (in.read_line(line) != Line::read || line.empty() || !parse_header(line, header)) return -1;
    const int32_t tile_size = header[0], rows = header[1], cols = header[2];
    if (!TilemapStore::can_create(sprites, cols, rows, tile_size, tileset_id)) return -1;

    std::vector<int32_t> tiles;
    try {
        tiles.assign(static_cast<size_t>(cols) * rows, -1);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int32_t row = 0; row < rows; ++row) {
        const Line got = in.read_line(line);
        if (got == Line::end) break;
        if (got == Line::too_long || !parse_row(line, tiles.data() + static_cast<size_t>(row) * cols, cols))
            return -1;
    }
    return maps.adopt(cols, rows, tile_size, tileset_id, std::move(tiles));
}

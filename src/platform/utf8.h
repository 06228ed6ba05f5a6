// UTF-8 helpers shared by everything that cuts texts to a byte limit.
#pragma once

#include <cstddef>

// The length of the first `len` bytes of a UTF-8 text less a multi-byte
// character that cutting the text there would leave incomplete, so that
// a shortened text still decodes.
inline std::size_t utf8_whole_length(const char* text, std::size_t len) {
    for (std::size_t back = 1; back <= 4 && back <= len; ++back) {
        const auto c = static_cast<unsigned char>(text[len - back]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte: keep looking for the lead byte
        const std::size_t needed = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                 : (c & 0xF8) == 0xF0 ? 4 : 1;
        return needed > back ? len - back : len;
    }
    return len;
}

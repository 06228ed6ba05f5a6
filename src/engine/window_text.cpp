// Cutting texts for the window system between whole UTF-8 characters.
#include "engine/window_text.h"

size_t complete_utf8_length(const char* text, size_t len) {
    size_t lead = len;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return len;
    const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    const size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return len - (lead - 1) < needed ? lead - 1 : len;
}

std::string window_system_text(const std::string& text) {
    if (text.size() <= kMaxWindowTextBytes) return text;
    return text.substr(0, complete_utf8_length(text.data(), kMaxWindowTextBytes));
}

// Cutting texts for the window system between whole UTF-8 characters.
#include "engine/window_text.h"

#include "platform/utf8.h"

std::string window_system_text(const std::string& text) {
    if (text.size() <= kMaxWindowTextBytes) return text;
    return text.substr(0, utf8_whole_length(text.data(), kMaxWindowTextBytes));
}

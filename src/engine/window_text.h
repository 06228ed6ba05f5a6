// Texts handed to the window system (window titles, message boxes). X11
// ends the process for a request of more than a few megabytes and rejects
// text that is not valid UTF-8, so long texts are cut between characters.
#pragma once

#include <cstddef>
#include <string>

// The longest text handed to the window system; no title bar or message box
// shows more.
constexpr size_t kMaxWindowTextBytes = 65536;

// `text` as the window system gets it: whole, or cut between two characters
// when it is longer than kMaxWindowTextBytes.
std::string window_system_text(const std::string& text);

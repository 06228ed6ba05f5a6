// The text input: focus by the mouse, editing by the key snapshot, then the
// field, its text and the blinking caret.
#include "ui/text_input.h"

#include <algorithm>
#include <cstring>

#include "raster/shapes.h"
#include "text/bitmap_font.h"
#include "platform/utf8.h"

namespace {

constexpr int32_t kHeight = 24;
constexpr uint32_t kBackground = 0xFF1C202C, kBackgroundFocused = 0xFF242C44;
constexpr uint32_t kOutlineFocused = 0xFF5A8CDC, kOutlineHover = 0xFF646E8C, kOutline = 0xFF3C4250;
constexpr uint32_t kTextColor = 0xFFFFFFFF;
constexpr int kBackspace = 8;
constexpr int32_t kBlinkFrames = 30;  // the caret shows for 30 updates, then hides for 30

// The character a key enters: Space, the digits and the letters enter their
// own codes; the other keys whose codes fall in the printable range (arrows,
// keypad plus and minus, function keys) enter nothing.
bool enters_character(int code) {
    return code == ' ' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
}

// The first key, in ascending code order, that went down and enters a
// character; 0 when none did.
int typed_character(const Ui& ui) {
    for (int code = ' '; code <= 'Z'; ++code)
        if (enters_character(code) && ui.key_went_down(code)) return code;
    return 0;
}

}  // namespace

void load_text_input(char* buffer, const char* text, std::size_t size) {
    const std::size_t n = text ? utf8_whole_length(text, std::min(size, kTextInputCapacity)) : 0;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

bool text_input(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, char* buffer, bool& focused) {
    if (w <= 0) return false;
    const uint32_t id = widget_id(WidgetKind::text_input, x, y, w, kHeight, "textinput");
    const bool hovered = ui.mouse_in(x, y, w, kHeight);
    const std::size_t len = std::strlen(buffer);
    UiState& s = ui.state;
    bool changed = false;
    bool may_edit = true;

    // Focus by the mouse, before any editing.
    if (ui.pressed_now() && !hovered && s.focus_id == id) {
        focused = false;
        s.focus_id = 0;
        s.cursor_pos = 0;
        may_edit = false;
    } else if (ui.pressed_now() && hovered && !focused) {
        focused = true;
        s.focus_id = id;
        s.cursor_pos = static_cast<int32_t>(len);
    }

    // Editing: one typed character, then Backspace, both against the text as
    // it was before this frame (so a character and Backspace together remove
    // the last character and keep nothing new).
    if (may_edit && focused && s.focus_id == id) {
        const int typed = typed_character(ui);
        if (typed && len < kTextInputCapacity) {
            buffer[len] = static_cast<char>(typed);
            buffer[len + 1] = 0;
            s.cursor_pos = static_cast<int32_t>(len + 1);
            changed = true;
        }
        if (ui.key_went_down(kBackspace) && len > 0) {
            // One byte goes, and with it the rest of a character it split.
            const std::size_t kept = utf8_whole_length(buffer, len - 1);
            buffer[kept] = 0;
            s.cursor_pos = static_cast<int32_t>(kept);
            changed = true;
        }
    }

    fill_rect(c, x, y, w, kHeight, focused ? kBackgroundFocused : kBackground);
    stroke_rect(c, x, y, w, kHeight, focused ? kOutlineFocused : hovered ? kOutlineHover : kOutline);
    if (buffer[0]) draw_text(c, clamp32(int64_t{x} + 4), clamp32(int64_t{y} + 8), buffer, kTextColor);
    if (focused && (s.frame_count / kBlinkFrames) % 2 == 0) {
        const int64_t caret = std::min(int64_t{x} + 4 + int64_t{s.cursor_pos} * 8, int64_t{x} + w - 2);
        fill_rect(c, clamp32(caret), clamp32(int64_t{y} + 8), 1, 8, kTextColor);
    }
    return changed;
}

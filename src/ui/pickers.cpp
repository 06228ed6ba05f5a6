// Colour picker, tooltip, label and separators: guard, look, result.
#include "ui/pickers.h"

#include <algorithm>

#include "ui/wide_draw.h"

namespace {

// The width fits eight 20-pixel swatch cells after a 2-pixel inset: 2 + 8 * 20 = 162, so the
// selection frame of the last column ends on the picker's right edge.
constexpr int64_t kPickerWidth = 162;
constexpr int64_t kSwatchesPerRow = 8;
constexpr int64_t kSwatchPitch = 20;
constexpr int64_t kSwatch = 18;
constexpr uint32_t kPickerBack = 0xFF202430, kFrame = 0xFFFFFFFF;

constexpr uint32_t kTipShadow = 0x64000000, kTipBody = 0xFFFFFFE1, kTipBorder = 0xFF787850, kTipText = 0xFF000000;
constexpr int64_t kPointerRoom = 16;  // a tooltip moved above its point leaves room for the pointer

constexpr uint32_t kLabelBorderLift = 30;
constexpr uint32_t kEtchDark = 0xFF3C4250, kEtchLight = 0xFF6E768C;

// A one-pixel frame around the rectangle (x, y, w, h): top and bottom rows
// in full, the sides between them.
void frame(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h) {
    wide::fill(c, x, y, w, 1, kFrame);
    wide::fill(c, x, y + h - 1, w, 1, kFrame);
    wide::fill(c, x, y + 1, 1, h - 2, kFrame);
    wide::fill(c, x + w - 1, y + 1, 1, h - 2, kFrame);
}

}  // namespace

bool color_picker(Ui& ui, Canvas& c, int32_t x, int32_t y, const uint32_t* colors, int64_t n,
                  int32_t& selected_index) {
    if (n <= 0) return false;
    const int64_t X = x, Y = y;
    // Rows are rounded up, so a part row still gets drawn: n = 9 gives (9 + 7) / 8 = 2 rows and a
    // height of 42.
    const int64_t rows = (n + kSwatchesPerRow - 1) / kSwatchesPerRow;
    const int64_t height = kSwatchPitch * rows + 2;
    wide::fill(c, X, Y, kPickerWidth, height, kPickerBack);
    wide::outline(c, X, Y, kPickerWidth, height, kBorderColor);

    // The swatch under the mouse, found by division: swatches sit 2 pixels
    // in, 18 wide on a 20-pixel pitch.
    int64_t under = -1;
    const int64_t dx = ui.input.mouse_x - X - 2, dy = ui.input.mouse_y - Y - 2;
    // The modulo tests reject the 2-pixel gaps (dx = 38 gives 38 % 20 = 18, a gap), and the column
    // test rejects the space right of the eighth swatch; a hit in the last row past n gives no
    // swatch.
    if (dx >= 0 && dy >= 0 && dx % kSwatchPitch < kSwatch && dy % kSwatchPitch < kSwatch &&
        dx / kSwatchPitch < kSwatchesPerRow) {
        const int64_t i = dy / kSwatchPitch * kSwatchesPerRow + dx / kSwatchPitch;
        if (i < n) under = i;
    }
    // A press selects it; swatches drawn after it compare with the new index.
    const int64_t before = selected_index;
    // A press on the swatch already selected counts as no press, so the function then returns
    // false.
    const int64_t pressed = (under >= 0 && ui.pressed_now() && under != before) ? under : -1;

    // Only the swatch rows that reach the clip rectangle, frames included.
    const wide::Range visible = c.drawable() ? wide::rows_meeting(Y + 1, kSwatchPitch, kSwatchPitch, rows,
                                                                  c.clip_y, c.clip_bottom())
                                             : wide::Range{};
    // `visible` counts rows, so the row bounds become item indices, with the end capped at n for a
    // part-filled last row.
    const int64_t last = std::min(n, visible.last * kSwatchesPerRow);
    for (int64_t i = visible.first * kSwatchesPerRow; i < last; ++i) {
        const int64_t sx = X + 2 + kSwatchPitch * (i % kSwatchesPerRow);
        const int64_t sy = Y + 2 + kSwatchPitch * (i / kSwatchesPerRow);
        wide::fill(c, sx, sy, kSwatch, kSwatch, colors[i]);
        // Swatches up to and including the pressed one compare with the old selection, later ones
        // with the new index; a swatch that is not framed as selected but is under the mouse gets
        // the inner frame.
        if (i == (pressed >= 0 && i > pressed ? pressed : before)) frame(c, sx - 1, sy - 1, kSwatch + 2, kSwatch + 2);
        else if (i == under) frame(c, sx, sy, kSwatch, kSwatch);
    }
    // The new selection is written back only after every swatch is drawn.
    if (pressed >= 0) selected_index = static_cast<int32_t>(pressed);
    return pressed >= 0;
}

void tooltip(Canvas& c, int32_t x, int32_t y, const char* text) {
    if (!text || !*text) return;
    const TextSize s = measure_text(text);
    if (s.width == 0) return;
    // The box adds 4 pixels of padding on each side and 10 pixels per text line: two lines give a
    // height of 26.
    const int64_t bw = int64_t{s.width} + 8, bh = 10 * int64_t{s.lines} + 6;
    int64_t X = x, Y = y;
    if (X + bw > c.width) X = c.width - bw;
    // Near the bottom the box jumps above the point: y = 590, bh = 16, height 600 gives Y = 558.
    if (Y + bh > c.height) Y = Y - bh - kPointerRoom;
    // The clamps to 0 come last, so a box bigger than the framebuffer keeps its left and top edges
    // in view.
    X = std::max<int64_t>(X, 0);
    Y = std::max<int64_t>(Y, 0);
    // The shadow, 2 pixels down and right, is drawn first so the body covers all of it but its
    // offset edges.
    wide::fill(c, X + 2, Y + 2, bw, bh, kTipShadow);
    wide::fill(c, X, Y, bw, bh, kTipBody);
    wide::outline(c, X, Y, bw, bh, kTipBorder);
    wide::text(c, X + 4, Y + 4, text, kTipText);
}

void label(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t bg_color,
           uint32_t text_color) {
    if (w < 1 || h < 1) return;
    const int64_t X = x, Y = y;
    wide::fill(c, X, Y, w, h, bg_color);
    // The outline is the background lightened by 30, so it follows whatever colour the caller
    // passes.
    wide::outline(c, X, Y, w, h, lighten(bg_color, kLabelBorderLift));
    if (!text || !*text) return;
    const TextSize s = measure_text(text);
    // Halving the spare width centres the text: w = 100 and a text width of 40 give tx = X + 30.
    const int64_t tx = int64_t{w} - s.width > 0 ? X + ((int64_t{w} - s.width) >> 1) : X + 4;
    const int64_t ty = int64_t{h} - s.height > 0 ? Y + ((int64_t{h} - s.height) >> 1) : Y + 2;
    wide::text(c, tx, ty, text, text_color);
}

void separator(Canvas& c, int32_t x, int32_t y, int32_t w) {
    if (w <= 0) return;
    wide::fill(c, x, y, w, 1, kEtchDark);
    wide::fill(c, x, int64_t{y} + 1, w, 1, kEtchLight);
}

void v_separator(Canvas& c, int32_t x, int32_t y, int32_t h) {
    if (h <= 0) return;
    wide::fill(c, x, y, 1, h, kEtchDark);
    wide::fill(c, int64_t{x} + 1, y, 1, h, kEtchLight);
}

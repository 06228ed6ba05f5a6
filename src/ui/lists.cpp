// Drop-down, list box and menu. Each draws only the rows that reach the clip
// rectangle and finds the row under the mouse by division, so a long list
// costs no more per frame than the rows it shows (the menu alone measures
// every item, for its width). Row positions are formed in 64 bits.
#include "ui/lists.h"

#include <algorithm>

#include "raster/shapes.h"
#include "ui/wide_draw.h"

namespace {

constexpr int32_t kHeaderHeight = 24;     // drop-down header
constexpr int64_t kDropRow = 18;          // drop-down list row
constexpr int64_t kListRow = 20;          // list box row
constexpr int64_t kMenuRow = 22;          // menu row
constexpr int64_t kWheelRows = 3;         // list box rows per frame of wheel movement
constexpr int64_t kMenuMinWidth = 80;
constexpr int64_t kThumbMinHeight = 8;

constexpr uint32_t kWhite = 0xFFFFFFFF, kGrey = 0xFFCCCCCC;
constexpr uint32_t kHeaderFace = 0xFF3C445A, kHeaderHover = 0xFF4B5266;
constexpr uint32_t kArrowBox = 0xFF373E52, kArrowBoxHover = 0xFF454B5E;
constexpr uint32_t kDropBack = 0xFF2A3042, kDropHover = 0xFF4664A0, kDropSelected = 0xFF34508C;
constexpr uint32_t kListBack = 0xFF202430, kListHover = 0xFF30384E, kListSelected = 0xFF3C508C;
constexpr uint32_t kThumb = 0xFF7882A0;
constexpr uint32_t kMenuShadow = 0x64000000, kMenuBack = 0xFF2A3042, kMenuHover = 0xFF465A96;

// The rows of the canvas's clip band that a column of rows may reach.
wide::Range visible_rows(const Canvas& c, int64_t top, int64_t pitch, int64_t count) {
    if (!c.drawable()) return {};
    return wide::rows_meeting(top, pitch, pitch, count, c.clip_y, c.clip_bottom());
}

// The index of the row under the mouse in a column of `count` rows of
// `pitch` pixels starting at `top`, the mouse's x being in left … right; -1
// when there is none.
int64_t row_under_mouse(const Ui& ui, int64_t left, int64_t right, int64_t top, int64_t pitch, int64_t count) {
    const int64_t mx = ui.input.mouse_x, my = ui.input.mouse_y;
    if (mx < left || mx > right || my < top) return -1;
    const int64_t k = (my - top) / pitch;
    return k < count ? k : -1;
}

bool mouse_inside(const Ui& ui, int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t mx = ui.input.mouse_x, my = ui.input.mouse_y;
    return mx >= x && mx < x + w && my >= y && my < y + h;
}

}  // namespace

bool dropdown(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* const* items, int64_t n,
              int32_t& selected_index, bool& open) {
    if (n <= 0 || w <= 0) return false;
    const Press p = ui.track_press(widget_id(WidgetKind::dropdown, x, y, w, kHeaderHeight, "dropdown"), x, y, w,
                                   kHeaderHeight);
    if (p.clicked) open = !open;

    // Header: the shown item (the selection clamped into the list), then the arrow.
    const int64_t X = x, Y = y;
    bevel_box(c, x, y, w, kHeaderHeight, p.hovered ? kHeaderHover : kHeaderFace, open || p.pressed_look());
    const int64_t shown = std::clamp<int64_t>(selected_index, 0, n - 1);
    wide::text(c, X + 6, Y + 8, items[shown], kWhite);
    wide::fill(c, X + w - 20, Y, 20, kHeaderHeight, p.hovered ? kArrowBoxHover : kArrowBox);
    for (int64_t k = 0; k <= 5; ++k)  // up when open (tip at y + 10), down when closed (tip at y + 15)
        wide::fill(c, X + w - 10 - k, open ? Y + 10 + k : Y + 15 - k, 2 * k + 1, 1, kWhite);
    if (!open) return false;

    // The open list below the header.
    const int64_t top = Y + kHeaderHeight, height = kDropRow * n + 2;
    wide::fill(c, X, top, w, height, kDropBack);
    wide::outline(c, X, top, w, height, kBorderColor);
    const int64_t under = row_under_mouse(ui, X + 1, X + w - 2, top + 1, kDropRow, n);
    const wide::Range rows = visible_rows(c, top + 1, kDropRow, n);
    for (int64_t j = rows.first; j < rows.last; ++j) {
        const int64_t ry = top + 1 + kDropRow * j;
        if (j == under) wide::fill(c, X + 1, ry, w - 2, kDropRow, kDropHover);
        if (j == shown) wide::fill(c, X + 1, ry, w - 2, kDropRow, kDropSelected);
        wide::text(c, X + 6, ry + 5, items[j], j == under ? kWhite : kGrey);
    }

    // A release picks the row under the mouse (wherever the press began), or
    // closes the list when it is outside header and list.
    bool picked = false;
    if (ui.released_now() && !p.hovered) {
        if (under >= 0) {
            selected_index = static_cast<int32_t>(under);
            open = false;
            picked = true;
        } else if (!mouse_inside(ui, X, top, w, height)) {
            open = false;
        }
    }
    return picked;
}

bool list_box(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* const* items, int64_t n,
              int32_t& selected_index, int32_t& scroll_offset) {
    if (n <= 0 || w <= 0 || h <= 0) return false;
    const int64_t rows = std::max<int64_t>(1, h / kListRow);
    const int64_t max_scroll = std::max<int64_t>(0, n - rows);
    int64_t scroll = std::clamp<int64_t>(scroll_offset, 0, max_scroll);
    const int32_t wheel = ui.input.wheel_delta;
    if (wheel != 0 && ui.mouse_in(x, y, w, h))  // only the direction counts: up scrolls up
        scroll = wheel > 0 ? std::max<int64_t>(scroll - kWheelRows, 0) : std::min(scroll + kWheelRows, max_scroll);
    scroll_offset = static_cast<int32_t>(scroll);

    const int64_t X = x, Y = y;
    wide::fill(c, X, Y, w, h, kListBack);
    wide::outline(c, X, Y, w, h, kBorderColor);

    // A press selects the row under the mouse unless it is selected already;
    // rows drawn after it compare with the new selection.
    const int64_t shown = std::min(rows, n - scroll);
    const int64_t k_under = row_under_mouse(ui, X + 1, X + w - 2, Y, kListRow, shown);
    const int64_t under = k_under < 0 ? -1 : scroll + k_under;
    const int64_t before = selected_index;
    const int64_t pressed_row = (under >= 0 && ui.pressed_now() && under != before) ? under : -1;
    const wide::Range visible = visible_rows(c, Y, kListRow, shown);
    for (int64_t k = visible.first; k < visible.last; ++k) {
        const int64_t i = scroll + k, ry = Y + kListRow * k;
        const bool selected = i == (pressed_row >= 0 && i > pressed_row ? pressed_row : before);
        if (i == under) wide::fill(c, X + 1, ry, w - 2, kListRow, selected ? kListSelected : kListHover);
        else if (selected) wide::fill(c, X + 1, ry, w - 2, kListRow, kListSelected);
        wide::text(c, X + 6, ry + 6, items[i], (selected || i == under) ? kWhite : kGrey);
    }
    if (pressed_row >= 0) selected_index = static_cast<int32_t>(pressed_row);

    // The thumb: its height is the shown share of the track, its top the
    // scrolled share of the rest (both products in 64 bits).
    if (rows < n) {
        const int64_t track = int64_t{h} - 4;
        const int64_t th = std::max(kThumbMinHeight, rows * track / n);
        wide::fill(c, X + w - 5, Y + 2 + scroll * (track - th) / max_scroll, 3, th, kThumb);
    }
    return pressed_row >= 0;
}

int32_t menu(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* const* items, int64_t n, bool& open) {
    if (!open || n <= 0) return -1;
    int64_t widest = 0;
    for (int64_t i = 0; i < n; ++i) widest = std::max<int64_t>(widest, measure_text(items[i]).width);
    const int64_t mw = std::max(kMenuMinWidth, widest + 16), mh = kMenuRow * n + 8;

    // Kept on the framebuffer: upward when it would pass the bottom, moved
    // left when it would pass the right edge, never above or left of 0.
    int64_t X = x, Y = y;
    if (Y + mh > c.height) Y -= mh;
    if (X + mw > c.width) X = int64_t{c.width} - mw;
    X = std::max<int64_t>(X, 0);
    Y = std::max<int64_t>(Y, 0);

    wide::fill(c, X + 3, Y + 3, mw, mh, kMenuShadow);
    wide::fill(c, X, Y, mw, mh, kMenuBack);
    wide::outline(c, X, Y, mw, mh, kBorderColor);

    const int64_t under = row_under_mouse(ui, X + 1, X + mw - 2, Y + 4, kMenuRow, n);
    const wide::Range rows = visible_rows(c, Y + 4, kMenuRow, n);
    for (int64_t i = rows.first; i < rows.last; ++i) {
        const int64_t ry = Y + 4 + kMenuRow * i;
        if (i == under) wide::fill(c, X + 1, ry, mw - 2, kMenuRow, kMenuHover);
        wide::text(c, X + 8, ry + 7, items[i], i == under ? kWhite : kGrey);
    }

    // Any press closes the menu: on an item it chooses it; in the margins
    // or on the outline it does nothing.
    int32_t chosen = -1;
    if (ui.pressed_now()) {
        if (under >= 0) {
            chosen = static_cast<int32_t>(under);
            open = false;
        } else if (!mouse_inside(ui, X, Y, mw, mh)) {
            open = false;
        }
    }
    return chosen;
}

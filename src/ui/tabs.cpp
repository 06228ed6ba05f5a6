// Tab bar, tab panel and collapsible header.
//
// A tab row may be far wider than the framebuffer. Tabs right of the clip
// rectangle are skipped; tabs left of it only draw their text (which can run
// into view); the tab under the mouse is always visited, since it may take a
// press outside the clip rectangle. Tab positions are formed in 64 bits.
#include "ui/tabs.h"

#include <algorithm>

#include "raster/shapes.h"
#include "ui/wide_draw.h"

namespace {

constexpr int32_t kTabHeight = 26;
constexpr int64_t kMinTabWidth = 40;
constexpr int32_t kHeaderHeight = 22;  // collapsible header

constexpr uint32_t kAccent = 0xFF5A8CDC;
constexpr int64_t kAccentHeight = 3;
constexpr uint32_t kTabShadow = 0x78000000;
constexpr uint32_t kPanelBody = 0xFF303A52;  // also the body of the selected tab
constexpr uint32_t kSelectedPressed = 0xFF2C354B, kPressed = 0xFF353E58, kHovered = 0xFF3A4460,
                   kNormal = 0xFF262C3E;
constexpr uint32_t kTextSelected = 0xFFFFFFFF, kTextActive = 0xFFCCCCCC, kTextNormal = 0xFF888888;
constexpr uint32_t kHeaderBody = 0xFF323A4E, kHeaderHover = 0xFF42495B, kHeaderPressed = 0xFF3C4353;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The geometry of a tab row: n tabs of tw pixels (w / n, at least 40) from
// x, the last one taking what is left of w (which may be nothing or less).
struct TabRow {
    WidgetKind kind;
    int64_t x;
    int32_t y;
    int32_t w;
    const char* const* tabs;
    int64_t n;
    int64_t tw;

    TabRow(WidgetKind k, int32_t x_, int32_t y_, int32_t w_, const char* const* t, int64_t n_)
        : kind(k), x(x_), y(y_), w(w_), tabs(t), n(n_), tw(std::max<int64_t>(kMinTabWidth, w_ / n_)) {}

    int64_t left(int64_t i) const { return x + tw * i; }
    int64_t width(int64_t i) const { return i == n - 1 ? int64_t{w} - tw * (n - 1) : tw; }
    // The id of tab i: its position and size as 32-bit patterns, then its text.
    uint32_t id(int64_t i) const {
        return widget_id(kind, static_cast<int32_t>(static_cast<uint32_t>(left(i))), y,
                         static_cast<int32_t>(static_cast<uint32_t>(width(i))), kTabHeight, tabs[i]);
    }
};

// The tab's text over its shadow, centred (from tx + 4 and y + 4 when it
// does not fit).
void tab_text(Canvas& c, int64_t tx, int64_t tl, int64_t y, const char* text, uint32_t color) {
    if (!text || !*text) return;
    const TextSize s = measure_text(text);
    const int64_t lx = tl - s.width > 0 ? tx + ((tl - s.width) >> 1) : tx + 4;
    const int64_t ly = kTabHeight - s.height > 0 ? y + ((kTabHeight - s.height) >> 1) : y + 4;
    if (wide::fits32(lx) && wide::fits32(ly))
        shadowed_text(c, static_cast<int32_t>(lx), static_cast<int32_t>(ly), text, color, kTabShadow);
}

// One tab in full: press rule, body, accent, lines, text. Returns the click.
bool draw_tab(Ui& ui, Canvas& c, const TabRow& row, int64_t i, bool selected) {
    const int64_t tx = row.left(i), tl = row.width(i), y = row.y;
    const Press p = ui.track_press(row.id(i), clamp32(tx), row.y, clamp32(tl), kTabHeight);
    const bool pressed = p.pressed_look();
    const uint32_t body = selected ? (pressed ? kSelectedPressed : kPanelBody)
                                   : pressed ? kPressed : p.hovered ? kHovered : kNormal;
    wide::fill(c, tx, y, tl, kTabHeight, body);
    if (selected) wide::fill(c, tx, y, tl, kAccentHeight, kAccent);
    wide::vline(c, tx, y, y + kTabHeight - 1, kBorderColor);
    wide::vline(c, tx + tl - 1, y, y + kTabHeight - 1, kBorderColor);
    wide::hline(c, tx, tx + tl - 1, y, kBorderColor);
    tab_text(c, tx, tl, y, row.tabs[i],
             selected ? kTextSelected : (pressed || p.hovered) ? kTextActive : kTextNormal);
    return p.clicked;
}

// Visits the tabs in order: `visit(i, full)` draws tab i in full, or only
// its text (full false) for a tab left of the clip rectangle that is not
// under the mouse. Tabs right of the clip rectangle, other than the last
// (whose width may be negative, its lines then reaching back left) and the
// one under the mouse, are invisible and left out.
template <typename Visit>
void for_each_tab(const Ui& ui, const Canvas& c, const TabRow& row, Visit visit) {
    const int64_t mx = ui.input.mouse_x, my = ui.input.mouse_y;
    int64_t under = -1;
    if (my >= row.y && my < int64_t{row.y} + kTabHeight && mx >= row.x) {
        const int64_t k = (mx - row.x) / row.tw;
        under = k < row.n - 1 ? k : (mx < row.x + row.w ? row.n - 1 : -1);
    }
    // Tabs before `first_seen` lie left of the clip rectangle, tabs from
    // `end` on right of it.
    int64_t first_seen = 0, end = 0;  // nothing can be seen without a clip rectangle
    if (c.drawable()) {
        first_seen = std::clamp<int64_t>(wide::floor_div(c.clip_x - row.x, row.tw), 0, row.n - 1);
        end = std::clamp<int64_t>(wide::floor_div(c.clip_right() - row.x + row.tw - 1, row.tw), 0, row.n - 1);
    }
    for (int64_t i = 0; i < end; ++i) visit(i, i >= first_seen || i == under);
    if (under >= end && under < row.n - 1) visit(under, true);
    visit(row.n - 1, true);
}

// Lets go of a press that one of the row's tabs owns, on the release frame,
// wherever the mouse is (a tab not visited this frame may own it).
void release_row(Ui& ui, const TabRow& row) {
    if (!ui.released_now() || ui.state.active_id == 0) return;
    for (int64_t i = 0; i < row.n; ++i) {
        if (row.id(i) == ui.state.active_id) {
            ui.state.active_id = 0;
            return;
        }
    }
}

}  // namespace

bool tab_bar(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* const* tabs, int64_t n,
             int32_t& selected_tab) {
    if (n <= 0 || w <= 0) return false;
    const TabRow row(WidgetKind::tab_bar, x, y, w, tabs, n);
    const int64_t shown = std::clamp<int64_t>(selected_tab, 0, n - 1);
    bool changed = false;
    for_each_tab(ui, c, row, [&](int64_t i, bool full) {
        if (!full) {
            tab_text(c, row.left(i), row.width(i), y, tabs[i], i == shown ? kTextSelected : kTextNormal);
            return;
        }
        // The frame of the click still draws the old selection.
        if (draw_tab(ui, c, row, i, i == shown) && i != shown) {
            selected_tab = static_cast<int32_t>(i);
            changed = true;
        }
    });
    release_row(ui, row);
    wide::hline(c, x, int64_t{x} + w - 1, int64_t{y} + kTabHeight - 1, kBorderColor);
    return changed;
}

PanelContent tab_panel_content(int32_t x, int32_t y, int32_t w, int32_t h) {
    return PanelContent{int64_t{x} + 4, int64_t{y} + 30, int64_t{w} - 8, int64_t{h} - 34};
}

int32_t tab_panel(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* const* tabs, int64_t n,
                  int32_t selected_tab) {
    if (n <= 0 || w <= 0 || h <= 0) return selected_tab;
    const TabRow row(WidgetKind::tab_panel, x, y, w, tabs, n);
    // A running selection: tabs drawn after a click compare with the new one.
    int64_t s = std::clamp<int64_t>(selected_tab, 0, n - 1);
    for_each_tab(ui, c, row, [&](int64_t i, bool full) {
        if (!full) {
            tab_text(c, row.left(i), row.width(i), y, tabs[i], i == s ? kTextSelected : kTextNormal);
            return;
        }
        if (draw_tab(ui, c, row, i, i == s)) s = i;
    });
    release_row(ui, row);

    // The panel, its outline, and the opening under the selected tab.
    const int64_t X = x, Y = y, top = Y + kTabHeight, bottom = Y + h - 1, right = X + w - 1;
    wide::fill(c, X, top, w, int64_t{h} - kTabHeight, kPanelBody);
    wide::hline(c, X, right, top, kBorderColor);
    wide::hline(c, X, right, bottom, kBorderColor);
    wide::vline(c, X, top, bottom, kBorderColor);
    wide::vline(c, right, top, bottom, kBorderColor);
    wide::fill(c, row.left(s) + 1, top, row.width(s) - 2, 1, kPanelBody);
    return static_cast<int32_t>(s);
}

bool collapsible(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* title, bool& open) {
    if (w <= 0) return false;
    const Press p = ui.track_press(widget_id(WidgetKind::collapsible, x, y, w, kHeaderHeight, title), x, y, w,
                                   kHeaderHeight);
    const int64_t X = x, Y = y;
    const uint32_t body = p.pressed_look() ? kHeaderPressed : p.hovered ? kHeaderHover : kHeaderBody;
    wide::fill(c, X, Y, w, kHeaderHeight, body);
    wide::outline(c, X, Y, w, kHeaderHeight, kBorderColor);
    // The arrow shows `open` as passed in: down when open, right when closed.
    // Its corners lie within 15 pixels of (x, y); past the 32-bit range it is off the framebuffer.
    if (wide::fits32(X + 15) && wide::fits32(Y + 15)) {
        if (open) fill_triangle(c, x + 8, y + 8, x + 15, y + 8, x + 11, y + 14, kWhite);
        else fill_triangle(c, x + 8, y + 7, x + 13, y + 11, x + 8, y + 15, kWhite);
    }
    wide::text(c, X + 20, Y + 7, title, kWhite);
    if (p.clicked) open = !open;
    return p.clicked;
}

// The shared widget layer: identity, the press rule and the common drawing.
#include "ui/widget_core.h"

#include "raster/shapes.h"
#include "text/bitmap_font.h"

namespace {

constexpr uint32_t kFnvPrime = 16777619u;

// Hash seed and fallback id (four ASCII letters) of each kind, in the order
// of `WidgetKind`.
struct KindIds {
    uint32_t seed;
    uint32_t fallback;
};
// widget_id indexes this table by the enumerator's value, so each WidgetKind needs its row here at
// the same position.
constexpr KindIds kKindIds[] = {
    {0x5FA5A91Cu, 0x42544E31u},  // button         "BTN1"
    {0xDF8E621Cu, 0x43484B31u},  // checkbox       "CHK1"
    {0xA8D4161Cu, 0x52444F31u},  // radio_box      "RDO1"
    {0xD3A18D1Cu, 0x54474231u},  // toggle_button  "TGB1"
    {0x4CDBAE1Cu, 0x494D4731u},  // image_button   "IMG1"
    {0x02F1A91Cu, 0x53504E31u},  // spinner        "SPN1"
    {0x09471B1Cu, 0x534C4431u},  // slider         "SLD1"
    {0x74768D1Cu, 0x4B4E4231u},  // knob           "KNB1"
    {0xAF5B3C1Cu, 0x54584931u},  // text_input     "TXI1"
    {0x8F16161Cu, 0x44524F31u},  // dropdown       "DRO1"
    {0xDDF3831Cu, 0x434F4C31u},  // collapsible    "COL1"
    {0xD6C78D1Cu, 0x54414231u},  // tab_bar        "TAB1"
    {0xBBEE831Cu, 0x54504C31u},  // tab_panel      "TPL1"
};

// Light and dark bevel shades: outer ring, inner ring.
constexpr uint32_t kOuterLight = 112, kOuterDark = 143, kInnerLight = 56, kInnerDark = 199;

// One ring of a bevel: top and left in `tl`, then bottom and right in `br`.
void bevel_ring(Canvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t tl, uint32_t br) {
    // The bottom and right lines are drawn last, so the top-right and bottom-left corners end up
    // in `br`.
    draw_line(c, x0, y0, x1, y0, tl);
    draw_line(c, x0, y0, x0, y1, tl);
    draw_line(c, x0, y1, x1, y1, br);
    draw_line(c, x1, y0, x1, y1, br);
}

}  // namespace

uint32_t widget_id(WidgetKind kind, int32_t a, int32_t b, int32_t c, int32_t d, const char* key) {
    const KindIds& k = kKindIds[static_cast<int>(kind)];
    uint32_t h = k.seed;
    // Each integer is mixed in as its 32-bit pattern, in the order a, b, c, d, so swapping two
    // arguments usually gives a different id.
    for (const int32_t v : {a, b, c, d}) h = (h ^ static_cast<uint32_t>(v)) * kFnvPrime;
    if (key)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) h = (h ^ *p) * kFnvPrime;
    // 0 means "no widget" in active_id and focus_id, so a zero hash is replaced by the kind's
    // fallback id.
    return h ? h : k.fallback;
}

Press Ui::track_press(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    Press p;
    p.hovered = mouse_in(x, y, w, h);
    // Where rectangles overlap, the widget tracked last in the frame takes the press.
    if (p.hovered && pressed_now()) state.active_id = id;
    const bool owns = state.active_id == id;
    p.held = left_down() && owns;
    // A release outside the widget clears ownership without a click, which cancels the press.
    p.clicked = released_now() && p.hovered && owns;
    if (released_now() && owns) state.active_id = 0;
    return p;
}

void bevel_box(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t face, bool sunken) {
    fill_rect(c, x, y, w, h, face);
    // For example, x = INT32_MAX - 1 and w = 10 give a right edge clamped to INT32_MAX rather than
    // a wrapped negative value.
    const int32_t right = clamp32(int64_t{x} + w - 1), bottom = clamp32(int64_t{y} + h - 1);
    const uint32_t light1 = lighten(face, kOuterLight), dark1 = darken(face, kOuterDark);
    bevel_ring(c, x, y, right, bottom, sunken ? dark1 : light1, sunken ? light1 : dark1);
    // With w or h below 3, the inset ring's far edge would fall before its near edge.
    if (w < 3 || h < 3) return;
    const uint32_t light2 = lighten(face, kInnerLight), dark2 = darken(face, kInnerDark);
    bevel_ring(c, clamp32(int64_t{x} + 1), clamp32(int64_t{y} + 1), clamp32(int64_t{right} - 1),
               clamp32(int64_t{bottom} - 1), sunken ? dark2 : light2, sunken ? light2 : dark2);
}

TextSize measure_text(const char* text) {
    int64_t widest = 0, line = 0, lines = 1;
    if (text) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            if (*p == '\n') {
                ++lines;
                line = 0;
            } else if (glyph_rows(*p)) {
                line += kGlyphAdvance;
                if (line > widest) widest = line;
            }
        }
    }
    TextSize s;
    s.width = clamp32(widest);
    s.lines = clamp32(lines);
    // Two lines give 2 * 10 - 2 = 18 pixels, since the gap after the last line is not counted.
    s.height = clamp32(lines * kLineStep - (kLineStep - kGlyphSize));
    return s;
}

void caption(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t face, bool sunken) {
    if (!text || !*text) return;
    const TextSize s = measure_text(text);
    int64_t tx = x, ty = y;
    // The positive slack is halved, rounding down. For example, w = 50 with a text 24 wide gives
    // tx = x + 13. With no slack, the text starts at the box edge.
    if (int64_t{w} - s.width > 0) tx += (int64_t{w} - s.width) >> 1;
    if (int64_t{h} - s.height > 0) ty += (int64_t{h} - s.height) >> 1;
    if (sunken) ++tx, ++ty;
    const uint32_t r = (face >> 16) & 0xFF, g = (face >> 8) & 0xFF, b = face & 0xFF;
    // The weights sum to 1000, so this tests a weighted brightness above about 140 of 255. A grey
    // of 128 gives 128000, which counts as dark and gets white text.
    const bool light = r * 299 + g * 587 + b * 114 > 139999;
    shadowed_text(c, clamp32(tx), clamp32(ty), text, light ? 0xFF000000u : 0xFFFFFFFFu,
                  light ? 0x70FFFFFFu : kTextShadow);
}

void shadowed_text(Canvas& c, int32_t x, int32_t y, const char* text, uint32_t color, uint32_t shadow) {
    // The shadow goes first so the text covers it. Its offset is formed in 64 bits, so at x =
    // INT32_MAX it clamps instead of wrapping.
    draw_text(c, clamp32(int64_t{x} + 1), clamp32(int64_t{y} + 1), text, shadow);
    draw_text(c, x, y, text, color);
}

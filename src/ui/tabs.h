// Widgets that switch between or fold sections: the tab bar, the tab panel
// (a tab row joined to a panel whose content area the caller fills) and the
// collapsible header. Every tab and header reacts to a click (press rule);
// the selected tab and the open flag belong to the caller.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

// A row of `n` tabs, each 26 high, sharing the width `w` (at least 40 each).
// A click on a tab other than the selected one selects it; returns whether
// the selection changed. `selected_tab` out of range is drawn clamped and
// left as it is.
bool tab_bar(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* const* tabs, int64_t n,
             int32_t& selected_tab);

// Where a tab panel's caller draws the selected tab's content: the panel
// inset by 4 pixels below the tab row. Formed in 64 bits.
struct PanelContent {
    int64_t x, y, w, h;
};
PanelContent tab_panel_content(int32_t x, int32_t y, int32_t w, int32_t h);

// A tab row over a panel of w x h (tabs included). Returns the selected tab,
// clamped to the tabs there are and moved by a click.
int32_t tab_panel(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* const* tabs, int64_t n,
                  int32_t selected_tab);

// A 22-pixel header with an arrow and a title; a click flips `open` and is
// returned. The caller draws the section below it while open.
bool collapsible(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* title, bool& open);

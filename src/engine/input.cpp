// Reads the keyboard and mouse into the engine's input snapshot.
#include "engine/engine.h"

#include <algorithm>
#include <cstring>

namespace {

// Pairs an SDL scancode with the slot of `input.keys_down` that it sets, so one table can cover
// keys that have no contiguous range.
struct KeyMapping {
    int scancode;
    int32_t code;
};

// Physical keys the engine reports; every other scancode is never seen.
constexpr KeyMapping kExtraKeys[] = {
    {SDL_SCANCODE_0, 0x30},      {SDL_SCANCODE_RETURN, 0x0D},   {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_ESCAPE, 0x1B}, {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_SPACE, 0x20},  {SDL_SCANCODE_RIGHT, 0x27},    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_DOWN, 0x28},   {SDL_SCANCODE_UP, 0x26},       {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6E}, {SDL_SCANCODE_LCTRL, 0x11},   {SDL_SCANCODE_RCTRL, 0x11},
    {SDL_SCANCODE_LSHIFT, 0x10}, {SDL_SCANCODE_RSHIFT, 0x10},
};

}  // namespace

// Reads the keyboard and mouse into the snapshot.
void Engine::refresh_input() {
    int count = 0;
    // `count` is the length of SDL's state array, and `down` rejects any scancode at or past it
    // rather than reading beyond the array.
    const Uint8* state = SDL_GetKeyboardState(&count);
    // Every slot is cleared first because the loops below only ever set slots to 1; a released key
    // therefore reads 0.
    std::memset(input.keys_down, 0, sizeof input.keys_down);
    auto down = [&](int scancode) { return scancode < count && state[scancode] != 0; };
    // Letters map onto their ASCII slots: SDL_SCANCODE_C, two past A, sets `keys_down['C']`.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_Z; ++s)
        if (down(s)) input.keys_down['A' + (s - SDL_SCANCODE_A)] = 1;
    // Only 1..9 are contiguous here; SDL places SDL_SCANCODE_0 after 9, so 0 comes from
    // kExtraKeys.
    for (int s = SDL_SCANCODE_1; s <= SDL_SCANCODE_9; ++s)
        if (down(s)) input.keys_down['1' + (s - SDL_SCANCODE_1)] = 1;
    // F1..F12 fill slots from 0x70 upward; F3 sets slot 0x72.
    for (int s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; ++s)
        if (down(s)) input.keys_down[0x70 + (s - SDL_SCANCODE_F1)] = 1;
    // Several scancodes share one code, so holding either Ctrl key sets the same slot.
    for (const KeyMapping& k : kExtraKeys)
        if (down(k.scancode)) input.keys_down[k.code] = 1;

    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    map_mouse(mx, my, canvas.width, canvas.height, win.window_width, win.window_height, win.aspect_locked,
              &input.mouse_x, &input.mouse_y);
    // Slots 0, 1 and 2 are left, right and middle, the same order the session packs into its
    // buttons byte.
    input.mouse_down[0] = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    input.mouse_down[1] = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    input.mouse_down[2] = (buttons & SDL_BUTTON_MMASK) ? 1 : 0;
}

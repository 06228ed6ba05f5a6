// Key map, mouse mapping and the input snapshot.
#include "engine/engine.h"

#include <algorithm>
#include <cstring>

namespace {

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

void Input::reset() {
    std::memset(keys_down, 0, sizeof keys_down);
    std::memset(keys_prev, 0, sizeof keys_prev);
    std::memset(mouse_down, 0, sizeof mouse_down);
    std::memset(mouse_prev, 0, sizeof mouse_prev);
    wheel_delta = 0;
}

void Input::begin_frame() {
    std::memcpy(keys_prev, keys_down, sizeof keys_down);
    wheel_delta = 0;
    std::memcpy(mouse_prev, mouse_down, sizeof mouse_down);
}

// Maps one axis across a letterboxed picture of `scaled` window pixels that
// starts at `offset`; a position over a bar reads as the nearest edge, and a
// picture thinner than one pixel reads as 0.
static int32_t map_letterboxed(int64_t m, int64_t offset, int64_t scaled, int64_t size) {
    const int64_t p = m - offset;
    if (p < 0 || scaled <= 0) return 0;
    if (p < scaled) return static_cast<int32_t>(p * size / scaled);
    return static_cast<int32_t>((scaled - 1) * size / scaled);
}

void map_mouse(int32_t mx, int32_t my, int32_t width, int32_t height, int32_t window_width, int32_t window_height,
               bool aspect_locked, int32_t* out_x, int32_t* out_y) {
    *out_x = *out_y = 0;
    if (width <= 0 || height <= 0 || window_width <= 0 || window_height <= 0) return;
    const int64_t x = std::clamp(mx, 0, window_width - 1);
    const int64_t y = std::clamp(my, 0, window_height - 1);
    const int64_t stretched_x = x * width / window_width;
    const int64_t stretched_y = y * height / window_height;
    if (!aspect_locked) {
        *out_x = static_cast<int32_t>(stretched_x);
        *out_y = static_cast<int32_t>(stretched_y);
        return;
    }
    const int64_t scaled_h = int64_t{window_width} * height / width;
    if (window_height < scaled_h) {
        const int64_t scaled_w = int64_t{window_height} * width / height;
        *out_x = map_letterboxed(x, (window_width - scaled_w) / 2, scaled_w, width);
        *out_y = static_cast<int32_t>(stretched_y);
    } else {
        *out_x = static_cast<int32_t>(stretched_x);
        *out_y = map_letterboxed(y, (window_height - scaled_h) / 2, scaled_h, height);
    }
}

// Reads the keyboard and mouse into the snapshot.
void Engine::refresh_input() {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    std::memset(input.keys_down, 0, sizeof input.keys_down);
    auto down = [&](int scancode) { return scancode < count && state[scancode] != 0; };
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_Z; ++s)
        if (down(s)) input.keys_down['A' + (s - SDL_SCANCODE_A)] = 1;
    for (int s = SDL_SCANCODE_1; s <= SDL_SCANCODE_9; ++s)
        if (down(s)) input.keys_down['1' + (s - SDL_SCANCODE_1)] = 1;
    for (int s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; ++s)
        if (down(s)) input.keys_down[0x70 + (s - SDL_SCANCODE_F1)] = 1;
    for (const KeyMapping& k : kExtraKeys)
        if (down(k.scancode)) input.keys_down[k.code] = 1;

    int mx = 0, my = 0;
    const Uint32 buttons = SDL_GetMouseState(&mx, &my);
    map_mouse(mx, my, canvas.width, canvas.height, win.window_width, win.window_height, win.aspect_locked,
              &input.mouse_x, &input.mouse_y);
    input.mouse_down[0] = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    input.mouse_down[1] = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    input.mouse_down[2] = (buttons & SDL_BUTTON_MMASK) ? 1 : 0;
}

// The per-frame step: events, input snapshot, timing, scene change, upload
// and presentation (stretched or letterboxed).
#include "engine/engine.h"
#include "engine/session.h"

#include "raster/blend.h"

namespace {

// Copies the framebuffer into the streaming texture. The copy also finds out
// whether every pixel is opaque; such a frame is drawn without blending,
// which shows exactly the same picture (blending an opaque pixel yields the
// pixel) without the per-pixel blend in the renderer. Frames with translucent
// pixels keep alpha blending over the cleared background.
void upload_frame(SDL_Texture* tex, const uint32_t* pixels, int32_t width, int32_t height) {
    void* locked = nullptr;
    int pitch = 0;
    bool opaque = false;
    if (SDL_LockTexture(tex, nullptr, &locked, &pitch) == 0) {
        const size_t row = static_cast<size_t>(width);
        if (pitch == width * 4) {
            opaque = copy_run_opaque(static_cast<uint32_t*>(locked), pixels, row * static_cast<size_t>(height));
        } else {
            opaque = true;
            auto* dst = static_cast<uint8_t*>(locked);
            for (int32_t y = 0; y < height; ++y, dst += pitch) {
                opaque = copy_run_opaque(reinterpret_cast<uint32_t*>(dst), pixels + row * static_cast<size_t>(y), row) &&
                         opaque;
            }
        }
        SDL_UnlockTexture(tex);
    } else {
        SDL_UpdateTexture(tex, nullptr, pixels, width * 4);
    }
    const SDL_BlendMode want = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    SDL_BlendMode mode;
    if (SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != want) SDL_SetTextureBlendMode(tex, want);
}

}  // namespace

// One frame: events, input snapshot, timing, scene change, upload, present.
// Every call ends the font cache's frame; the rest runs only on the thread
// that opened the window (elsewhere it does nothing).
void Engine::update() {
    fonts.new_frame();  // the fonts of the frame that ended may now be closed
    if (!has_window() || off_window_thread()) return;
    input.begin_frame();
    ui.frame_count += 1;

    const Uint32 id = SDL_GetWindowID(win.window.get());
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
            win.closed = true;
        } else if (ev.type == SDL_WINDOWEVENT && ev.window.windowID == id) {
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    win.hidden = false;
                    SDL_GetWindowSize(win.window.get(), &win.window_width, &win.window_height);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: win.hidden = true; break;
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    win.window_width = ev.window.data1;
                    win.window_height = ev.window.data2;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: win.has_focus = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: win.has_focus = false; break;
                case SDL_WINDOWEVENT_CLOSE: win.closed = true; break;
                default: break;
            }
        } else if (ev.type == SDL_MOUSEWHEEL && ev.wheel.windowID == id) {
            input.wheel_delta += ev.wheel.y * 120;
        }
    }
    win.active = win.has_focus && !win.hidden;
    SDL_GetWindowSize(win.window.get(), &win.window_width, &win.window_height);
    refresh_input();

    uint64_t t = SDL_GetPerformanceCounter();
    if (session) t = session->frame(input, win, t);  // recorded, or replaced by the recording
    const double freq = static_cast<double>(timing.counter_frequency);
    timing.delta_time = static_cast<double>(t - timing.last_frame_counter) / freq;
    timing.last_frame_counter = t;
    timing.fps_frame_count += 1.0;
    if (t - timing.fps_window_start >= timing.counter_frequency) {
        timing.fps = freq * timing.fps_frame_count / static_cast<double>(t - timing.fps_window_start);
        timing.fps_frame_count = 0.0;
        timing.fps_window_start = t;
        apply_title();
    }

    const bool pending = scenes.scene_change_pending;
    if (pending) {
        scenes.previous_scene = scenes.scene;
        scenes.scene_change_pending = false;
        scenes.scene = scenes.requested_scene;
    }
    scenes.scene_changed = pending;

    upload_frame(win.texture.get(), win.framebuffer.get(), canvas.width, canvas.height);
    present();
}

// Shows the texture: 1:1 when the window has the framebuffer's size, else
// letterboxed when aspect-locked, else stretched over the whole window.
void Engine::present() {
    SDL_Renderer* r = win.renderer.get();
    SDL_Texture* tex = win.texture.get();
    // A frame uploaded as opaque (drawn without blending) that covers the whole
    // window hides the clear colour completely, so the clear is skipped.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    const bool opaque_frame = SDL_GetTextureBlendMode(tex, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
    if (win.window_width == canvas.width && win.window_height == canvas.height) {
        if (!opaque_frame) SDL_RenderClear(r);
        SDL_RenderCopy(r, tex, nullptr, nullptr);
    } else if (win.aspect_locked) {
        win.present_rect = letterbox_rect(canvas.width, canvas.height, win.window_width, win.window_height);
        const uint32_t c = win.letterbox_color;
        SDL_SetRenderDrawColor(r, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
        SDL_RenderClear(r);
        const SDL_Rect dst{win.present_rect.x, win.present_rect.y, win.present_rect.w, win.present_rect.h};
        SDL_RenderCopy(r, tex, nullptr, &dst);
    } else {
        if (!opaque_frame || win.window_width <= 0 || win.window_height <= 0) SDL_RenderClear(r);
        if (win.window_width > 0 && win.window_height > 0) {
            const SDL_Rect dst{0, 0, win.window_width, win.window_height};
            SDL_RenderCopy(r, tex, nullptr, &dst);
        }
    }
    SDL_RenderPresent(r);
}

void Engine::aspect_lock(bool lock, uint32_t color) {
    win.aspect_locked = lock;
    win.letterbox_color = color;
}

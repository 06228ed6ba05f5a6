// The engine object: one per Python `Zandrel`, never copied or moved. It owns
// the window, the framebuffer that every drawing call writes into, the input
// snapshot, frame timing, UI state and scenes, and every resource store.
// Each part is declared beside its subsystem; this header composes them.
//
// Nothing here raises: failures come back as return values or are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "audio/audio.h"
#include "audio/music.h"
#include "engine/geometry.h"
#include "platform/input.h"
#include "platform/sdl_handles.h"
#include "raster/canvas.h"
#include "sprites/sprite_store.h"
#include "text/bitmap_font.h"
#include "text/font_cache.h"
#include "tilemap/tilemap_store.h"
#include "ui/widget_core.h"

class Session;  // a recorded or replayed play session (session.h)

// Window, presentation and the flags of the SDL libraries this engine started.
struct WindowState {
    WindowHandle window;
    RendererHandle renderer;
    TextureHandle texture;
    PixelBuffer framebuffer;
    std::thread::id owner;  // the thread that opened `window`; meaningful while it exists
    bool closed = false;
    bool active = true;
    bool show_fps_flag = false;
    bool cursor_visible = true;
    bool has_focus = true;
    bool hidden = false;
    bool video_initialized = false;
    bool image_loaded = false;
    std::string title;
    int32_t window_width = 0;
    int32_t window_height = 0;
    bool resizable = false;
    bool aspect_locked = false;
    uint32_t letterbox_color = 0xFF000000u;
    Rect present_rect;
};

// Performance-counter bookkeeping for delta time, FPS and frame pacing.
struct Timing {
    uint64_t start_counter = 0;
    uint64_t last_frame_counter = 0;
    uint64_t fps_window_start = 0;
    uint64_t frame_deadline = 0;
    uint64_t counter_frequency = 0;
    double delta_time = 0.0;
    double fps = 0.0;
    double fps_frame_count = 0.0;
};

// The program's numbered screens; a change requested by `set_scene` takes
// effect at the next `update`.
struct Scenes {
    int32_t scene = 0;
    int32_t requested_scene = 0;
    bool scene_change_pending = false;
    bool scene_changed = true;
    int32_t previous_scene = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Window lifecycle (lifecycle.cpp).
    int32_t open(int32_t width, int32_t height, const char* title, bool center, bool resizable);
    bool is_closed() const { return win.closed; }

    // Frame update and presentation (update.cpp).
    void update();
    void aspect_lock(bool lock, uint32_t color);

    // Frame timing (timing.cpp).
    void wait_frame(int32_t fps);
    double get_delta_time() const { return timing.delta_time; }
    double get_fps() const { return timing.fps; }
    double get_time() const;

    // Window utilities and message boxes (window_utils.cpp).
    int32_t get_width() const { return canvas.width; }
    int32_t get_height() const { return canvas.height; }
    void win_resize(int32_t width, int32_t height);
    void set_maximized(bool maximized);
    void set_title(const char* title);
    void show_fps(bool show);
    void show_mouse(bool show);
    int32_t show_message(const char* text, const char* title, int32_t buttons);

    // Input queries (input.cpp).
    bool is_key_down(int32_t key) const { return input.key_down(key); }
    bool is_key_pressed(int32_t key) const { return input.key_pressed(key); }
    bool is_key_released(int32_t key) const { return input.key_released(key); }
    int32_t get_mouse_x() const { return input.mouse_x; }
    int32_t get_mouse_y() const { return input.mouse_y; }
    bool is_mouse_down(int32_t button) const { return input.button_down(button); }
    bool is_mouse_pressed(int32_t button) const { return input.button_pressed(button); }
    bool is_mouse_released(int32_t button) const { return input.button_released(button); }
    int32_t get_mouse_wheel_delta() const { return input.wheel_delta; }
    bool is_active() const { return win.active; }

    // Scenes.
    void set_scene(int32_t scene) {
        scenes.requested_scene = scene;
        scenes.scene_change_pending = true;
    }
    int32_t get_scene() const { return scenes.scene; }
    bool is_scene_changed() const { return scenes.scene_changed; }
    int32_t get_previous_scene() const { return scenes.previous_scene; }

    WindowState win;
    Canvas canvas;
    TextScratch text_scratch;
    FontCache fonts;  // also whether this engine started SDL2_ttf
    Input input;
    UiState ui;
    Timing timing;
    SpriteStore sprites;
    TilemapStore tilemaps;
    Scenes scenes;
    Audio audio;  // sound effects: device, mixer, beeps, WAV cache
    Music music;  // music streaming, with its own library flags
    // Null unless this engine records or replays a session; then the engine
    // reads input, the clock and message answers through it.
    std::unique_ptr<Session> session;
    std::string session_notice;  // why a requested session could not start, for the caller to show

    // True on a thread other than the one that opened the window, while the
    // window exists. SDL's window, renderer and event calls belong to that
    // thread, so every operation that makes them is refused here.
    bool off_window_thread() const { return win.window && win.owner != std::this_thread::get_id(); }

private:
    bool has_window() const { return win.window && win.renderer && win.texture && win.framebuffer; }
    void close_window();
    void shutdown();
    void refresh_title();
    void apply_title();
    void refresh_input();
    void present();
};

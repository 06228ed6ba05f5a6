// Engine construction, `open`, releasing the window and the final teardown.
#include "engine/engine.h"
#include "engine/session.h"
#include "platform/image_library.h"
#include "platform/sdl_users.h"
#include "engine/window_text.h"
#include "platform/utf8.h"


#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr int32_t kMaxSize = 16384;
constexpr Uint32 kEngineSubsystems = SDL_INIT_TIMER | SDL_INIT_VIDEO;  // held from the first `open` to the teardown
bool g_random_seeded = false;  // the process-wide generator is seeded once
}  // namespace

// A new engine holds every default and touches no SDL. An engine that
// records or replays a session seeds the generator with the session's seed.
Engine::Engine() {
    if (!g_random_seeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        g_random_seeded = true;
    }
    session = Session::claim(session_notice);
}

Engine::~Engine() { shutdown(); }

// Creates (or re-creates) the window, renderer, streaming texture and a
// zero-filled framebuffer. Returns 0, or -9 bad size, -1 SDL init, -2 window,
// -3 renderer, -4 texture, -5 framebuffer allocation. A window belongs to
// the thread that opened it: from any other thread `open` returns -1 and
// changes nothing until that window is gone.
int32_t Engine::open(int32_t width, int32_t height, const char* title, bool center, bool resizable) {
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) return -9;
    if (off_window_thread()) return -1;
    if (!win.video_initialized) {
        if (!sdl_acquire(kEngineSubsystems)) return -1;
        win.video_initialized = true;
    }

    close_window();
    win.resizable = resizable;
    canvas.width = width;
    canvas.height = height;
    win.window_width = width;
    win.window_height = height;
    win.title = title ? title : "";
    win.closed = false;
    win.active = true;
    win.has_focus = true;
    win.hidden = false;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const int pos = center ? SDL_WINDOWPOS_CENTERED : SDL_WINDOWPOS_UNDEFINED;
    const Uint32 flags = SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    win.window.reset(SDL_CreateWindow(window_system_text(win.title).c_str(), pos, pos, width, height, flags));
    if (!win.window) return close_window(), -2;
    win.owner = std::this_thread::get_id();

    win.renderer.reset(SDL_CreateRenderer(win.window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!win.renderer) win.renderer.reset(SDL_CreateRenderer(win.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!win.renderer) return close_window(), -3;
    SDL_SetRenderDrawColor(win.renderer.get(), 0, 0, 0, 255);

    win.texture.reset(SDL_CreateTexture(win.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        width, height));
    if (!win.texture) return close_window(), -4;
    // A new ARGB8888 texture does not blend by default; pixels with alpha below
    // 255 must show over the cleared background.
    SDL_SetTextureBlendMode(win.texture.get(), SDL_BLENDMODE_BLEND);

    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    win.framebuffer.reset(static_cast<uint32_t*>(std::calloc(pixels, sizeof(uint32_t))));
    if (!win.framebuffer) return close_window(), -5;
    canvas.pixels = win.framebuffer.get();

    input.reset();
    ui = UiState{};
    clear_clip(canvas);
    SDL_GetWindowSize(win.window.get(), &win.window_width, &win.window_height);

    timing.counter_frequency = SDL_GetPerformanceFrequency();
    if (timing.counter_frequency == 0) timing.counter_frequency = 1;
    uint64_t now = SDL_GetPerformanceCounter();
    timing.frame_deadline = now;
    timing.fps_frame_count = timing.delta_time = timing.fps = 0.0;

    refresh_input();
    if (session) now = session->opened(input, win, width, height, timing.counter_frequency, now);
    timing.start_counter = timing.last_frame_counter = timing.fps_window_start = now;
    SDL_ShowCursor(win.cursor_visible ? SDL_ENABLE : SDL_DISABLE);
    apply_title();
    return 0;
}

// Releases the texture, renderer, window and framebuffer (in that order) and
// zeroes the sizes and the clip rectangle. Flags, title and stores are kept.
void Engine::close_window() {
    win.texture.reset();
    win.renderer.reset();
    win.window.reset();
    win.framebuffer.reset();
    canvas = Canvas{};
    win.resizable = false;
    win.window_width = win.window_height = 0;
    win.present_rect = Rect{};
}

// Sets the window title to "<title> (FPS: <fps>)", cut to 511 bytes. The
// cut never splits a character: the window system rejects a title that is
// not valid UTF-8 and would keep showing the old one.
void Engine::refresh_title() {
    if (!win.window) return;
    char text[512];
    const int n = std::snprintf(text, sizeof text, "%s (FPS: %.1f)", win.title.c_str(), timing.fps);
    text[sizeof text - 1] = 0;
    if (n >= static_cast<int>(sizeof text)) text[utf8_whole_length(text, sizeof text - 1)] = 0;
    SDL_SetWindowTitle(win.window.get(), text);
}

// Shows the title in the window, with the FPS suffix when that is on.
void Engine::apply_title() {
    if (!win.window) return;
    if (win.show_fps_flag) refresh_title();
    else SDL_SetWindowTitle(win.window.get(), window_system_text(win.title).c_str());
}

// Teardown, in a fixed order: music, audio device, voices and sounds, cursor,
// fonts, sprites and tilemaps, window and the scaled-text tables, then the
// SDL libraries this engine started. SDL_Quit is never called: other SDL
// users keep their subsystems.
void Engine::shutdown() {
    music.halt();
    audio.close_device();  // the mixer callback no longer runs after this
    audio.release_sounds();
    if (win.video_initialized || SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_ENABLE);
    fonts.close_all();
    sprites.release_all();
    tilemaps.release_all();
    close_window();
    text_scratch.release();
    release_image_library(win.image_loaded);
    fonts.quit_library();
    music.close_library();
    audio.release_subsystem();
    if (win.video_initialized) {
        sdl_release(kEngineSubsystems);
        win.video_initialized = false;
    }
}

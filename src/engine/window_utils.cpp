// Resizing and maximising the window, its title, the cursor and message boxes.
// Everything here talks to the window or to SDL's video subsystem, so each
// operation does nothing on a thread other than the window's own.
#include "engine/engine.h"
#include "engine/session.h"
#include "platform/sdl_users.h"
#include "engine/window_text.h"

namespace {
// The largest window side `win_resize` asks for, the framebuffer's own
// limit. Larger sizes are refused like sizes below one: X11 truncates them
// to 16 bits or rejects them by ending the process.
constexpr int32_t kMaxWindowSize = 16384;
}  // namespace

// Resizes the window; the framebuffer keeps its size and is scaled instead.
void Engine::win_resize(int32_t width, int32_t height) {
    if (!win.window || off_window_thread()) return;
    if (width <= 0 || height <= 0 || width > kMaxWindowSize || height > kMaxWindowSize) return;
    if (win.resizable && (SDL_GetWindowFlags(win.window.get()) & SDL_WINDOW_MAXIMIZED))
        SDL_RestoreWindow(win.window.get());
    SDL_SetWindowSize(win.window.get(), width, height);
    SDL_GetWindowSize(win.window.get(), &win.window_width, &win.window_height);
}

// Maximises or restores a resizable window; does nothing otherwise.
void Engine::set_maximized(bool maximized) {
    if (!win.window || !win.resizable || off_window_thread()) return;
    if (maximized) SDL_MaximizeWindow(win.window.get());
    else SDL_RestoreWindow(win.window.get());
    SDL_GetWindowSize(win.window.get(), &win.window_width, &win.window_height);
}

// Stores the title; without a window the next `open` shows it.
void Engine::set_title(const char* title) {
    if (off_window_thread()) return;
    win.title = title ? title : "";
    apply_title();
}

void Engine::show_fps(bool show) {
    if (off_window_thread()) return;
    win.show_fps_flag = show;
    apply_title();
}

void Engine::show_mouse(bool show) {
    if (off_window_thread()) return;
    win.cursor_visible = show;
    if (win.video_initialized || SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// A modal information box. Returns 1 (OK), or for a yes/no box 2 (Yes) or
// 3 (No, Escape, closed, or failed). Works before `open` and leaves the SDL
// subsystems and the cursor as it found them. Off the window's thread no box
// is shown and the result is that of a box that could not be shown.
int32_t Engine::show_message(const char* text_arg, const char* title_arg, int32_t buttons) {
    if (off_window_thread()) return buttons == 1 ? 3 : 1;
    // A replay answers as the recorded player did, without showing a box.
    if (session && session->replaying()) {
        const int32_t answer = session->recorded_answer();
        return answer > 0 ? answer : buttons == 1 ? 3 : 1;
    }
    const std::string text = window_system_text(text_arg ? text_arg : "");
    const std::string title = window_system_text(
        title_arg && *title_arg ? title_arg : win.title.empty() ? "Zandrel" : win.title);

    // Video is held for the box (the count only grows when it already runs).
    const bool held_video = sdl_acquire(SDL_INIT_VIDEO);
    const bool reshow_cursor = !win.cursor_visible && SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (reshow_cursor) SDL_ShowCursor(SDL_ENABLE);

    int32_t result = 1;
    if (buttons == 1) {
        const SDL_MessageBoxButtonData choices[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 2, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 3, "No"},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, win.window.get(), title.c_str(), text.c_str(), 2,
                                      choices, nullptr};
        int chosen = -1;
        result = (SDL_ShowMessageBox(&box, &chosen) == 0 && (chosen == 2 || chosen == 3)) ? chosen : 3;
    } else {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), win.window.get());
    }

    if (reshow_cursor) SDL_ShowCursor(SDL_DISABLE);
    if (held_video) sdl_release(SDL_INIT_VIDEO);
    if (session) session->message_answered(result);
    return result;
}

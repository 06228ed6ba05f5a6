// Process-wide counts of the users of SDL's subsystems and of the companion
// libraries (SDL2_image, SDL2_ttf, SDL2_mixer), shared by every engine.
//
// SDL counts the users of each subsystem itself, but in 8 bits: the 257th
// SDL_Init of a subsystem wraps its count to zero and restarts it, which
// destroys every window, device and texture the other users hold. So no
// part of this library calls SDL_Init, SDL_InitSubSystem or
// SDL_QuitSubSystem (nor a companion library's own start and stop) directly.
// Each use goes through here instead: the first user starts the subsystem,
// later users only add to the count, the last release stops it, and SDL
// itself never sees more than one reference from this library.
//
//   if (!sdl_acquire(SDL_INIT_AUDIO)) return -1;   // on first use
//   ...
//   sdl_release(SDL_INIT_AUDIO);                   // in the teardown
//
// A companion library with its own start and stop is shared the same way
// through a SharedLibrary declared where the library is used:
//
//   static SharedLibrary ttf_library([] { return TTF_Init() == 0; }, [] { TTF_Quit(); });
//   if (!ttf_library.acquire()) return false;      // once per engine
//   ttf_library.release();                          // in that engine's teardown
//
// Every acquire that returned true is matched by exactly one release. The
// counts are guarded by one process-wide lock, so engines on different
// threads may start and stop their parts at any time; a start or stop
// function may itself acquire or release (the lock is recursive).
#pragma once

#include <SDL.h>

#include <cstdint>

// Starts each subsystem in `flags` (SDL_INIT_TIMER, SDL_INIT_AUDIO,
// SDL_INIT_VIDEO, ...) for one more user. Returns false, holding nothing of
// `flags`, when one of them cannot be started.
bool sdl_acquire(Uint32 flags);

// Gives back one use of each subsystem in `flags`; the last user's release
// quits the subsystem. Releasing a subsystem that has no user does nothing.
void sdl_release(Uint32 flags);

// The number of users this library holds for one subsystem flag.
int64_t sdl_users(Uint32 flag);

// A library started and stopped as a whole, counted across all engines.
class SharedLibrary {
public:
    using Start = bool (*)();
    using Stop = void (*)();
    constexpr SharedLibrary(Start start, Stop stop) : start_(start), stop_(stop) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Starts the library for its first user; false (nothing held) when that fails.
    bool acquire();
    // The last user's release stops the library.
    void release();
    int64_t users() const;

private:
    Start start_;
    Stop stop_;
    int64_t users_ = 0;
};

// Frame pacing and the clock.
#include "engine/engine.h"
#include "engine/session.h"

// Waits for the end of the current frame slot at `fps` frames per second
// (below 1 means 60): sleeps while more than 1.5 ms remain, yields while more
// than 0.3 ms remain, then spins. Slots follow on from the planned deadline so
// the cadence does not drift; an overrun restarts the cadence from now.
// A replay runs unpaced, or paced at its speed times `fps` on the real clock.
void Engine::wait_frame(int32_t fps) {
    if (timing.counter_frequency == 0) return;
    double freq = static_cast<double>(timing.counter_frequency);
    double target = fps >= 1 ? static_cast<double>(fps) : 60.0;
    if (session && session->replaying()) {
        if (session->speed() <= 0.0) return;
        freq = static_cast<double>(SDL_GetPerformanceFrequency());
        target *= session->speed();
    }
    uint64_t ticks = static_cast<uint64_t>(freq / target);
    if (ticks == 0) ticks = 1;
    if (timing.frame_deadline == 0) timing.frame_deadline = SDL_GetPerformanceCounter();
    const uint64_t deadline = timing.frame_deadline + ticks;

    uint64_t now = SDL_GetPerformanceCounter();
    if (now >= deadline) {
        timing.frame_deadline = now;
        return;
    }
    while (now < deadline) {
        const double remaining_ms = static_cast<double>(deadline - now) * 1000.0 / freq;
        if (remaining_ms > 1.5) SDL_Delay(1);
        else if (remaining_ms > 0.3) SDL_Delay(0);
        now = SDL_GetPerformanceCounter();
    }
    timing.frame_deadline = deadline;
}

// Seconds since the last successful `open`; 0.0 before one.
double Engine::get_time() const {
    if (timing.counter_frequency == 0 || timing.start_counter == 0) return 0.0;
    uint64_t now = SDL_GetPerformanceCounter();
    if (session) now = session->clock(now);
    return static_cast<double>(now - timing.start_counter) /
           static_cast<double>(timing.counter_frequency);
}

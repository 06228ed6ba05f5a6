// What recording a session adds to each `update`, measured on the engine's
// own session code (plain C++, no Python, no window): the per-frame hook and
// one `get_time` reading, with the mouse moving every frame and a key going
// down or up every tenth, written to a real file. The figure is processor
// time (user and system, `std::clock`), so a busy shared machine that
// takes the processor away between frames does not inflate it.
//
//   make bench-session          or
//   g++ -O2 -std=c++17 -Isrc benchmarks/session_bench.cpp src/engine/session.cpp $(sdl2-config --cflags --libs)
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/engine.h"
#include "engine/session.h"

int main() {
    const char* path = "/tmp/holmvane-session-bench.hvrec";
    SessionRequest request;
    request.mode = SessionMode::record;
    request.path = path;
    set_session_request(request);
    std::string notice;
    std::unique_ptr<Session> session = Session::claim(notice);
    if (!session) return std::puts(notice.c_str()), 1;

    Input input;
    WindowState win;
    win.window_width = 640;
    win.window_height = 480;
    uint64_t frequency = 1000000000, clock = 1000;
    session->opened(input, win, 320, 240, frequency, clock);

    constexpr int kFrames = 2000000;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const std::clock_t start = std::clock();
        for (int n = 0; n < kFrames; ++n) {
            input.mouse_x = n % 320;
            input.mouse_y = n / 320 % 240;
            if (n % 10 == 0) input.keys_down[65 + n / 10 % 26] ^= 1;
            clock += 16666667;
            session->clock(clock - 5000);
            session->frame(input, win, clock);
        }
        const double took = static_cast<double>(std::clock() - start) * 1e6 / CLOCKS_PER_SEC;
        best = std::min(best, took / kFrames);
    }
    session.reset();
    std::FILE* f = std::fopen(path, "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    std::remove(path);
    std::printf("recording: %.3f us of processor time per frame (best of 5 x %d frames; %.1f bytes per frame)\n", best, kFrames,
                static_cast<double>(size) / (5.0 * kFrames));
    return 0;
}

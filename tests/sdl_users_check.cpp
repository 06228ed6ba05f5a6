// Checks the process-wide use counts of src/platform/sdl_users.h on their own,
// built against SDL by tests/test_engine.py. Prints "ok" or the first check
// that failed (and exits 1).
#include "platform/sdl_users.h"

#include <cstdio>
#include <cstdlib>

namespace {

int starts = 0, stops = 0;
bool start_works = true;

#define CHECK(cond)                                          \
    do {                                                     \
        if (!(cond)) {                                       \
            std::printf("failed: %s (line %d)\n", #cond, __LINE__); \
            std::exit(1);                                    \
        }                                                    \
    } while (0)

SharedLibrary library([] { return ++starts, start_works; }, [] { ++stops; });

}  // namespace

int main(int argc, char** argv) {
    // A companion library: started by its first user, stopped after its last.
    for (int i = 0; i < 300; ++i) CHECK(library.acquire());
    CHECK(starts == 1 && library.users() == 300);
    for (int i = 0; i < 299; ++i) library.release();
    CHECK(stops == 0 && library.users() == 1);
    library.release();
    library.release();  // one release too many does nothing
    CHECK(stops == 1 && library.users() == 0);
    start_works = false;
    CHECK(!library.acquire() && library.users() == 0 && stops == 1);

    const Uint32 both = SDL_INIT_TIMER | SDL_INIT_VIDEO;
    if (argc > 1) {
        // Video cannot start: nothing stays held, not even the timer.
        CHECK(!sdl_acquire(both));
        CHECK(sdl_users(SDL_INIT_TIMER) == 0 && sdl_users(SDL_INIT_VIDEO) == 0 && SDL_WasInit(SDL_INIT_TIMER) == 0);
        std::printf("ok\n");
        return 0;
    }
    // SDL's own count is 8 bits wide: 300 users must reach it as one.
    for (int i = 0; i < 300; ++i) CHECK(sdl_acquire(both));
    CHECK(sdl_users(SDL_INIT_VIDEO) == 300 && SDL_WasInit(both) == both);
    for (int i = 0; i < 299; ++i) sdl_release(both);
    CHECK(SDL_WasInit(both) == both && sdl_users(SDL_INIT_TIMER) == 1);
    sdl_release(both);
    CHECK(SDL_WasInit(both) == 0 && sdl_users(SDL_INIT_VIDEO) == 0);
    sdl_release(SDL_INIT_VIDEO);  // without a user: nothing
    CHECK(sdl_acquire(SDL_INIT_VIDEO) && SDL_WasInit(SDL_INIT_VIDEO) != 0);
    sdl_release(SDL_INIT_VIDEO);
    CHECK(SDL_WasInit(SDL_INIT_VIDEO) == 0);
    std::printf("ok\n");
    return 0;
}

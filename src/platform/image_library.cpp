// The one use count of SDL2_image (see image_library.h).
#include "platform/image_library.h"

#include <SDL_image.h>

#include "platform/sdl_users.h"

namespace {

// SDL2_image is one per process: it loads its codecs on first use and
// IMG_Quit unloads them for everybody, so it runs after the last engine
// that used it is gone.
SharedLibrary image_library([] { return true; }, [] { IMG_Quit(); });

}  // namespace

bool hold_image_library(bool& held) {
    if (!held) held = image_library.acquire();
    return held;
}

void release_image_library(bool& held) {
    if (!held) return;
    image_library.release();
    held = false;
}

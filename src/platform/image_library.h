// SDL2_image, shared by every engine of the process: sprite loading and PNG
// screenshots take one use of it per engine, the engine's teardown gives it
// back, and the last release unloads its decoders and encoders (IMG_Quit).
#pragma once

// Takes this engine's use of the image library unless `held` says it has one
// already; sets `held` when it does. False when the library cannot start.
bool hold_image_library(bool& held);

// Gives back this engine's use (teardown); nothing when `held` is false.
void release_image_library(bool& held);

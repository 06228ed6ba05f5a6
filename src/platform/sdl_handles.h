// Owning handles for SDL objects: each destroys its object when reset or
// destroyed, so no path through open, reopen or teardown can leak one.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

struct SdlWindowDeleter { void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); } };
struct SdlRendererDeleter { void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); } };
struct SdlTextureDeleter { void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); } };
struct FreeDeleter { void operator()(void* p) const { std::free(p); } };

using WindowHandle = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using PixelBuffer = std::unique_ptr<uint32_t[], FreeDeleter>;

// sprite_sdl.h - the two surface calls of the sprite layer whose SDL differs
// between a desktop build and a web page build.
//
// Private to sprite/. On the desktop both forward to SDL 1.2 as they are. In
// the web build (Emscripten, __EMSCRIPTEN__ defined) SDL has no
// SDL_DisplayFormat and its SDL_PixelFormat has no colorkey field: there the
// shim converts to the video surface's format itself and reads the key the
// way that SDL keeps it, which is not at all (its SDL_SetColorKey does
// nothing).
//
// Usage:
//     SDL_Surface* sheet = sprite_sdl::toDisplayFormat(loaded);  // caller owns it
//     Uint32 key = sprite_sdl::colourKeyOf(sheet);
//
// Limits: toDisplayFormat needs the video mode to be set, as SDL_DisplayFormat does.
#ifndef MAZE_SPRITE_SDL_H
#define MAZE_SPRITE_SDL_H

#include "SDL.h"

namespace sprite_sdl {

// A new surface with the pixels of `surface` in the display's format, owned by
// the caller; null when there is no video surface or the conversion fails
// (the reason in SDL_GetError()). `surface` is unchanged and stays the caller's.
inline SDL_Surface* toDisplayFormat(SDL_Surface* surface)
{
#ifdef __EMSCRIPTEN__
    SDL_Surface* result = nullptr;
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen != nullptr) {
        result = SDL_ConvertSurface(surface, screen->format, 0);
    } else {
        SDL_SetError("no video mode has been set");
    }
    return result;
#else
    return SDL_DisplayFormat(surface);
#endif
}

// The colour key SDL holds for `surface`, whether or not keying is on. In the
// web build SDL holds none and the result is 0.
inline Uint32 colourKeyOf(const SDL_Surface* surface)
{
#ifdef __EMSCRIPTEN__
    (void)surface;
    return 0;
#else
    return surface->format->colorkey;
#endif
}

}  // namespace sprite_sdl

#endif  // MAZE_SPRITE_SDL_H

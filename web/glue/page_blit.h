// page_blit.h - the web build's drawing onto the display surface: the
// program's blits onto the screen are copied in wasm memory, into a copy of
// the screen, and put on the page's canvas in one go when the program
// updates the screen, instead of one canvas drawImage a blit.
//
// Usage (through page_hooks.h, which maps the program's SDL calls here):
//     SDL_BlitSurface(tile, &from, screen, &to);   // pageBlitSurface
//     SDL_UpdateRect(screen, 0, 0, 0, 0);         // pageUpdateRect: one putImageData
//
// The picture is exactly the one Emscripten's SDL port paints: an opaque,
// 32-bit sheet onto the screen is copied pixel for pixel, clipped as the
// canvas clips a drawImage; anything else (a colour key, a per-surface
// alpha, a sheet with translucent pixels, a palette, a clip rectangle, a
// target other than the screen) goes to the port's own call, with the copy
// put on the canvas before and read back after.
//
// Limits: the web build only; a sheet's pixels are read once and kept until
// the program frees, unlocks, recolours or blits onto it. A copy onto a
// cell of the screen's tile grid that already holds the same pixels is
// skipped; what the port says of a surface is asked once a picture.

#ifndef PAGE_BLIT_H
#define PAGE_BLIT_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

// SDL_BlitSurface as Emscripten's port does it: returns 0 from the fast
// path, otherwise what the port's blit returns.
int pageBlitSurface(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect);

// SDL_UpdateRect and SDL_Flip: the screen's copy, when it is ahead of the
// canvas, goes onto it (the whole screen, as the port's unlock does).
void pageUpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
int pageFlip(SDL_Surface* surface);

// The calls that read or change a surface's canvas outside the fast path:
// each puts the screen's copy on the canvas first and forgets what it may
// have made stale, then calls the port's own function.
int pageLockSurface(SDL_Surface* surface);
void pageUnlockSurface(SDL_Surface* surface);
void pageFreeSurface(SDL_Surface* surface);
int pageSetColorKey(SDL_Surface* surface, int flag, Uint32 key);
int pageSetColors(SDL_Surface* surface, SDL_Color* colors, int first, int count);
int pageFillRect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour);
int pageSetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha);
SDL_bool pageSetClipRect(SDL_Surface* surface, const SDL_Rect* rect);
SDL_Surface* pageConvertSurface(SDL_Surface* surface, SDL_PixelFormat* format, Uint32 flags);
SDL_Surface* pageDisplayFormat(SDL_Surface* surface);
SDL_Surface* pageSetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags);

// Puts the screen's copy on the canvas if it is ahead of it.
void pageBlitFlush(void);

// With `on` nonzero, a screen update puts the copy on the canvas at the next
// animation frame instead of at once, so that a walk drawing faster than
// the screen refreshes pays for one put a frame; 0 puts what is pending now
// and updates at once again (the default). The page calls pageBlitFlush
// itself before it waits, so a held picture is always on the canvas.
void pageBlitDeferUpdates(int on);

// Before a surface's canvas is changed by other means than these calls
// (the page's script, a test): its picture is put on the canvas and the
// copies of it are read again at their next use.
void pageBlitCanvasChanged(SDL_Surface* surface);

#ifdef __cplusplus
}
#endif

#endif  // PAGE_BLIT_H

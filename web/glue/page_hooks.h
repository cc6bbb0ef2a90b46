// page_hooks.h - forced into the web build's compiles of the program's own
// sources (em++ -include): the program's pauses go to the page.
//
// Every SDL_Delay in the program becomes pagePause, which hands the pause to
// the page's controller: the controller scales it by the chosen speed, holds
// it while the walk is paused and releases it one step at a time. The
// desktop build never sees this header, so its pauses stay SDL's own.
//
// Their drawing goes to page_blit.h: blits onto the screen are copied in
// memory and the screen's update puts the picture on the canvas at once;
// the calls that read or change a canvas otherwise keep the copy in step.
//
// Limits: the web build only; the first pause a run makes is taken as the
// start pause, every later one as a step's pause.

#ifndef PAGE_HOOKS_H
#define PAGE_HOOKS_H

#include "SDL.h"
#include "page_blit.h"

#ifdef __cplusplus
extern "C" {
#endif

// Waits as the page's controller says for a pause of `milliseconds` of the
// program's own time; returns when the program may go on.
void pagePause(Uint32 milliseconds);

#ifdef __cplusplus
}
#endif

#define SDL_Delay pagePause

#undef SDL_BlitSurface
#define SDL_BlitSurface pageBlitSurface
#define SDL_UpdateRect pageUpdateRect
#define SDL_Flip pageFlip
#define SDL_LockSurface pageLockSurface
#define SDL_UnlockSurface pageUnlockSurface
#define SDL_FreeSurface pageFreeSurface
#define SDL_SetColorKey pageSetColorKey
#define SDL_SetColors pageSetColors
#define SDL_SetAlpha pageSetAlpha
#define SDL_SetClipRect pageSetClipRect
#define SDL_FillRect pageFillRect
#define SDL_ConvertSurface pageConvertSurface
#define SDL_DisplayFormat pageDisplayFormat
#define SDL_SetVideoMode pageSetVideoMode

#endif  // PAGE_HOOKS_H

// video.h - brings up SDL and the program's display surface.
//
// Usage:
//     initVideo();
//     if (gScreen == nullptr) { /* report SDL_GetError() and stop */ }
//     ... draw on gScreen, SDL_UpdateRect(gScreen, 0, 0, 0, 0) ...
//
// Limits: one display surface per process, 600 by 600 pixels, 32 bits per
// pixel, windowed, no caption. Call initVideo() once, from the main thread.

#ifndef VIDEO_H
#define VIDEO_H

#include "SDL.h"

// The display surface returned by SDL_SetVideoMode. Null until initVideo()
// succeeds in setting the mode; belongs to SDL (released by SDL_Quit), so
// never free it.
extern SDL_Surface* gScreen;

// Starts every SDL subsystem without SDL's fatal-signal handlers, on SDL's
// silent "dummy" audio driver unless SDL_AUDIODRIVER names another (the
// environment variable is set to "dummy" when it is unset or empty), registers
// SDL_Quit with atexit when that start succeeds, opens the 600x600x32
// display surface into gScreen and hides the mouse cursor.
// SIGINT and SIGTERM keep their default action (ending the process), since
// the program reads no events and would otherwise ignore Ctrl-C and kill.
// Failure: a failed SDL_Init is silent and the video mode is tried anyway;
// a failed video mode leaves gScreen null and the cursor visible, with the
// reason in SDL_GetError(). Nothing is printed here.
void initVideo();

#endif  // VIDEO_H

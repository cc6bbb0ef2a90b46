// video.cpp - SDL start-up and the display surface.

#include "video.h"

#include <csignal>
#include <cstdlib>

SDL_Surface* gScreen = nullptr;

namespace {

const int SCREEN_WIDTH = 600;
const int SCREEN_HEIGHT = 600;
const int SCREEN_BPP = 32;

// SDL's event layer turns SIGINT and SIGTERM into quit events; nobody reads
// those here, so the signals would be swallowed. Give them their usual effect.
void restoreDefaultSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

// SDL_INIT_EVERYTHING starts the audio subsystem too, and on a machine without
// sound the system's default driver writes its complaints to the standard
// error stream, which carries the walk's trace. The program plays no sound, so
// unless the user names a driver, SDL gets the silent one. An empty name
// counts as none, as SDL itself takes it.
void chooseSilentAudioByDefault()
{
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if (chosen == nullptr || chosen[0] == '\0') {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
}

}  // namespace

void initVideo()
{
    chooseSilentAudioByDefault();
    if (SDL_Init(SDL_INIT_EVERYTHING | SDL_INIT_NOPARACHUTE) >= 0) {
        std::atexit(SDL_Quit);
    }
    restoreDefaultSignals();

    gScreen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, SDL_HWSURFACE | SDL_HWACCEL | SDL_DOUBLEBUF);
    // When SDL_Init failed, SDL_SetVideoMode starts the video subsystem on
    // its own, and with it the same signal handlers.
    restoreDefaultSignals();

    if (gScreen != nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

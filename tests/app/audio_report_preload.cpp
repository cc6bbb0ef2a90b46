// audio_report_preload.cpp - a library the audio tests preload into the maze
// program (LD_PRELOAD) to see which audio driver SDL really started.
//
// Usage: LD_PRELOAD=libaudio_report_preload.so MAZE_AUDIO_REPORT=file ./maze
// After the program's SDL_Init has run, `file` holds the name of the audio
// driver SDL started ("dummy", "disk", "alsa", ...) or "(none)".
//
// Limits: sees only an SDL_Init that the program calls through the dynamic
// linker; SDL's own symbols are looked up at run time, so this library links
// no SDL of its own and works with either SDL 1.2.

#include "SDL.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

using InitFunction = int (*)(Uint32);
using DriverNameFunction = char* (*)(char*, int);

void reportAudioDriver(const char* path)
{
    char name[64] = "(none)";
    auto driverName = reinterpret_cast<DriverNameFunction>(dlsym(RTLD_DEFAULT, "SDL_AudioDriverName"));
    if (driverName == nullptr || driverName(name, sizeof name) == nullptr) std::snprintf(name, sizeof name, "(none)");
    std::FILE* report = std::fopen(path, "w");
    if (report != nullptr) {
        std::fputs(name, report);
        std::fclose(report);
    }
}

}  // namespace

extern "C" int SDL_Init(Uint32 flags)
{
    auto realInit = reinterpret_cast<InitFunction>(dlsym(RTLD_NEXT, "SDL_Init"));
    const int result = realInit != nullptr ? realInit(flags) : -1;
    const char* path = std::getenv("MAZE_AUDIO_REPORT");
    if (path != nullptr) reportAudioDriver(path);
    return result;
}

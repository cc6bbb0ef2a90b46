// demo_save.h - the sprite example's picture written to a file, in the format its name asks for.
//
// Usage:
//     if (pictureFormatOf(path) == DEMO_PICTURE_UNKNOWN) { refuse the option; }
//     std::string why;
//     if (!savePicture(screen, path, &why)) report(why);
//
// A name ending in ".png" (any case) is written as PNG through libpng, one ending in ".bmp" as BMP
// through SDL. The picture goes to a new temporary file beside the named one, which is renamed over it
// once it is whole: a failed save leaves no half-written file and an existing one untouched.
//
// Limits: 8-bit RGB, no alpha; the surface's own pixel format is read through SDL_GetRGB, so any depth
// SDL offers is fine. The temporary file takes the umask's permissions like a file opened for writing.

#ifndef DEMO_SAVE_H
#define DEMO_SAVE_H

#include <string>

#include "SDL.h"

enum DemoPictureFormat { DEMO_PICTURE_UNKNOWN = 0, DEMO_PICTURE_BMP, DEMO_PICTURE_PNG };

// The format the file name asks for, by its extension.
DemoPictureFormat pictureFormatOf(const char* path);

// Writes the surface to path in its format. False, with *why (the cause, without the name), when the
// name asks for no known format or the file cannot be written.
bool savePicture(SDL_Surface* surface, const char* path, std::string* why);

#endif  // DEMO_SAVE_H

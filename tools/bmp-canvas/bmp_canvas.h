// bmp_canvas.h - the drawing surface and BMP saving shared by the build's picture tools.
//
// Usage:
//     int ok = saveDrawing("make_tiles", folder, "Wall.bmp", 20, 20, [](SDL_Surface* s) {
//         fillBox(s, 0, 0, 20, 20, Rgb{0x4E, 0x57, 0x6A});   // locked for the drawing
//     });
//
// A canvas is a 32-bit software surface; pixels are written by colour and clipped to the canvas.
//
// Limits: header only, for the tools' own use; pixel writes expect the canvas to be locked when
// SDL_MUSTLOCK asks for it, as saveDrawing does around its drawing.
#ifndef BMP_CANVAS_H
#define BMP_CANVAS_H

#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <string>

struct Rgb {
    Uint8 r, g, b;
};

inline SDL_Surface* createCanvas(int width, int height)
{
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

// Writes one pixel; outside the canvas nothing happens.
inline void putPixel(SDL_Surface* s, int x, int y, Rgb c)
{
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGB(s->format, c.r, c.g, c.b);
    }
}

inline void fillBox(SDL_Surface* s, int x, int y, int w, int h, Rgb c)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) putPixel(s, i, j, c);
}

// Draws with draw(canvas) on a fresh width x height canvas and saves it as folder/name. 1 when the file
// was written; else 0, after one line on stderr that starts with the tool's name and ends with the
// SDL error.
template <typename Draw>
int saveDrawing(const char* tool, const std::string& folder, const char* name, int width, int height, Draw draw)
{
    const std::string path = folder + "/" + name;
    int ok = 0;
    SDL_Surface* canvas = createCanvas(width, height);
    if (canvas == nullptr) {
        std::fprintf(stderr, "%s: cannot create a surface for %s: %s\n", tool, name, SDL_GetError());
    } else if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) < 0) {
        std::fprintf(stderr, "%s: cannot lock the surface for %s: %s\n", tool, name, SDL_GetError());
        SDL_FreeSurface(canvas);
    } else {
        draw(canvas);
        if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
        if (SDL_SaveBMP(canvas, path.c_str()) == 0)
            ok = 1;
        else
            std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), SDL_GetError());
        SDL_FreeSurface(canvas);
    }
    return ok;
}

#endif  // BMP_CANVAS_H

// rgb_image.cpp - BMP and PPM reading, block comparison.

#include "rgb_image.h"

#include "SDL.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Loads BMP and PPM pictures into tightly packed RGB bytes and compares blocks of them. Both
// loaders leave the same layout, so the comparisons need not know the source format. Each
// comparison checks its blocks here first, because the pixel accessor tests no bounds. A block
// that reaches outside gives false from sameBlock but 0.0 from the two luma functions, so a zero
// distance alone does not prove a match.
bool blockInside(const RgbImage& image, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= image.width && y + h <= image.height;
}

// The weights add up to 1, so the result stays within 0..255; pure green (0, 255, 0) gives about
// 149.7.
double luma(const unsigned char* p)
{
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// Reads one header number of a PPM, skipping white space and comments.
bool readPpmNumber(std::istream& in, int* value)
{
    int c = in.peek();
    // At the end of the file peek() gives EOF, which is neither '#' nor white space, so the loop
    // stops and the extraction below fails.
    while (c == '#' || std::isspace(c)) {
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else {
            in.get();
        }
        c = in.peek();
    }
    in >> *value;
    return !in.fail();
}

// Copies a 32-bit surface of known layout into the image; the caller holds the lock.
void copyPixels(SDL_Surface* canvas, RgbImage* image)
{
    image->width = canvas->w;
    image->height = canvas->h;
    image->rgb.assign(static_cast<size_t>(canvas->w) * canvas->h * 3, 0);
    for (int y = 0; y < canvas->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so the row offset is added
        // to a byte pointer before the cast to pixels.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(canvas->pixels) +
                                                            static_cast<long>(y) * canvas->pitch);
        for (int x = 0; x < canvas->w; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(row[x], canvas->format, &r, &g, &b);
            // With a width of 20, pixel (3, 2) starts at byte (2 * 20 + 3) * 3 = 129.
            unsigned char* out = &image->rgb[(static_cast<size_t>(y) * canvas->w + x) * 3];
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }
}

}  // namespace

bool loadBmp(const std::string& path, RgbImage* image, std::string* error)
{
    bool ok = false;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    SDL_Surface* canvas = nullptr;
    if (loaded != nullptr) {
        // Blitting onto a 32-bit surface converts whatever depth the file has, which lets
        // copyPixels read each pixel as one Uint32.
        canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    }
    if (canvas != nullptr && SDL_BlitSurface(loaded, nullptr, canvas, nullptr) == 0) {
        if (!SDL_MUSTLOCK(canvas) || SDL_LockSurface(canvas) == 0) {
            copyPixels(canvas, image);
            if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
            ok = true;
        }
    }
    // The error is fetched before the surfaces are freed, so it still belongs to the step that
    // failed.
    if (!ok && error != nullptr) *error = SDL_GetError();
    if (canvas != nullptr) SDL_FreeSurface(canvas);
    if (loaded != nullptr) SDL_FreeSurface(loaded);
    return ok;
}

bool loadPpm(const std::string& path, RgbImage* image)
{
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {0, 0};
    in.read(magic, 2);
    int width = 0;
    int height = 0;
    int maxValue = 0;
    bool ok = in.good() && magic[0] == 'P' && magic[1] == '6' && readPpmNumber(in, &width) &&
              readPpmNumber(in, &height) && readPpmNumber(in, &maxValue) && width > 0 && height > 0 && maxValue == 255;
    if (ok) {
        // Exactly one byte is skipped: the first pixel byte may itself have the value of a space
        // or a line feed.
        in.get();  // the single white-space byte that ends the header
        image->width = width;
        image->height = height;
        image->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
        in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
        // A file with too few pixel bytes fails here, although the image has already been resized
        // and partly filled.
        ok = static_cast<size_t>(in.gcount()) == image->rgb.size();
    }
    return ok;
}

bool sameBlock(const RgbImage& a, int ax, int ay, const RgbImage& b, int bx, int by, int w, int h)
{
    // A block of zero height inside both images counts as equal, since no row is compared.
    bool same = blockInside(a, ax, ay, w, h) && blockInside(b, bx, by, w, h);
    for (int y = 0; same && y < h; ++y)
        same = std::memcmp(a.at(ax, ay + y), b.at(bx, by + y), static_cast<size_t>(w) * 3) == 0;
    return same;
}

double meanLuma(const RgbImage& image, int x, int y, int w, int h)
{
    double sum = 0.0;
    // An empty block is kept out of the division and yields 0.0.
    if (blockInside(image, x, y, w, h) && w > 0 && h > 0) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) sum += luma(image.at(x + i, y + j));
        sum /= static_cast<double>(w) * h;
    }
    return sum;
}

double lumaDistance(const RgbImage& a, int ax, int ay, const RgbImage& b, int bx, int by, int w, int h)
{
    double sum = 0.0;
    if (blockInside(a, ax, ay, w, h) && blockInside(b, bx, by, w, h) && w > 0 && h > 0) {
        // Absolute values are summed so that differences cannot cancel: +10 and -10 average to 10,
        // not 0.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) sum += std::fabs(luma(a.at(ax + i, ay + j)) - luma(b.at(bx + i, by + j)));
        sum /= static_cast<double>(w) * h;
    }
    return sum;
}

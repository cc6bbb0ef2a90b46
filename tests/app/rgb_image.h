// rgb_image.h - pictures as plain 8-bit RGB arrays, for comparing tiles with screenshots.
//
// Usage:
//     RgbImage tile, shot;
//     ASSERT_TRUE(loadBmp("Wall.bmp", &tile));        // any format SDL_LoadBMP reads
//     ASSERT_TRUE(loadPpm("shot.ppm", &shot));        // binary P6, maxval 255
//     bool same = sameBlock(shot, 40, 0, tile, 0, 0, 20, 20);
//
// Limits: loadPpm reads binary P6 files with a maximum value of 255 only;
// comments in the header are allowed. Blocks that do not lie wholly inside
// both images never compare equal.

#ifndef RGB_IMAGE_H
#define RGB_IMAGE_H

#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, rows top to bottom

    // The red, green and blue bytes of pixel (x, y); the caller keeps (x, y) inside.
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Loads a BMP through SDL (no video mode needed). False, with the SDL error
// in *error when given, if SDL cannot read it.
bool loadBmp(const std::string& path, RgbImage* image, std::string* error = nullptr);

// Loads a binary PPM (P6, maxval 255). False if the file is missing or malformed.
bool loadPpm(const std::string& path, RgbImage* image);

// True when the w by h block of a at (ax, ay) equals the block of b at (bx, by), pixel for pixel.
bool sameBlock(const RgbImage& a, int ax, int ay, const RgbImage& b, int bx, int by, int w, int h);

// The mean of the Rec. 601 luma (0..255) of each pixel of the block.
double meanLuma(const RgbImage& image, int x, int y, int w, int h);

// The mean absolute difference of luma, pixel by pixel, between two w by h blocks.
double lumaDistance(const RgbImage& a, int ax, int ay, const RgbImage& b, int bx, int by, int w, int h);

#endif  // RGB_IMAGE_H

// png_reading.h - a PNG file read back with libpng as palette indices, for
// the picture target to check what maze-check's picture writer made.
//
//     PngPicture picture;
//     if (!readPalettePng("walk.png", &picture)) fuzzFail(picture.why.c_str());
//     picture.palette[picture.rows[y][x]]   // the colour of pixel (x, y)
//
// Limits: 8-bit palette pictures only, not interlaced (what the writer
// makes); anything else is refused with a reason. libpng's limits on the
// width and height are raised to the largest a PNG allows, so a long thin
// picture is read as written. Memory is the whole picture, a byte a pixel.
// Compiled without coverage instrumentation.
#ifndef PNG_READING_H
#define PNG_READING_H

#include <array>
#include <string>
#include <vector>

struct PngPicture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::array<unsigned char, 3>> palette;  // red, green, blue
    std::vector<std::vector<unsigned char>> rows;       // height rows of width indices
    std::string why;                                    // when reading failed
};

// Reads `path` into *picture. False, with picture->why, when it cannot be
// opened, is not a PNG, is damaged or is not an 8-bit palette picture.
bool readPalettePng(const char* path, PngPicture* picture);

#endif  // PNG_READING_H

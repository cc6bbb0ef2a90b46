// png_reading.cpp - a palette PNG read row by row with libpng.

#include "png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Reads an 8-bit palette PNG into rows of palette indices, one libpng call after another.
// readPalettePng opens the file, creates the libpng structs and releases both in one place,
// whatever readInto returned. A libpng error reaches onReadError, which writes the message into
// the caller's picture through the error pointer and jumps back to the setjmp in readInto, so the
// read ends as false.
void onReadError(png_structp png, png_const_charp message)
{
    std::string* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = std::string("libpng: ") + message;
    // libpng requires that an error handler not return. The temporary string above is already
    // destroyed here, so the jump skips no destructor.
    png_longjmp(png, 1);
}

void onReadWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Everything after the set-up; false after a libpng error or an unexpected
// format. Owns nothing a longjmp could leak: the picture is the caller's.
bool readInto(png_structp png, png_infop info, PngPicture* picture)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Must precede png_read_info, which checks the header's size against these limits.
    png_set_user_limits(png, 0x7FFFFFFFu, 0x7FFFFFFFu);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // With one byte per index, a row is exactly width bytes; a wider format would make
    // png_read_row write past the row buffers.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        picture->why = "not an 8-bit palette picture without interlacing";
        return false;
    }
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0) {
        picture->why = "no palette";
        return false;
    }
    // Copied because colours points into memory that png_destroy_read_struct frees.
    for (int k = 0; k < count; k++) {
        picture->palette.push_back({colours[k].red, colours[k].green, colours[k].blue});
    }
    picture->width = width;
    picture->height = height;
    picture->rows.assign(height, std::vector<unsigned char>(width));
    for (png_uint_32 y = 0; y < height; y++) {
        png_read_row(png, picture->rows[y].data(), nullptr);
    }
    // Reads on to the end chunk, so damage after the last row also fails the read.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool readPalettePng(const char* path, PngPicture* picture)
{
    *picture = PngPicture();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        picture->why = std::string("cannot open ") + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &picture->why, onReadError, onReadWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool read = false;
    if (png == nullptr || info == nullptr) {
        picture->why = "libpng could not start";
    } else {
        png_init_io(png, file);
        read = readInto(png, info, picture);
    }
    png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(file);
    return read;
}

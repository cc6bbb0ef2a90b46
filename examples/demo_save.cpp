// demo_save.cpp - writing the example's picture as PNG or BMP, through a temporary file beside it.

#include "demo_save.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

bool endsWith(const char* text, const char* end)
{
    // The name must be longer than the ending: "a.png" passes by comparing from offset 1, while a
    // bare ".png" is refused.
    const size_t length = std::strlen(text);
    const size_t endLength = std::strlen(end);
    return length > endLength && strcasecmp(text + length - endLength, end) == 0;
}

// The surface's pixels as rows of 8-bit red, green and blue.
bool readRgb(SDL_Surface* surface, std::vector<unsigned char>* rgb, std::string* why)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        *why = std::string("cannot lock the picture: ") + SDL_GetError();
        return false;
    }
    const int bytes = surface->format->BytesPerPixel;
    // Three bytes per pixel with no padding between rows, the layout writePng promises to libpng.
    rgb->assign((size_t)surface->w * (size_t)surface->h * 3, 0);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, which is in bytes and may exceed the width times the pixel
        // size.
        const Uint8* row = (const Uint8*)surface->pixels + (size_t)y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const Uint8* p = row + (size_t)x * bytes;
            Uint32 value = 0;
            if (bytes == 1)
                value = *p;
            else if (bytes == 2)
                value = *(const Uint16*)p;
            else if (bytes == 3)
                value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16 : p[2] | p[1] << 8 | p[0] << 16;
            else
                value = *(const Uint32*)p;
            // In a picture 640 wide, the pixel at x 2, y 1 starts at byte (640 + 2) * 3 = 1926.
            unsigned char* out = &(*rgb)[((size_t)y * surface->w + x) * 3];
            // The surface's format decodes the raw value; on a palette surface the value is an
            // index and the colour comes from the palette.
            SDL_GetRGB(value, surface->format, &out[0], &out[1], &out[2]);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// Writes to a stream that the caller opened and still has to close.
bool writePng(SDL_Surface* surface, FILE* file, std::string* why)
{
    std::vector<unsigned char> rgb;
    if (!readRgb(surface, &rgb, why)) return false;
    png_image image;
    // libpng's simplified interface expects a zeroed structure with only the version and the
    // picture's description filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)surface->w;
    image.height = (png_uint_32)surface->h;
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed tightly, as readRgb leaves them.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    // The message lives inside image, so it is copied out before the structure is released.
    if (!written) *why = std::string("libpng: ") + image.message;
    png_image_free(&image);
    return written;
}

// The folder part of path with its slash ("" for a bare name), and the name part.
void splitPath(const std::string& path, std::string* folder, std::string* name)
{
    // "out/last.png" splits into "out/" and "last.png"; keeping the slash lets savePicture join
    // the parts again without a special case for a bare name.
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DemoPictureFormat pictureFormatOf(const char* path)
{
    DemoPictureFormat format = DEMO_PICTURE_UNKNOWN;
    if (endsWith(path, ".png"))
        format = DEMO_PICTURE_PNG;
    else if (endsWith(path, ".bmp"))
        format = DEMO_PICTURE_BMP;
    return format;
}

bool savePicture(SDL_Surface* surface, const char* path, std::string* why)
{
    // Checked before any file is made, so a refused name leaves nothing on disk.
    const DemoPictureFormat format = pictureFormatOf(path);
    if (format == DEMO_PICTURE_UNKNOWN) {
        *why = "the name must end in .png or .bmp";
        return false;
    }
    std::string folder;
    std::string name;
    splitPath(path, &folder, &name);
    // "out/last.png" gives "out/.last.png.XXXXXX". The file sits in the target's own folder
    // because rename cannot move a file between file systems.
    const std::string pattern = folder + "." + name + ".XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer; the
    // later steps read the final name from it.
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *why = std::string("cannot make a temporary file beside it: ") + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it what a new file would get.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old one is put back at once. With a mask of
    // 022 the file gets 0666 & ~022 = 0644.
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    if (!ok) *why = std::string("cannot set the file's permissions: ") + std::strerror(errno);
    if (ok && format == DEMO_PICTURE_PNG) {
        // On success the stream owns fd and fclose closes it; if fdopen fails, fd is still open
        // and has to be closed here.
        FILE* file = fdopen(fd, "wb");
        ok = file != nullptr && writePng(surface, file, why);
        if (file == nullptr) {
            *why = std::string("cannot write: ") + std::strerror(errno);
            close(fd);
        } else if (std::fclose(file) != 0 && ok) {
            *why = std::string("cannot write: ") + std::strerror(errno);
            // Buffered data may reach the disk only at fclose, so a failure there must also stop
            // the rename, or an incomplete picture would replace the old one.
            ok = false;
        }
    } else {
        // SDL_SaveBMP opens the file by name, so the descriptor is no longer needed. This branch
        // also closes it when setting the permissions failed, whatever the format.
        close(fd);
        if (ok && SDL_SaveBMP(surface, temporary.data()) != 0) {
            *why = SDL_GetError();
            ok = false;
        }
    }
    if (ok && std::rename(temporary.data(), path) != 0) {
        *why = std::string("cannot put it in place: ") + std::strerror(errno);
        ok = false;
    }
    // Failures after mkstemp come through here, so the temporary file is removed; after a
    // successful rename its name no longer exists.
    if (!ok) std::remove(temporary.data());
    return ok;
}

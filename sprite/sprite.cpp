// sprite.cpp - Sprite object: construction, reset, loading, copying, destruction.
#include "sprite.h"

#include "SDL_image.h"
#include "sprite_sdl.h"

namespace {

// A failed load's reason, naming the file: "Sprite::load: cannot read "a.bmp": ...".
void setLoadError(const char* what, const char* name, const char* cause)
{
    // SDL formats the message into the buffer the cause may live in: copy it first.
    const apstring why = cause != nullptr && cause[0] != '\0' ? cause : "SDL gave no reason";
    SDL_SetError("Sprite::load: %s \"%s\": %s", what, name, why.c_str());
}

}  // namespace

// ---- Construction and destruction -----------------------------------------

Sprite::Sprite()
{
    reset();
}

Sprite::Sprite(const Sprite& source)
{
    reset();
    copyFrom(source);
}

Sprite::Sprite(Sprite&& source) noexcept
{
    takeFields(source);
    // The sheet reference and the shadow now belong here; the source forgets
    // them by taking the fields of a sprite that holds nothing.
    source.takeFields(Sprite());
}

Sprite& Sprite::operator=(Sprite&& source) noexcept
{
    if (&source != this) {
        releaseSheet();
        if (shadowImage != nullptr) {
            SDL_FreeSurface(shadowImage);
        }
        takeFields(source);
        source.takeFields(Sprite());
    }
    return *this;
}

Sprite::Sprite(const char* name, int width, int height, int count)
{
    reset();
    if (name != nullptr) {
        fileName = name;
    }
    load(name, width, height, count);
}

Sprite::~Sprite()
{
    releaseSheet();
    if (shadowImage != nullptr) {
        SDL_FreeSurface(shadowImage);
    }
}

// ---- Reset -----------------------------------------------------------------

void Sprite::reset()
{
    // ownsImage goes to 0 below; a sheet it stood for stays a held reference.
    adoptOwnedImage();
    x = 0.0;
    y = 0.0;
    reserved1 = 0.0;
    destX = 0;
    destY = 0;
    speed = 0.0;
    reserved2 = 0.0;
    reserved3 = 0.0;
    frame = 0;
    framesPerDirection = 1;
    frameCount = 0;
    reserved4 = 150;
    reserved5 = 0;
    reserved6 = 0;
    reserved7 = 0;
    heading = 0.0;
    shadowEnabled = 0;
    fileName = "";
    reservedFlag = true;
    reserved11 = 2500;
    reserved13 = 0.0;
    shadowOffsetX = 0;
    shadowOffsetY = 0;
    shadowColour = 0;
    reserved14 = 0;
    colourKey = 0;
    reserved15 = 0;
    reserved16 = 0;
    ownsImage = 0;
}

// ---- Copying ---------------------------------------------------------------

int Sprite::copyFrom(const Sprite& source)
{
    int result = 0;
    if (source.image != nullptr) {
        // The new reference is taken before the old one goes, so taking over
        // the very sheet this sprite holds (itself, or a copy of itself) never
        // lets the count reach zero in between.
        SDL_Surface* sheet = source.image;
        ++sheet->refcount;
        releaseSheet();
        image = sheet;
        heldSheet_ = sheet;
        frameWidth = source.frameWidth;
        frameHeight = source.frameHeight;
        sheetFrames = source.sheetFrames;
        imageWidth = image->w;
        imageHeight = image->h;
        heading = source.heading;
        reserved2 = source.reserved2;
        reserved3 = source.reserved3;
        speed = source.speed;
        destX = source.destX;
        destY = source.destY;
        reserved8 = source.reserved8;
        reserved9 = source.reserved9;
        moveAngle = source.moveAngle;
        reserved11 = source.reserved11;
        reserved12 = source.reserved12;
        reserved10 = source.reserved10;
        reserved6 = source.reserved6;
        reserved7 = source.reserved7;
        framesPerDirection = source.framesPerDirection;
        frameCount = source.frameCount;
        shadowOffsetX = source.shadowOffsetX;
        shadowOffsetY = source.shadowOffsetY;
        shadowColour = source.shadowColour;
        shadowAlpha = source.shadowAlpha;
        reserved14 = source.reserved14;
        colourKey = source.colourKey;
        ownsImage = 0;
        result = 1;
    }
    return result;
}

// ---- Moving ----------------------------------------------------------------

void Sprite::takeFields(const Sprite& source) noexcept
{
    x = source.x;
    y = source.y;
    reserved1 = source.reserved1;
    destX = source.destX;
    destY = source.destY;
    speed = source.speed;
    reserved2 = source.reserved2;
    reserved3 = source.reserved3;
    frame = source.frame;
    framesPerDirection = source.framesPerDirection;
    frameCount = source.frameCount;
    reserved4 = source.reserved4;
    reserved5 = source.reserved5;
    reserved6 = source.reserved6;
    reserved7 = source.reserved7;
    heading = source.heading;
    shadowEnabled = source.shadowEnabled;
    image = source.image;
    shadowImage = source.shadowImage;
    imageWidth = source.imageWidth;
    imageHeight = source.imageHeight;
    frameWidth = source.frameWidth;
    frameHeight = source.frameHeight;
    sheetFrames = source.sheetFrames;
    // apstring ends the process rather than throw when it cannot allocate.
    fileName = source.fileName;
    reserved8 = source.reserved8;
    reserved9 = source.reserved9;
    moveAngle = source.moveAngle;
    reservedFlag = source.reservedFlag;
    reserved10 = source.reserved10;
    reserved11 = source.reserved11;
    reserved12 = source.reserved12;
    reserved13 = source.reserved13;
    shadowOffsetX = source.shadowOffsetX;
    shadowOffsetY = source.shadowOffsetY;
    shadowColour = source.shadowColour;
    shadowAlpha = source.shadowAlpha;
    reserved14 = source.reserved14;
    colourKey = source.colourKey;
    reserved15 = source.reserved15;
    reserved16 = source.reserved16;
    ownsImage = source.ownsImage;
    heldSheet_ = source.heldSheet_;
}

// ---- Loading ---------------------------------------------------------------

int Sprite::load(const char* name, int width, int height, int count)
{
    int result = 0;
    if (name == nullptr) {
        SDL_SetError("Sprite::load: no file name was given");
    } else {
        // The name is kept even when the file turns out to be unreadable.
        fileName = name;
        SDL_Surface* loaded = IMG_Load(name);
        if (loaded == nullptr) {
            setLoadError("cannot read", name, SDL_GetError());
        } else {
            SDL_Surface* converted = convertToDisplay(loaded);
            if (converted == nullptr) {
                setLoadError("cannot convert", name, SDL_GetError());
            }
            SDL_FreeSurface(loaded);
            releaseSheet();
            image = converted;
            heldSheet_ = converted;
            if (converted != nullptr) {
                frameWidth = width;
                frameHeight = height;
                sheetFrames = count;
                imageWidth = converted->w;
                imageHeight = converted->h;
                reserved1 = 0.0;
                y = 0.0;
                x = 0.0;
                reserved3 = 0.0;
                reserved2 = 0.0;
                frame = 0;
                framesPerDirection = 1;
                frameCount = count;
                reserved4 = 150;
                reserved5 = 0;
                reserved6 = 0;
                reserved7 = 0;
                heading = 0.0;
                reserved15 = 0;
                reserved16 = 0;
                shadowColour = 0;
                reserved14 = 0;
                ownsImage = 1;
                reserved13 = 0.0;
                reservedFlag = true;
                result = 1;
            }
        }
    }
    return result;
}

// ---- Sheet references ------------------------------------------------------

SDL_Surface* Sprite::convertToDisplay(SDL_Surface* loaded)
{
    SDL_Surface* converted = nullptr;
    // Before a video mode there is no display format, and some SDL 1.2 builds
    // crash converting to it instead of failing.
    if (SDL_GetVideoSurface() == nullptr) {
        SDL_SetError("no video mode is set, so there is no display format to convert to");
    } else {
        converted = sprite_sdl::toDisplayFormat(loaded);
    }
    return converted;
}

void Sprite::adoptOwnedImage()
{
    // A sheet put into `image` by hand with ownsImage set is the sprite's to
    // free once: from here on it is counted like a loaded one. The reference
    // held before is for a sheet no longer in `image`, and goes.
    if (image != nullptr && ownsImage != 0 && image != heldSheet_) {
        if (heldSheet_ != nullptr) {
            SDL_FreeSurface(heldSheet_);
        }
        heldSheet_ = image;
    }
}

void Sprite::releaseSheet()
{
    adoptOwnedImage();
    if (heldSheet_ != nullptr) {
        SDL_FreeSurface(heldSheet_);
        heldSheet_ = nullptr;
    }
}

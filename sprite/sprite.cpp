// sprite.cpp - Sprite object: construction, reset, loading, copying, destruction.
#include "sprite.h"

#include "SDL_image.h"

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
    if (ownsImage != 0 && image != nullptr) {
        SDL_FreeSurface(image);
    }
    if (shadowImage != nullptr) {
        SDL_FreeSurface(shadowImage);
    }
}

// ---- Reset -----------------------------------------------------------------

void Sprite::reset()
{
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
    if (&source == this) {
        result = 1;
    } else if (source.image != nullptr) {
        // Taking over the sheet this sprite owns must not drop its ownership,
        // or nobody would free it; any other owned sheet is given up for good.
        if (source.image != image) {
            if (ownsImage != 0 && image != nullptr) {
                SDL_FreeSurface(image);
            }
            ownsImage = 0;
        }
        image = source.image;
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
        result = 1;
    }
    return result;
}

// ---- Loading ---------------------------------------------------------------

int Sprite::load(const char* name, int width, int height, int count)
{
    int result = 0;
    if (name != nullptr) {
        // The name is kept even when the file turns out to be unreadable.
        fileName = name;
        SDL_Surface* loaded = IMG_Load(name);
        if (loaded != nullptr) {
            SDL_Surface* converted = SDL_DisplayFormat(loaded);
            SDL_FreeSurface(loaded);
            if (ownsImage != 0 && image != nullptr && image != converted) {
                SDL_FreeSurface(image);
            }
            image = converted;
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

/// \file
/// sprite.h - a picture cut into equal frames, placed, animated and moved on an
/// SDL 1.2 surface.
///
/// A Sprite holds one sheet: an SDL surface in the display format whose frames
/// of frameWidth by frameHeight pixels are numbered row by row from the
/// top-left (frame 0). Around the sheet it keeps a double-precision position,
/// the current frame, a destination with a speed for movement, a colour key
/// and an optional translucent drop shadow. Its fields are public: users place
/// and animate a sprite by writing x, y and frame, then call draw().
///
/// Usage:
///
///     SDL_Surface* screen = SDL_SetVideoMode(600, 600, 32, SDL_SWSURFACE);
///     Sprite* hero = new Sprite("Hero.bmp", 20, 20, 8);   // needs the video mode
///     hero->setColourKey(255, 0, 255);                     // magenta is see-through
///     hero->makeShadow(4, 6, 0, 128);                      // black, half opaque
///     hero->x = 40; hero->y = 60; hero->frame = 3;
///     hero->draw(screen, 0, 0);                            // shadow, then frame 3
///     SDL_UpdateRect(screen, 0, 0, 0, 0);                  // draw() never does this
///     delete hero;                                         // its last holder: frees the sheet
///
/// Limits:
/// - Loading converts to the display format, so SDL_SetVideoMode must come
///   first; before it load() fails and leaves the sprite without a sheet.
/// - Sheets are reference-counted with SDL's own surface refcount. Every sprite
///   that holds a sheet by loading it or by copying it (copy constructor,
///   copyFrom) holds one reference, and gives it back with SDL_FreeSurface when
///   it is destroyed, loads another file or copies another sheet. A sheet is
///   freed exactly once, when its last holder lets go: copies may outlive their
///   source, and a source may reload or copy another sheet while copies still
///   draw from the old one. reset() keeps the reference, so the sheet is still
///   freed later. The reference is the sprite's own: it is given back even if
///   `image` was changed by hand meanwhile. For a loaded or copied sheet
///   ownsImage decides nothing; it records how the sheet came (1 after a load,
///   0 on a copy and after reset()).
/// - A surface a caller puts into `image` by hand is the sprite's to free once
///   if ownsImage is non-zero when the sprite lets go of it or resets (from a
///   reset on it is held like a loaded sheet); with ownsImage 0 the sprite never
///   frees or counts it. Copies made from such a sprite hold references of their
///   own, as with any sheet.
/// - Copy assignment is deleted; copyFrom() takes over another sprite's sheet.
///   Moves carry the sheet reference and the shadow to the new sprite and
///   leave the old one empty, so sprites may live in standard containers.
/// - An image's alpha channel does not survive loading: the display format
///   has none. Mark see-through pixels with a colour key instead.
/// - A sprite without a sheet draws nothing and its sheet operations do nothing
///   (or give 0); nothing here prints a message except atDest()'s trace.
/// - Positions are truncated toward zero to whole pixels; a position beyond the
///   int range counts as the nearest int. Nothing is drawn where a rectangle
///   lies wholly outside the target, however far away.
/// - Direct pixel access supports 8, 16, 24 and 32 bits per pixel (15 bits is
///   refused by the shadow and first-pixel key; the pixel test takes it).
/// - Single-threaded, like SDL 1.2 video itself.
#ifndef MAZE_SPRITE_H
#define MAZE_SPRITE_H

#include "SDL.h"
#include "apstring.h"

/// \defgroup sprite The sprite layer
/// Sprite and its angle constant: `#include <maze/sprite.h>`, linked as
/// `maze::sprite` (CMake) or `maze-sprite` (pkg-config), on SDL 1.2 and
/// SDL_image.
///@{

/// Angle constant of the sprite module, in radians. Headings and frame
/// sectors are computed with this value (not full-precision pi), so results
/// repeat exactly.
constexpr double Pi = 3.1415926;

/// A picture cut into equal frames, placed, animated and moved on an SDL 1.2
/// surface; see sprite.h for a usage example and the limits.
///
/// Units throughout: positions, sizes and offsets are pixels of the target
/// surface, x growing right and y growing down; angles are radians, 0
/// pointing right and growing clockwise on the screen; a step is
/// `elapsed * speed` pixels, so `speed` is in pixels per whatever unit the
/// caller passes as `elapsed` (seconds for pixels per second, 1.0 a frame for
/// pixels per frame). Surfaces passed in stay the caller's.
/// \headerfile sprite.h <maze/sprite.h>
class Sprite {
public:
    // ---- Loading and copying (sprite.cpp) ---------------------------------

    /// \name Loading and copying
    /// Construction, loading a sheet from an image file, sharing it, moving.
    /// A sheet is an SDL surface in the display format; see the Limits of
    /// sprite.h for who frees it. The fields they set: image, imageWidth,
    /// imageHeight, frameWidth, frameHeight, frameCount, sheetFrames, fileName,
    /// ownsImage.
    ///@{

    /// No sheet, no shadow, every field at its reset value.
    Sprite();

    /// Resets, then shares the source's sheet and settings as copyFrom() does.
    /// The copy stands at (0, 0) on frame 0, draws no shadow, has an empty
    /// fileName and holds a reference to the sheet of its own.
    /// \param source the sprite to copy; it keeps its own reference and
    ///        shadow, and may be destroyed before the copy.
    Sprite(const Sprite& source);

    /// Resets, then load(fileName, ...). A failed load is silent: the sprite
    /// exists without a sheet, with fileName holding the name, and draws
    /// nothing. Check that `image` is not null (SDL_GetError() says why), or
    /// construct empty and test load()'s result.
    /// \param fileName  as for load(); null leaves the sprite empty.
    /// \param frameWidth  as for load(), pixels.
    /// \param frameHeight  as for load(), pixels.
    /// \param frameCount  as for load().
    Sprite(const char* fileName, int frameWidth, int frameHeight, int frameCount);

    /// Lets go of the sheet (freed if this was its last holder) and frees the
    /// shadow surface. Destroy every sprite before SDL_Quit(), which ends the
    /// video its surfaces belong to.
    virtual ~Sprite();

    /// Takes over everything the source holds: every field, its reference to
    /// the sheet and its shadow surface. The source is left as a new Sprite()
    /// (no sheet, no shadow, every field at its start value): safe to destroy,
    /// load or assign to again. This is what lets sprites live in a
    /// std::vector through growth, erase and std::sort.
    /// \param source the sprite to empty; never fails.
    Sprite(Sprite&& source) noexcept;

    /// Lets go of this sprite's own sheet and shadow, then takes over the
    /// source's as the move constructor does. Moving a sprite into itself
    /// changes nothing.
    /// \param source the sprite to empty; never fails.
    /// \return this sprite.
    Sprite& operator=(Sprite&& source) noexcept;

    /// Copy assignment is deleted on purpose. The copy constructor defines a
    /// copy as a sprite at (0, 0) on frame 0 without a shadow: an assignment
    /// that did the same would surprise, and one that did not would contradict
    /// it. Use copyFrom() to share another sprite's sheet and settings, or move
    /// assignment to hand a whole sprite over.
    /// \return (deleted)
    Sprite& operator=(const Sprite&) = delete;

    /// Puts position, frame, motion and shadow flags back to their start values
    /// and ownsImage to 0. The sheet (still held, freed later), the frame
    /// geometry and the shadow surface are left alone.
    void reset();

    /// Shares the source's sheet, taking a reference to it, and takes its frame
    /// geometry, destination, speed, headings, colour key and shadow settings;
    /// not its position, frame, shadowEnabled, shadow surface or fileName.
    /// ownsImage becomes 0. The sheet this sprite held before is let go.
    /// Copying itself, or a copy of itself, keeps the sheet alive.
    /// \param source the sprite to share with; it is not changed and may be
    ///        destroyed, or load another file, while this one still draws.
    /// \return 1; a source without a sheet changes nothing and gives 0.
    int copyFrom(const Sprite& source);

    /// Stores the name in fileName, reads the file with IMG_Load and converts it
    /// to the display format as the new sheet (ownsImage 1). Sets the frame
    /// geometry and puts position, frame and heading back to 0. The sheet
    /// held before is let go once the file has been read. The conversion
    /// drops an alpha channel (the display format has none): give the sheet a
    /// key colour and call setColourKey() instead.
    /// \param fileName  the image file (any format SDL_image reads: BMP, PNG,
    ///        ...), a path as fopen() takes it, relative to the working folder;
    ///        the text is copied, the pointer not kept. Null gives 0 and
    ///        changes nothing.
    /// \param frameWidth  a frame's width in pixels; draw() needs 1 to the
    ///        sheet's width, and any value is stored.
    /// \param frameHeight  a frame's height in pixels; draw() needs 1 or more.
    /// \param frameCount  the frames in the sheet (frameCount and sheetFrames),
    ///        which moveTowardDest() and moveAlongAngle() divide into heading
    ///        sectors by default.
    /// \return 1, or 0 when the file cannot be read (only fileName changes) or
    ///        converted, also before any video mode is set (the sprite is left
    ///        without a sheet). SDL_GetError() tells why a load failed.
    int load(const char* fileName, int frameWidth, int frameHeight, int frameCount);
    ///@}

    // ---- Drawing (sprite_draw.cpp) ----------------------------------------

    /// \name Drawing
    /// Putting the current frame, and its shadow, on a surface. The fields it
    /// reads: x, y, frame, the sheet's and the frame's sizes, and the shadow's
    /// (shadowEnabled, shadowImage, shadowOffsetX, shadowOffsetY).
    ///@{

    /// Blits the current frame onto target at (x - offsetX, y - offsetY), after
    /// the shadow's frame at that place plus the shadow offsets when
    /// shadowEnabled is 1. Frame n is the cell in column n % (imageWidth /
    /// frameWidth) and row n / (imageWidth / frameWidth); cells outside the
    /// sheet are clipped away. Draws nothing without a sheet or target, or
    /// when frameWidth is 0 or above imageWidth or frameHeight is 0. Changes
    /// no field and never updates the screen (call SDL_Flip() or
    /// SDL_UpdateRect() yourself).
    /// \param target  the surface to draw on, usually the screen; stays the
    ///        caller's, must not be locked; null draws nothing.
    /// \param offsetX  the view's left edge in the sprite's coordinates, in
    ///        pixels (a camera: a sprite at x = offsetX is drawn at the
    ///        target's left edge); negative counts as 0.
    /// \param offsetY  the view's top edge, in pixels; negative counts as 0.
    void draw(SDL_Surface* target, int offsetX, int offsetY);
    ///@}

    // ---- Colour keys and shadows (sprite_shadow.cpp) ----------------------

    /// \name Colour keys and shadows
    /// See-through pixels and a translucent drop shadow. The fields: colourKey,
    /// shadowEnabled, shadowImage, shadowOffsetX, shadowOffsetY, shadowColour,
    /// shadowAlpha.
    ///@{

    /// colourKey = the colour (r, g, b) in the sheet's format, set as the
    /// sheet's SDL colour key (shared by every sprite sharing the sheet).
    /// A black key (0, 0, 0) hides a black shadow as well, whose pixels then
    /// equal the key: pick another key colour, or a shadow grey of 1 or more.
    /// Does nothing without a sheet.
    /// \param r  red, 0 to 255.
    /// \param g  green, 0 to 255.
    /// \param b  blue, 0 to 255 (255, 0, 255 for the installed sheets).
    void setColourKey(Uint8 r, Uint8 g, Uint8 b);

    /// Like setColourKey(), with the value of the sheet's top-left pixel. For a
    /// depth other than 8, 16, 24 or 32 bits, a sheet that cannot be locked or
    /// no sheet, nothing changes.
    void setColourKeyFromFirstPixel();

    /// Makes the shadow: a surface of the sheet's size and format in which the
    /// sheet's key pixels keep the key and every other pixel is the grey
    /// (grey, grey, grey); gives it the colour key and the alpha (low 8 bits),
    /// stores the offsets and sets shadowEnabled to 1. Set the colour key
    /// first: the shadow takes the key colourKey holds now, and without one
    /// (key 0) every pixel but black ones casts shadow, a dark box around the
    /// figure. With a black key a grey of 0 draws no shadow at all (the
    /// shadow pixels equal the key): use a grey of 1 or more, or another key.
    /// A previous shadow surface is freed.
    /// \param offsetX  the shadow's displacement, in pixels right (negative: left).
    /// \param offsetY  the shadow's displacement, in pixels down (negative: up).
    /// \param grey  the shadow's colour, 0 (black) to 255 (white), as the
    ///        grey (grey, grey, grey).
    /// \param alpha  the shadow's opacity, 0 (invisible) to 255 (opaque); only
    ///        the low 8 bits are used.
    /// \return 1, or 0 without a sheet, when the surface cannot be made
    ///        (shadowImage is then null), or for a depth other than 8, 16, 24
    ///        or 32 bits or a sheet that cannot be locked (the unfilled surface
    ///        stays in shadowImage, shadowEnabled and the offsets are
    ///        untouched).
    int makeShadow(int offsetX, int offsetY, Uint8 grey, int alpha);

    /// Refills the existing shadow with a new grey and alpha, taking the key
    /// from the current colourKey. Offsets, shadowEnabled and the shadow's
    /// colour key stay. Does nothing without a sheet or a shadow.
    /// \param grey  0 (black) to 255 (white), as for makeShadow().
    /// \param alpha  0 (invisible) to 255 (opaque), low 8 bits used.
    void recolourShadow(Uint8 grey, int alpha);

    /// Moves the shadow relative to the sprite; makes and enables nothing.
    /// \param offsetX  pixels right (negative: left).
    /// \param offsetY  pixels down (negative: up).
    void setShadowOffset(int offsetX, int offsetY);
    ///@}

    // ---- Motion (sprite_motion.cpp) ---------------------------------------

    /// \name Motion
    /// Headings, the frames of a heading, steps toward a destination or along
    /// an angle, arrival. A sheet facing n directions holds n groups of
    /// framesPerDirection frames; sector 0 starts straight up (-Pi/2) and
    /// sectors follow clockwise. Draw the groups in that order: with 8 sectors
    /// group 0 faces up, 2 right, 4 down and 6 left (not starting at the right,
    /// as atan2 would). The fields: destX, destY, speed (pixels per unit of
    /// elapsed time), framesPerDirection, frameCount, heading, moveAngle,
    /// and x, y and frame, which a step changes.
    ///@{

    /// destX = x, destY = y.
    /// \param x  the destination's left edge, in pixels.
    /// \param y  the destination's top edge, in pixels.
    void setDest(int x, int y);

    /// Heading from (x, y) toward (destX, destY). Stored in heading.
    /// \return radians, from -Pi/2 to just above 3Pi/2 (0 right, Pi/2 down);
    ///        the destination itself gives -1.5707963.
    double headingToDest();

    /// The same heading seen from (x + offsetX, y + offsetY). Stored in heading.
    /// \param offsetX  pixels right of the sprite's position.
    /// \param offsetY  pixels below the sprite's position.
    /// \return radians, as headingToDest() gives them.
    double headingToDestFrom(int offsetX, int offsetY);

    /// Angle of the line toward the destination folded into the right
    /// half-plane. Stored in heading.
    /// \return radians, from -Pi/2 to Pi/2; a vertical line gives 1.0 (down)
    ///        or -1.0 (up).
    double lineAngleToDest();

    /// frame = the first frame of the sector, out of `sectors`, that angle falls
    /// in: sector k, whose first frame is k * framesPerDirection, covers the
    /// 2Pi / sectors radians from -Pi/2 + k * 2Pi / sectors.
    /// \param angle  radians (0 right, Pi/2 down); below -Pi/2 it gives
    ///        negative sectors (not normalised).
    /// \param sectors  the number of headings the sheet has frames for; 0
    ///        leaves frame unchanged.
    void setFrameFromAngle(double angle, short sectors);

    /// One step of elapsed * speed pixels toward the destination, with the
    /// frame of its heading, unless the sprite is within one step on both axes
    /// (then nothing changes). The sprite stops up to one step short of the
    /// destination, while atDest() wants it within 10 across and 20 down:
    /// arrival needs a step (elapsed * speed) of at most 10 across and 20
    /// down, or test the distance yourself.
    /// \param elapsed  the time since the last step, in the unit speed counts
    ///        in (seconds for a speed in pixels per second); 0 only turns the
    ///        frame toward the destination.
    /// \param sectors  the headings the sheet has frames for; -1 means
    ///        frameCount / framesPerDirection; a count of 0, or the default
    ///        with framesPerDirection 0, moves without changing frame.
    void moveTowardDest(double elapsed, short sectors);

    /// One step of elapsed * speed pixels along moveAngle, with the frame of
    /// that angle. Leaves heading alone.
    /// \param elapsed  as for moveTowardDest().
    /// \param sectors  as for moveTowardDest().
    void moveAlongAngle(double elapsed, short sectors);

    /// Writes " dest %d, x %f desty %d y%f" to stderr, then "TRUE\n" on
    /// arrival. The trace comes on every call, every frame of a game loop:
    /// call it only when an arrival matters, or compare x and y with destX and
    /// destY yourself.
    /// \return true when the truncated position is within 10 pixels across and
    ///        20 pixels down or up of the destination (bounds included).
    bool atDest();
    ///@}

    // ---- Collision (sprite_collide.cpp) -----------------------------------

    /// \name Collision
    /// Whether two sprites' frames meet, by their boxes or by their pixels,
    /// where x, y, frame and the frame size put them.
    ///@{

    /// Whether the frame boxes on screen meet: each box is frameWidth by
    /// frameHeight pixels at the truncated (x, y). Needs no sheet.
    /// \param other  the sprite to test against; not changed, not kept; null
    ///        gives 0.
    /// \return 1 when the boxes meet, edges that only touch included; else 0.
    ///        A sprite tested against itself gives 0.
    int boxCollide(const Sprite* other) const;

    /// Whether some screen pixel is covered by a pixel of both current frames
    /// that differs from its sheet's colour key (format->colorkey, read whether
    /// or not keying is on). Locks the sheets while reading (a shared sheet
    /// once). Parts of a frame cell outside its sheet count as transparent.
    /// Neither sprite changes.
    /// \param other  the sprite to test against; not changed, not kept; null
    ///        gives 0.
    /// \return 1 when such a pixel exists, else 0; 0 also against itself,
    ///        without a sheet, for invalid frame geometry, for sheets of
    ///        different depths or a depth other than 8, 15, 16, 24 or 32 bits,
    ///        and when a lock fails.
    int pixelCollide(const Sprite* other) const;
    ///@}

    // ---- Fields, in their fixed order ------------------------------------
    // Public, so that a game places and animates a sprite by writing them;
    // the reserved ones are read by no operation and hidden from the
    // reference.
    /// Left edge on the target, in pixels (truncated toward zero when drawn;
    /// beyond the int range it counts as the nearest int).
    double x = 0.0;
    /// Top edge on the target, in pixels, y growing down (truncated as x is).
    double y = 0.0;
    /// \cond reserved
    double reserved1 = 0.0;
    /// \endcond
    /// The destination's x for moveTowardDest() and atDest(), in pixels.
    int destX = 0;
    /// The destination's y for moveTowardDest() and atDest(), in pixels.
    int destY = 0;
    /// Pixels per unit of elapsed time: moveTowardDest() and moveAlongAngle()
    /// go `elapsed * speed` pixels a call, so with `elapsed` in seconds this
    /// is pixels per second, and with 1.0 a frame pixels per frame. 0 until
    /// set; a negative speed steps backwards.
    double speed = 0.0;
    /// \cond reserved
    double reserved2 = 0.0;
    double reserved3 = 0.0;
    /// \endcond
    /// The current frame: frame n is the cell in column n % (imageWidth /
    /// frameWidth) and row n / (imageWidth / frameWidth) of the sheet, counted
    /// from 0 at the top-left; a cell outside the sheet draws nothing.
    int frame = 0;
    /// Frames per heading sector, 1 after a load: the first frame of sector k
    /// is k * framesPerDirection. 0 keeps the frame unchanged by default.
    int framesPerDirection = 1;
    /// The sheet's frames, set by load(): the default sector count is
    /// frameCount / framesPerDirection.
    int frameCount = 0;
    /// \cond reserved
    int reserved4 = 150;
    int reserved5 = 0;
    int reserved6 = 0;
    int reserved7 = 0;
    /// \endcond
    /// The heading last computed toward the destination, in radians.
    double heading = 0.0;
    /// Exactly 1: draw() puts the shadow under the sprite; any other value
    /// draws none. makeShadow() sets it; a copy starts at 0.
    int shadowEnabled = 0;
    /// The sheet, or null while there is none. Set by load() and copyFrom();
    /// a surface put here by hand stays the caller's unless ownsImage is
    /// non-zero (see the Limits of sprite.h).
    SDL_Surface* image = nullptr;
    /// The shadow silhouette, a surface of the sheet's size and format made by
    /// makeShadow(), owned and freed by this sprite alone; null until then.
    SDL_Surface* shadowImage = nullptr;
    /// The sheet's width in pixels, set by load() and copyFrom().
    int imageWidth = 0;
    /// The sheet's height in pixels, set by load() and copyFrom().
    int imageHeight = 0;
    /// A frame's width in pixels, 1 to imageWidth for draw() to draw anything.
    int frameWidth = 0;
    /// A frame's height in pixels, 1 or more for draw() to draw anything.
    int frameHeight = 0;
    /// The frame count last given to load(); read by no operation.
    int sheetFrames = 0;
    /// The name last given to load() or the loading constructor, kept even
    /// when the file could not be read.
    apstring fileName;
    /// \cond reserved
    double reserved8 = 0.0;
    double reserved9 = 0.0;
    /// \endcond
    /// The travel angle of moveAlongAngle(), in radians (0 right, Pi/2 down).
    double moveAngle = 0.0;
    /// \cond reserved
    bool reservedFlag = true;
    int reserved10 = 0;
    int reserved11 = 2500;
    int reserved12 = 0;
    double reserved13 = 0.0;
    /// \endcond
    /// The shadow's displacement from the frame, in pixels right (negative:
    /// left).
    int shadowOffsetX = 0;
    /// The shadow's displacement from the frame, in pixels down (negative: up).
    int shadowOffsetY = 0;
    /// The shadow's pixel value in the sheet's format, as SDL_MapRGB() gives
    /// the grey.
    Uint32 shadowColour = 0;
    /// The alpha last given to makeShadow() or recolourShadow(); SDL gets its
    /// low 8 bits (0 invisible, 255 opaque).
    int shadowAlpha = 0;
    /// \cond reserved
    int reserved14 = 0;
    /// \endcond
    /// The see-through pixel value, in the sheet's pixel format (as
    /// SDL_MapRGB() gives it); set by setColourKey() and
    /// setColourKeyFromFirstPixel(). 0 until then.
    Uint32 colourKey = 0;
    /// \cond reserved
    int reserved15 = 0;
    int reserved16 = 0;
    /// \endcond
    /// How the sheet came: 1 after a load, 0 on a copy and after reset(). For
    /// a surface put into `image` by hand, non-zero hands it to the sprite to
    /// free (see the Limits of sprite.h).
    int ownsImage = 0;

private:
    /// The sheet this sprite holds one reference to; null when it holds none
    /// (no sheet, or a caller's surface put into `image` with ownsImage 0).
    SDL_Surface* heldSheet_ = nullptr;

    /// `loaded` converted to the display format, or null with SDL_GetError() set.
    static SDL_Surface* convertToDisplay(SDL_Surface* loaded);
    /// Counts a surface put into `image` by hand with ownsImage set as held.
    void adoptOwnedImage();
    /// Gives back the held reference; `image` itself is left for the caller.
    void releaseSheet();
    /// Every field, public and private, from `source`, surfaces included, with
    /// no reference taken or given back: ownership goes with the fields.
    void takeFields(const Sprite& source) noexcept;
};

/// @}

#endif  // MAZE_SPRITE_H

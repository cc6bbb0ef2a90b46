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

/// Angle constant of the sprite module. Headings and frame sectors are computed
/// with this value (not full-precision pi), so results repeat exactly.
constexpr double Pi = 3.1415926;

/// A picture cut into equal frames, placed, animated and moved on an SDL 1.2
/// surface; see sprite.h for a usage example and the limits.
class Sprite {
public:
    // ---- Fields, in their fixed order ------------------------------------
    // Angles are radians, 0 pointing right, growing clockwise on the screen.
    double x = 0.0;                      ///< left edge on the target, pixels
    double y = 0.0;                      ///< top edge on the target, pixels (y grows down)
    double reserved1 = 0.0;              ///< reserved; read by no operation
    int destX = 0;                       ///< destination x for moveTowardDest() and atDest()
    int destY = 0;                       ///< destination y for moveTowardDest() and atDest()
    double speed = 0.0;                  ///< distance per unit of elapsed time
    double reserved2 = 0.0;              ///< reserved; read by no operation
    double reserved3 = 0.0;              ///< reserved; read by no operation
    int frame = 0;                       ///< current frame index into the sheet
    int framesPerDirection = 1;          ///< frames per heading sector
    int frameCount = 0;                  ///< frames in the sheet, for the default sectors
    int reserved4 = 150;                 ///< reserved; read by no operation
    int reserved5 = 0;                   ///< reserved; read by no operation
    int reserved6 = 0;                   ///< reserved; read by no operation
    int reserved7 = 0;                   ///< reserved; read by no operation
    double heading = 0.0;                ///< last heading computed toward the destination
    int shadowEnabled = 0;               ///< exactly 1: draw() puts the shadow under the sprite
    SDL_Surface* image = nullptr;        ///< the sheet; null while there is none
    SDL_Surface* shadowImage = nullptr;  ///< the shadow silhouette, owned by this sprite
    int imageWidth = 0;                  ///< sheet width in pixels
    int imageHeight = 0;                 ///< sheet height in pixels
    int frameWidth = 0;                  ///< frame width in pixels
    int frameHeight = 0;                 ///< frame height in pixels
    int sheetFrames = 0;                 ///< the frame count given to load()
    apstring fileName;                   ///< the name given to load()
    double reserved8 = 0.0;              ///< reserved; read by no operation
    double reserved9 = 0.0;              ///< reserved; read by no operation
    double moveAngle = 0.0;              ///< travel angle of moveAlongAngle()
    bool reservedFlag = true;            ///< reserved; read by no operation
    int reserved10 = 0;                  ///< reserved; read by no operation
    int reserved11 = 2500;               ///< reserved; read by no operation
    int reserved12 = 0;                  ///< reserved; read by no operation
    double reserved13 = 0.0;             ///< reserved; read by no operation
    int shadowOffsetX = 0;               ///< shadow displacement, pixels right
    int shadowOffsetY = 0;               ///< shadow displacement, pixels down
    Uint32 shadowColour = 0;             ///< shadow pixel value in the sheet's format
    int shadowAlpha = 0;                 ///< alpha last given; SDL gets its low 8 bits
    int reserved14 = 0;                  ///< reserved; read by no operation
    Uint32 colourKey = 0;                ///< transparent pixel value in the sheet's format
    int reserved15 = 0;                  ///< reserved; read by no operation
    int reserved16 = 0;                  ///< reserved; read by no operation
    int ownsImage = 0;                   ///< 1: the sheet was loaded by this sprite (see Limits)

    // ---- Object: construction, loading, copying (sprite.cpp) -------------

    /// No sheet, no shadow, every field at its reset value.
    Sprite();

    /// Resets, then shares the source's sheet and settings as copyFrom() does.
    /// The copy stands at (0, 0) on frame 0, draws no shadow, has an empty
    /// fileName and holds a reference to the sheet of its own.
    Sprite(const Sprite& source);

    /// Resets, then load(fileName, ...). A failed load is silent: the sprite
    /// exists without a sheet, with fileName holding the name, and draws
    /// nothing. Check that `image` is not null (SDL_GetError() says why), or
    /// construct empty and test load()'s result.
    Sprite(const char* fileName, int frameWidth, int frameHeight, int frameCount);

    /// Lets go of the sheet (freed if this was its last holder) and frees the
    /// shadow surface.
    virtual ~Sprite();

    /// Takes over everything the source holds: every field, its reference to
    /// the sheet and its shadow surface. The source is left as a new Sprite()
    /// (no sheet, no shadow, every field at its start value): safe to destroy,
    /// load or assign to again. This is what lets sprites live in a
    /// std::vector through growth, erase and std::sort.
    Sprite(Sprite&& source) noexcept;

    /// Lets go of this sprite's own sheet and shadow, then takes over the
    /// source's as the move constructor does. Moving a sprite into itself
    /// changes nothing.
    Sprite& operator=(Sprite&& source) noexcept;

    /// Copy assignment is deleted on purpose. The copy constructor defines a
    /// copy as a sprite at (0, 0) on frame 0 without a shadow: an assignment
    /// that did the same would surprise, and one that did not would contradict
    /// it. Use copyFrom() to share another sprite's sheet and settings, or move
    /// assignment to hand a whole sprite over.
    Sprite& operator=(const Sprite&) = delete;

    /// Puts position, frame, motion and shadow flags back to their start values
    /// and ownsImage to 0. The sheet (still held, freed later), the frame
    /// geometry and the shadow surface are left alone.
    void reset();

    /// Shares the source's sheet, taking a reference to it, and takes its frame
    /// geometry, destination, speed, headings, colour key and shadow settings;
    /// not its position, frame, shadowEnabled, shadow surface or fileName.
    /// ownsImage becomes 0. The sheet this sprite held before is let go.
    /// Returns 1; a source without a sheet changes nothing and gives 0.
    /// Copying itself, or a copy of itself, keeps the sheet alive.
    int copyFrom(const Sprite& source);

    /// Stores the name in fileName, reads the file with IMG_Load and converts it
    /// to the display format as the new sheet (ownsImage 1). Sets the frame
    /// geometry and puts position, frame and heading back to 0. Returns 1, or 0
    /// when the file cannot be read (only fileName changes) or converted, also
    /// before any video mode is set (the sprite is left without a sheet). The
    /// sheet held before is let go once the file has been read. A null name
    /// gives 0 and changes nothing. SDL_GetError() tells why a load failed.
    /// The conversion drops an alpha channel (the display format has none):
    /// give the sheet a key colour and call setColourKey() instead.
    int load(const char* fileName, int frameWidth, int frameHeight, int frameCount);

    // ---- Drawing (sprite_draw.cpp) ---------------------------------------

    /// Blits the current frame onto target at (x - offsetX, y - offsetY), after
    /// the shadow's frame at that place plus the shadow offsets when
    /// shadowEnabled is 1. Negative offsets count as 0. Frame n is the cell in
    /// column n % (imageWidth / frameWidth) and row n / (imageWidth /
    /// frameWidth); cells outside the sheet are clipped away. Draws nothing
    /// without a sheet or target, or when frameWidth is 0 or above imageWidth
    /// or frameHeight is 0. Changes no field and never updates the screen.
    void draw(SDL_Surface* target, int offsetX, int offsetY);

    // ---- Colour key and shadow (sprite_shadow.cpp) -----------------------

    /// colourKey = the colour (r, g, b) in the sheet's format, set as the
    /// sheet's SDL colour key (shared by every sprite sharing the sheet).
    /// A black key (0, 0, 0) hides a black shadow as well, whose pixels then
    /// equal the key: pick another key colour, or a shadow grey of 1 or more.
    void setColourKey(Uint8 r, Uint8 g, Uint8 b);

    /// Like setColourKey(), with the value of the sheet's top-left pixel. For a
    /// depth other than 8, 16, 24 or 32 bits nothing changes.
    void setColourKeyFromFirstPixel();

    /// Makes the shadow: a surface of the sheet's size and format in which the
    /// sheet's key pixels keep the key and every other pixel is the grey
    /// (grey, grey, grey); gives it the colour key and the alpha (low 8 bits),
    /// stores the offsets and sets shadowEnabled to 1. Set the colour key
    /// first: the shadow takes the key colourKey holds now, and without one
    /// (key 0) every pixel but black ones casts shadow, a dark box around the
    /// figure. With a black key a grey of 0 draws no shadow at all (the
    /// shadow pixels equal the key): use a grey of 1 or more, or another key.
    /// A previous shadow surface is freed. Returns 1, or 0 without a
    /// sheet, when the surface cannot be made (shadowImage is then null), or
    /// for a depth other than 8, 16, 24 or 32 bits or a sheet that cannot be
    /// locked (the unfilled surface stays in shadowImage, shadowEnabled and the
    /// offsets are untouched).
    int makeShadow(int offsetX, int offsetY, Uint8 grey, int alpha);

    /// Refills the existing shadow with a new grey and alpha, taking the key
    /// from the current colourKey. Offsets, shadowEnabled and the shadow's
    /// colour key stay. Does nothing without a sheet or a shadow.
    void recolourShadow(Uint8 grey, int alpha);

    /// Moves the shadow relative to the sprite; makes and enables nothing.
    void setShadowOffset(int offsetX, int offsetY);

    // ---- Motion (sprite_motion.cpp) --------------------------------------
    // A sheet facing n directions holds n groups of framesPerDirection frames;
    // sector 0 starts straight up (-Pi/2) and sectors follow clockwise. Draw
    // the groups in that order: with 8 sectors group 0 faces up, 2 right,
    // 4 down and 6 left (not starting at the right, as atan2 would).

    /// destX = x, destY = y.
    void setDest(int x, int y);

    /// Heading from (x, y) toward (destX, destY), from -Pi/2 to just above
    /// 3Pi/2; the destination itself gives -1.5707963. Stored in heading.
    double headingToDest();

    /// The same heading seen from (x + offsetX, y + offsetY). Stored in heading.
    double headingToDestFrom(int offsetX, int offsetY);

    /// Angle of the line toward the destination folded into the right
    /// half-plane; a vertical line gives 1.0 (down) or -1.0 (up). Stored in
    /// heading.
    double lineAngleToDest();

    /// frame = the first frame of the sector, out of `sectors`, that angle falls
    /// in. Angles below -Pi/2 give negative sectors (not normalised). A sector
    /// count of 0 leaves frame unchanged.
    void setFrameFromAngle(double angle, short sectors);

    /// One step of elapsed * speed toward the destination, with the frame of
    /// its heading, unless the sprite is within one step on both axes (then
    /// nothing changes). sectors -1 means frameCount / framesPerDirection; a
    /// count of 0, or the default with framesPerDirection 0, moves without
    /// changing frame. The sprite stops up to one step short of the
    /// destination, while atDest() wants it within 10 across and 20 down:
    /// arrival needs a step (elapsed * speed) of at most 10 across and 20
    /// down, or test the distance yourself.
    void moveTowardDest(double elapsed, short sectors);

    /// One step of elapsed * speed along moveAngle, with the frame of that
    /// angle; sectors as for moveTowardDest(). Leaves heading alone.
    void moveAlongAngle(double elapsed, short sectors);

    /// Writes " dest %d, x %f desty %d y%f" to stderr, then "TRUE\n" and gives
    /// true when the truncated position is within 10 pixels across and 20
    /// pixels down or up of the destination (bounds included). The trace comes
    /// on every call, every frame of a game loop: call it only when an
    /// arrival matters, or compare x and y with destX and destY yourself.
    bool atDest();

    // ---- Collision (sprite_collide.cpp) ----------------------------------

    /// 1 when the frame boxes on screen meet, edges that only touch included;
    /// else 0. A sprite tested against itself gives 0. Needs no sheet.
    int boxCollide(const Sprite* other) const;

    /// 1 when some screen pixel is covered by a pixel of both current frames
    /// that differs from its sheet's colour key (format->colorkey, read whether
    /// or not keying is on); else 0. Locks the sheets while reading (a shared
    /// sheet once) and gives 0 when a lock fails. Gives 0 against itself,
    /// without a sheet, for invalid frame geometry, for sheets of different
    /// depths or a depth other than 8, 15, 16, 24 or 32 bits. Parts of a frame
    /// cell outside its sheet count as transparent. Neither sprite changes.
    int pixelCollide(const Sprite* other) const;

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

#endif  // MAZE_SPRITE_H

// page_blit.cpp - the web build's blits onto the screen, copied in wasm
// memory and put on the canvas once a picture (see page_blit.h).
//
// Emscripten's SDL port paints every blit with a canvas drawImage, which
// costs about 2 us a tile, 900 tiles a picture. An opaque sheet drawn with
// no scaling, no alpha and no colour key is a plain copy of pixels, so the
// same picture comes from copying rows in memory and putting the result on
// the canvas in one putImageData.

#include "page_blit.h"

#include <emscripten.h>

#include "sprite_clip.h"

#include <cstdlib>
#include <cstring>

extern "C" {
int pageBlitSurfaceState(SDL_Surface* surface);
int pageBlitReadPixels(SDL_Surface* surface, Uint32* dest);
void pageBlitPutPixels(SDL_Surface* surface, const Uint32* src);
void pageBlitMarkKeyed(SDL_Surface* surface, int on);
void pageBlitFlushSoon(void);
}

namespace {

// ---- Surfaces as the port keeps them ---------------------------------------

const int STATE_KNOWN = 1;
const int STATE_SCREEN = 2;
const int STATE_RGBA = 4;
const int STATE_OPAQUE_SURFACE = 8;
const int STATE_CLIPPED = 16;
const int STATE_KEYED = 32;

const Uint32 ALPHA_MASK = 0xff000000u;  // RGBA bytes read as a little-endian word

// A sheet's pixels, read once from its canvas.
struct Sheet {
    SDL_Surface* surface;
    Uint32* pixels;
    int w;
    int h;
    bool opaque;  // every pixel's alpha is 255: a drawImage of it is a copy
    Uint32 id;    // new at every read, so that a tile of it is known by it
};

const int SHEET_SLOTS = 32;
Sheet sheets[SHEET_SLOTS];
int nextSlot = 0;
Uint32 nextSheetId = 1;

// ---- What the port says of a surface, asked once a picture -----------------
//
// Asking the port crosses into the page's script, which costs more than a
// tile's copy; what it says changes only through the calls below, each of
// which forgets it, and at every update of the screen.

struct KnownState {
    SDL_Surface* surface;
    int state;
};

const int STATE_SLOTS = 8;
KnownState states[STATE_SLOTS];
int nextState = 0;

void forgetStates()
{
    for (KnownState& known : states) {
        known = KnownState{nullptr, 0};
    }
}

int surfaceState(SDL_Surface* surface)
{
    for (const KnownState& known : states) {
        if (known.surface == surface) {
            return known.state;
        }
    }
    int state = pageBlitSurfaceState(surface);
    states[nextState] = KnownState{surface, state};
    nextState = (nextState + 1) % STATE_SLOTS;
    return state;
}

// The screen's copy: `current` when it holds what the canvas shows (or the
// picture the canvas is about to show), `ahead` when the canvas has not yet
// been given it, `unusable` once the canvas held pixels a put would not
// give back exactly (neither transparent nor opaque).
struct ScreenCopy {
    SDL_Surface* surface;
    Uint32* pixels;
    int w;
    int h;
    bool current;
    bool ahead;
    bool unusable;
};

ScreenCopy screen = {nullptr, nullptr, 0, 0, false, false, false};

// Screen updates go on the canvas once an animation frame (see
// pageBlitDeferUpdates) rather than at once.
bool deferUpdates = false;

// ---- Tiles the screen's copy already holds ---------------------------------
//
// A picture redrawn cell by cell copies the same tile onto the same place
// again and again; only the cells that changed since the last picture need
// their pixels copied. The screen is seen as a grid of the first copied
// blit's size (a maze's 20 by 20 tiles): for each cell of it, which sheet
// rectangle was last copied onto exactly that cell. A copy of another size
// or place forgets the cells it covers, and anything else that changes the
// copy (the port's own painting, a read back, a new screen) forgets them all,
// so a blit is skipped only when the cell holds exactly its pixels.

struct TileMemo {
    Uint32 sheetId;  // 0: not known
    long long sx;
    long long sy;
};

struct TileGrid {
    long long tileW;
    long long tileH;
    long long cols;
    long long rows;
    TileMemo* cells;
};

TileGrid grid = {0, 0, 0, 0, nullptr};

// The smallest tile the grid takes: smaller ones would cost a large grid
// for little.
const long long MIN_TILE = 4;

void forgetTiles()
{
    if (grid.cells != nullptr) {
        std::memset(grid.cells, 0, (size_t)(grid.cols * grid.rows) * sizeof(TileMemo));
    }
}

void dropTileGrid()
{
    std::free(grid.cells);
    grid = TileGrid{0, 0, 0, 0, nullptr};
}

// The grid cell a blit of w by h at (tx, ty) fills exactly, or -1.
long long tileCellOf(long long tx, long long ty, long long w, long long h)
{
    if (grid.cells == nullptr && screen.pixels != nullptr && w >= MIN_TILE && h >= MIN_TILE && tx >= 0 && ty >= 0 &&
        tx % w == 0 && ty % h == 0) {
        long long cols = ((long long)screen.w + w - 1) / w;
        long long rows = ((long long)screen.h + h - 1) / h;
        grid.cells = (TileMemo*)std::calloc((size_t)(cols * rows), sizeof(TileMemo));
        if (grid.cells != nullptr) {
            grid = TileGrid{w, h, cols, rows, grid.cells};
        }
    }
    if (grid.cells == nullptr || w != grid.tileW || h != grid.tileH || tx < 0 || ty < 0 || tx % w != 0 || ty % h != 0) {
        return -1;
    }
    long long col = tx / w;
    long long row = ty / h;
    return col < grid.cols && row < grid.rows ? row * grid.cols + col : -1;
}

// Forgets the cells that the copied span [tx, tx + w) by [ty, ty + h) touches.
void forgetTilesUnder(long long tx, long long ty, long long w, long long h)
{
    if (grid.cells == nullptr) {
        return;
    }
    long long lastCol = (tx + w - 1) / grid.tileW;
    long long lastRow = (ty + h - 1) / grid.tileH;
    for (long long row = ty / grid.tileH; row <= lastRow && row < grid.rows; row++) {
        for (long long col = tx / grid.tileW; col <= lastCol && col < grid.cols; col++) {
            grid.cells[row * grid.cols + col].sheetId = 0;
        }
    }
}

void forgetSheet(const SDL_Surface* surface)
{
    for (Sheet& sheet : sheets) {
        if (sheet.surface == surface && surface != nullptr) {
            std::free(sheet.pixels);
            sheet = Sheet{nullptr, nullptr, 0, 0, false, 0};
        }
    }
}

void forgetScreen()
{
    std::free(screen.pixels);
    screen = ScreenCopy{nullptr, nullptr, 0, 0, false, false, false};
    dropTileGrid();
}

// The pixels of `surface` (w by h, as the port made it), or null when they
// cannot be had; read on first use.
const Sheet* sheetOf(SDL_Surface* surface)
{
    for (const Sheet& sheet : sheets) {
        if (sheet.surface == surface) {
            return &sheet;
        }
    }
    size_t count = (size_t)surface->w * (size_t)surface->h;
    Uint32* pixels = (Uint32*)std::malloc(count * sizeof(Uint32));
    if (pixels == nullptr || pageBlitReadPixels(surface, pixels) == 0) {
        std::free(pixels);
        return nullptr;
    }
    bool opaque = true;
    for (size_t i = 0; i < count && opaque; i++) {
        opaque = (pixels[i] & ALPHA_MASK) == ALPHA_MASK;
    }
    Sheet& slot = sheets[nextSlot];
    nextSlot = (nextSlot + 1) % SHEET_SLOTS;
    std::free(slot.pixels);
    slot = Sheet{surface, pixels, surface->w, surface->h, opaque, nextSheetId++};
    if (nextSheetId == 0) {
        nextSheetId = 1;  // 0 marks a cell not known; a wrapped id may name an old sheet
        forgetTiles();
    }
    return &slot;
}

// True once the screen's copy holds what its canvas shows.
bool screenReady(SDL_Surface* surface)
{
    if (screen.surface != surface || screen.w != surface->w || screen.h != surface->h) {
        forgetScreen();
        size_t count = (size_t)surface->w * (size_t)surface->h;
        screen.pixels = (Uint32*)std::malloc(count * sizeof(Uint32));
        if (screen.pixels == nullptr) {
            return false;
        }
        screen.surface = surface;
        screen.w = surface->w;
        screen.h = surface->h;
    }
    if (!screen.current && !screen.unusable) {
        forgetTiles();
        if (pageBlitReadPixels(surface, screen.pixels) == 0) {
            return false;
        }
        size_t count = (size_t)screen.w * (size_t)screen.h;
        for (size_t i = 0; i < count && !screen.unusable; i++) {
            Uint32 alpha = screen.pixels[i] & ALPHA_MASK;
            screen.unusable = alpha != 0 && alpha != ALPHA_MASK;
        }
        screen.current = true;
    }
    return screen.current && !screen.unusable;
}

// Before the port itself touches a surface: the canvas gets the screen's
// picture, and whatever the port is about to paint makes the copies stale.
void beforePortTouches(SDL_Surface* surface)
{
    if (surface != nullptr && surface == screen.surface) {
        pageBlitFlush();
        screen.current = false;
        forgetTiles();
    }
    forgetSheet(surface);
    forgetStates();
}

// ---- The copy --------------------------------------------------------------

// The blit as a copy, when the port's own would be one; false leaves it to
// the port.
bool copyBlit(SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* target, const SDL_Rect* targetRect)
{
    if (source == nullptr || target == nullptr || source == target) {
        return false;
    }
    int targetState = surfaceState(target);
    int wantedTarget = STATE_KNOWN | STATE_SCREEN | STATE_RGBA;
    if ((targetState & (wantedTarget | STATE_CLIPPED)) != wantedTarget) {
        return false;
    }
    int sourceState = surfaceState(source);
    int wantedSource = STATE_KNOWN | STATE_RGBA | STATE_OPAQUE_SURFACE;
    if ((sourceState & (wantedSource | STATE_SCREEN | STATE_KEYED)) != wantedSource) {
        return false;
    }
    long long sx = 0;
    long long sy = 0;
    long long w = source->w;
    long long h = source->h;
    if (sourceRect != nullptr) {
        sx = sourceRect->x;
        sy = sourceRect->y;
        w = sourceRect->w;
        h = sourceRect->h;
    }
    long long tx = targetRect != nullptr ? targetRect->x : 0;
    long long ty = targetRect != nullptr ? targetRect->y : 0;
    if (w < 0 || h < 0) {
        return false;  // a drawImage turns such a rectangle around
    }
    if (w == 0 || h == 0) {
        return true;  // the port paints nothing
    }
    const Sheet* sheet = sheetOf(source);
    if (sheet == nullptr || !sheet->opaque || !screenReady(target)) {
        return false;
    }
    const long long cell = tileCellOf(tx, ty, w, h);
    const TileMemo memo = {sheet->id, sx, sy};
    if (cell >= 0) {
        const TileMemo& held = grid.cells[cell];
        if (held.sheetId == memo.sheetId && held.sx == memo.sx && held.sy == memo.sy) {
            return true;  // the cell holds these very pixels
        }
    }
    clipBlitAxis(sx, tx, w, sheet->w, screen.w);
    clipBlitAxis(sy, ty, h, sheet->h, screen.h);
    if (w <= 0 || h <= 0) {
        return true;
    }
    if (cell >= 0) {
        grid.cells[cell] = memo;
    } else {
        forgetTilesUnder(tx, ty, w, h);
    }
    for (long long row = 0; row < h; row++) {
        const Uint32* from = sheet->pixels + (sy + row) * sheet->w + sx;
        Uint32* to = screen.pixels + (ty + row) * screen.w + tx;
        std::memcpy(to, from, (size_t)w * sizeof(Uint32));
    }
    screen.ahead = true;
    return true;
}

}  // namespace

// ---- The program's calls ---------------------------------------------------

extern "C" {

int pageBlitSurface(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect)
{
    if (copyBlit(source, sourceRect, target, targetRect)) {
        return 0;
    }
    // The port reads the source's canvas and paints the target's.
    if (source == screen.surface) {
        pageBlitFlush();
    }
    beforePortTouches(target);
    return SDL_UpperBlit(source, sourceRect, target, targetRect);
}

EMSCRIPTEN_KEEPALIVE void pageBlitFlush(void)
{
    if (screen.ahead && screen.surface != nullptr) {
        pageBlitPutPixels(screen.surface, screen.pixels);
        screen.ahead = false;
    }
}

EMSCRIPTEN_KEEPALIVE void pageBlitDeferUpdates(int on)
{
    deferUpdates = on != 0;
    if (!deferUpdates) {
        pageBlitFlush();
    }
}

void pageBlitCanvasChanged(SDL_Surface* surface)
{
    beforePortTouches(surface);
}

// The screen's update: its copy goes on the canvas now, or at the next
// animation frame when updates are deferred (a later picture of the same
// frame replaces it unseen).
void showUpdate(const SDL_Surface* surface)
{
    forgetStates();
    if (deferUpdates && surface != nullptr && surface == screen.surface) {
        if (screen.ahead) {
            pageBlitFlushSoon();
        }
    } else {
        pageBlitFlush();
    }
}

void pageUpdateRect(SDL_Surface* surface, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    showUpdate(surface);
    SDL_UpdateRect(surface, x, y, w, h);
}

int pageFlip(SDL_Surface* surface)
{
    showUpdate(surface);
    return SDL_Flip(surface);
}

int pageLockSurface(SDL_Surface* surface)
{
    // The port copies the canvas into `pixels`: it must hold the picture.
    if (surface != nullptr && surface == screen.surface) {
        pageBlitFlush();
    }
    return SDL_LockSurface(surface);
}

void pageUnlockSurface(SDL_Surface* surface)
{
    beforePortTouches(surface);
    SDL_UnlockSurface(surface);
}

void pageFreeSurface(SDL_Surface* surface)
{
    if (surface != nullptr && surface == screen.surface) {
        pageBlitFlush();
        forgetScreen();
    }
    forgetSheet(surface);
    SDL_FreeSurface(surface);
}

int pageSetColorKey(SDL_Surface* surface, int flag, Uint32 key)
{
    forgetStates();
    if (surface != nullptr) {
        pageBlitMarkKeyed(surface, (flag & SDL_SRCCOLORKEY) != 0 ? 1 : 0);
    }
    return SDL_SetColorKey(surface, flag, key);
}

int pageSetColors(SDL_Surface* surface, SDL_Color* colors, int first, int count)
{
    beforePortTouches(surface);
    return SDL_SetColors(surface, colors, first, count);
}

int pageFillRect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour)
{
    beforePortTouches(surface);
    return SDL_FillRect(surface, rect, colour);
}

int pageSetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha)
{
    forgetStates();
    return SDL_SetAlpha(surface, flag, alpha);
}

SDL_bool pageSetClipRect(SDL_Surface* surface, const SDL_Rect* rect)
{
    forgetStates();
    return SDL_SetClipRect(surface, rect);
}

SDL_Surface* pageConvertSurface(SDL_Surface* surface, SDL_PixelFormat* format, Uint32 flags)
{
    forgetStates();
    // The port's conversion draws the surface's canvas.
    if (surface != nullptr && surface == screen.surface) {
        pageBlitFlush();
    }
    return SDL_ConvertSurface(surface, format, flags);
}

SDL_Surface* pageDisplayFormat(SDL_Surface* surface)
{
    forgetStates();
    if (surface != nullptr && surface == screen.surface) {
        pageBlitFlush();
    }
    return SDL_DisplayFormat(surface);
}

SDL_Surface* pageSetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags)
{
    // A deferred picture still goes on the canvas when the program ends.
    static bool flushesAtExit = false;
    if (!flushesAtExit) {
        flushesAtExit = std::atexit(pageBlitFlush) == 0;
    }
    pageBlitFlush();
    forgetScreen();
    forgetStates();
    return SDL_SetVideoMode(width, height, bitsPerPixel, flags);
}

}  // extern "C"

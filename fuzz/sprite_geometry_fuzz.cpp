// sprite_geometry_fuzz.cpp - fuzz target: the sprite's geometry on sheets of
// every supported depth.
//
// Each input builds two sheets of its own (8, 15, 16, 24 or 32 bits, sizes
// and pixels from the bytes, sometimes with an alpha mask or RLE-encoded),
// attaches them to sprites through the fields sprite.h documents (image,
// imageWidth, imageHeight, frame geometry; ownsImage 0, so the target frees
// them), and then runs a sequence of operations chosen by the bytes: frame
// sizes and frames (negative, huge, wider than the sheet), positions (huge,
// negative, infinite, NaN), colour keys, shadows, copies, copyFrom, reset,
// and reloads from BMP files it wrote at start-up. After each drawing or
// collision step the results are checked against sprite_model.h:
//   - draw: nothing outside the frame's and the shadow's rectangles changes,
//     and on a target of the sheet's format the frame shows its pixels;
//   - boxCollide and pixelCollide: symmetric, equal to the models (the pixel
//     one a brute-force scan), and neither sprite changes;
//   - no surface is left locked after any operation.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "SDL.h"
#include "fuzz_support.h"
#include "sprite.h"
#include "sprite_model.h"

namespace {

constexpr std::size_t SPRITES = 3;
const int MAX_SIDE = 40;
const int MAX_STEPS = 24;

// The sprites an input works on; a copy may replace any of them.
using SpriteSlots = std::array<std::unique_ptr<Sprite>, SPRITES>;

std::string gSheetFiles[2];  // an 8-bit and a 24-bit BMP, written at start-up
std::string gScratchDir;

// ---------------------------------------------------------------------------
// Sheets
// ---------------------------------------------------------------------------

SDL_Surface* makeSheet(int width, int height, int depth, bool alpha, bool swapped)
{
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    if (depth == 15) {
        r = 0x7C00;
        g = 0x03E0;
        b = 0x001F;
    } else if (depth == 16) {
        r = 0xF800;
        g = 0x07E0;
        b = 0x001F;
    } else if (depth == 24 || depth == 32) {
        r = 0xFF0000;
        g = 0x00FF00;
        b = 0x0000FF;
        a = depth == 32 && alpha ? 0xFF000000u : 0;
    }
    if (swapped) {
        Uint32 keep = r;
        r = b;
        b = keep;
    }
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, depth, r, g, b, a);
}

// Pixels in runs of a few colours, so that key and non-key areas meet.
// Written byte by byte, lowest first, as SDL keeps them on this machine.
void paintSheet(SDL_Surface* sheet, ByteReader& in)
{
    const Uint32 colours[4] = {SDL_MapRGB(sheet->format, 255, 0, 255), SDL_MapRGB(sheet->format, 0, 0, 0),
                               SDL_MapRGB(sheet->format, 255, 255, 255),
                               SDL_MapRGB(sheet->format, in.byte(), in.byte(), in.byte())};
    int bytes = sheet->format->BytesPerPixel;
    Uint32 colour = colours[0];
    int run = 0;
    for (int y = 0; y < sheet->h; y++) {
        Uint8* row = (Uint8*)sheet->pixels + (long)y * sheet->pitch;
        for (int x = 0; x < sheet->w; x++) {
            if (run == 0) {
                std::uint8_t choice = in.byte();
                colour = colours[choice & 3];
                run = (choice >> 2) + 1;
            }
            for (int i = 0; i < bytes; i++) row[(long)x * bytes + i] = (Uint8)(colour >> (8 * i));
            run--;
        }
    }
}

// A sheet from the bytes, or null when SDL refuses its size.
SDL_Surface* sheetFromBytes(ByteReader& in, int depth)
{
    int width = in.inRange(0, MAX_SIDE);
    int height = in.inRange(0, MAX_SIDE);
    std::uint8_t flags = in.byte();
    SDL_Surface* sheet = makeSheet(width, height, depth, (flags & 1) != 0, (flags & 2) != 0);
    if (sheet != nullptr) {
        paintSheet(sheet, in);
    }
    return sheet;
}

void attachSheet(Sprite& sprite, SDL_Surface* sheet, ByteReader& in)
{
    sprite.image = sheet;
    sprite.ownsImage = 0;
    sprite.imageWidth = sheet != nullptr ? sheet->w : 0;
    sprite.imageHeight = sheet != nullptr ? sheet->h : 0;
    sprite.frameWidth = in.pick({1, 2, 5, 8, 20, 40});
    sprite.frameHeight = in.pick({1, 3, 5, 8, 20, 40});
    sprite.sheetFrames = 4;
}

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

void checkAllUnlocked(const SpriteSlots& sprites, SDL_Surface* const* surfaces, int surfaceCount)
{
    for (std::size_t i = 0; i < SPRITES; i++) {
        checkUnlocked(sprites[i]->image);
        checkUnlocked(sprites[i]->shadowImage);
    }
    for (int i = 0; i < surfaceCount; i++) checkUnlocked(surfaces[i]);
}

void checkCollisions(const SpriteSlots& sprites)
{
    for (std::size_t i = 0; i < SPRITES; i++) {
        for (std::size_t j = i; j < SPRITES; j++) {
            const Sprite& a = *sprites[i];
            const Sprite& b = *sprites[j];
            std::string fieldsA = fieldsOf(a);
            std::string fieldsB = fieldsOf(b);
            int box = a.boxCollide(&b);
            fuzzCheck(box == b.boxCollide(&a), "boxCollide is symmetric");
            fuzzCheck(box == modelBoxCollide(a, b), "boxCollide against the frame boxes");
            int pixel = a.pixelCollide(&b);
            fuzzCheck(pixel == b.pixelCollide(&a), "pixelCollide is symmetric");
            fuzzCheck(pixel == modelPixelCollide(a, b), "pixelCollide against the brute-force scan");
            fuzzCheck(pixel == 0 || box == 1, "pixels only collide where the boxes meet");
            fuzzCheck(fieldsOf(a) == fieldsA && fieldsOf(b) == fieldsB, "the collision tests change no sprite");
        }
    }
}

void drawAndCheck(Sprite& sprite, SDL_Surface* target, ByteReader& in)
{
    int offsetX = in.pick({0, 0, -5, 3, 17, 100000});
    int offsetY = in.pick({0, 0, -2, 4, 11, -100000});
    std::string fields = fieldsOf(sprite);
    SurfacePixels before = copyPixels(target);
    sprite.draw(target, offsetX, offsetY);
    fuzzCheck(fieldsOf(sprite) == fields, "draw changes no field");
    checkDrawChanges(sprite, target, offsetX, offsetY, before);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

void runStep(SpriteSlots& sprites, SDL_Surface* target, ByteReader& in)
{
    std::uint8_t op = in.byte();
    const std::size_t chosen = (op >> 4) % SPRITES;
    Sprite& sprite = *sprites[chosen];
    const Sprite& other = *sprites[in.byte() % SPRITES];
    switch (op % 16) {
    case 0: sprite.x = in.position(); break;
    case 1: sprite.y = in.position(); break;
    case 2: sprite.frame = in.pick({0, 1, 2, 3, 5, -1, -7, 2147483647, -2147483647 - 1}); break;
    case 3: sprite.frameWidth = in.pick({1, 2, 4, 7, 20, 41, 0, -3, 2147483647}); break;
    case 4: sprite.frameHeight = in.pick({1, 2, 4, 9, 20, 41, 0, -3, 2147483647}); break;
    case 5: sprite.setColourKey(in.byte(), in.byte(), in.byte()); break;
    case 6: sprite.setColourKeyFromFirstPixel(); break;
    case 7:
        sprite.makeShadow(in.pick({0, 4, -3, 40, -100000}), in.pick({0, 6, -2, 40, 100000}), in.byte(),
                          in.pick({128, 0, 255, 300, -1}));
        break;
    case 8: sprite.recolourShadow(in.byte(), in.pick({64, 0, 255, 511})); break;
    case 9: sprite.setShadowOffset(in.pick({0, 4, -3, 40}), in.pick({0, 6, -2, -40})); break;
    case 10: {
        // The copy may be of the very sprite it replaces.
        sprites[chosen] = std::make_unique<Sprite>(*sprites[in.byte() % SPRITES]);
    } break;
    case 11: sprite.copyFrom(other); break;
    case 12: {
        const std::string& file = gSheetFiles[in.byte() % 2];
        const char* name = (in.byte() & 7) == 0 ? "no such sheet.bmp" : file.c_str();
        sprite.load(name, in.pick({8, 12, 24, 1, 0}), in.pick({8, 16, 4, 0}), 4);
    } break;
    case 13: sprite.reset(); break;
    case 14: drawAndCheck(sprite, target, in); break;
    default: checkCollisions(sprites); break;
    }
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

void removeSheetFiles()
{
    for (const std::string& file : gSheetFiles) std::remove(file.c_str());
    rmdir(gScratchDir.c_str());
}

// Two BMP files for reloads: an 8-bit one and a 24-bit one, 24 by 16.
void writeSheetFiles()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sprite_fuzz_XXXXXX";
    char* made = mkdtemp(pattern.data());
    fuzzCheck(made != nullptr, "a scratch folder for the sheet files can be made");
    gScratchDir = pattern;
    const int depths[2] = {8, 24};
    for (int i = 0; i < 2; i++) {
        SDL_Surface* sheet = makeSheet(24, 16, depths[i], false, false);
        fuzzCheck(sheet != nullptr, "a sheet for a BMP file can be made");
        const std::uint8_t pattern8[] = {0x13, 0x22, 0x31, 0x40, 0x5b, 0x6a};
        ByteReader in(pattern8, sizeof pattern8);
        paintSheet(sheet, in);
        gSheetFiles[i] = gScratchDir + "/sheet" + std::to_string(depths[i]) + ".bmp";
        fuzzCheck(SDL_SaveBMP(sheet, gSheetFiles[i].c_str()) == 0, "a sheet BMP file can be written");
        SDL_FreeSurface(sheet);
    }
    std::atexit(removeSheetFiles);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0 || SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE) == nullptr) {
        std::fprintf(stderr, "sprite_geometry_fuzz: %s\n", SDL_GetError());
        std::exit(1);
    }
    writeSheetFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    int depthA = in.pick({8, 15, 16, 24, 32});
    int depthB = (in.byte() & 3) != 0 ? depthA : in.pick({8, 15, 16, 24, 32});
    SDL_Surface* sheets[3] = {sheetFromBytes(in, depthA), sheetFromBytes(in, depthB), nullptr};
    if (sheets[0] != nullptr && (in.byte() & 7) == 0) {
        // An RLE-encoded sheet has no plain pixels until it is locked.
        SDL_SetColorKey(sheets[0], SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(sheets[0]->format, 255, 0, 255));
        SDL_Surface* scratch = makeSheet(4, 4, depthA, false, false);
        if (scratch != nullptr) SDL_BlitSurface(sheets[0], nullptr, scratch, nullptr);
        SDL_FreeSurface(scratch);
    }
    // The draw target has the first sheet's format where it can, so that
    // the drawn pixels can be compared exactly.
    SDL_Surface* target = nullptr;
    if (sheets[0] != nullptr && sheets[0]->w >= 8 && sheets[0]->h >= 8) {
        target = SDL_ConvertSurface(sheets[0], sheets[0]->format, SDL_SWSURFACE);
    }
    if (target == nullptr) {
        target = makeSheet(32, 24, depthA, false, false);
    }
    fuzzCheck(target != nullptr, "a draw target can be made");
    SDL_SetColorKey(target, 0, 0);
    SDL_SetAlpha(target, 0, 255);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 10, 200, 30));
    sheets[2] = target;

    SpriteSlots sprites;
    sprites[0] = std::make_unique<Sprite>();
    sprites[1] = std::make_unique<Sprite>();
    attachSheet(*sprites[0], sheets[0], in);
    attachSheet(*sprites[1], sheets[1], in);
    sprites[2] = std::make_unique<Sprite>(*sprites[0]);
    for (int step = 0; step < MAX_STEPS && in.remaining() > 0; step++) {
        runStep(sprites, target, in);
        checkAllUnlocked(sprites, sheets, 3);
    }
    checkCollisions(sprites);
    for (std::unique_ptr<Sprite>& sprite : sprites) sprite.reset();
    for (SDL_Surface* sheet : sheets) SDL_FreeSurface(sheet);
    return 0;
}

// maze_picture_legend.cpp - the legend strip: swatches, marks and their words, set with FreeType.

#include "maze_picture_legend.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

// Draws a key of swatches, marks and words into an in-memory strip of palette indexes.
// drawMazeLegend opens the font, measures the longest text to fix one column width, picks how many
// columns fit beside the given maze width, and then paints the entries of mazeLegendEntries() down
// one column after another. The strip must have its size and paper background before drawSwatch
// and setWords run, because both write straight into its pixels. On failure the strip is left
// empty and a sentence explains why.
const char* const MAZE_LEGEND_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

const int TEXT_PIXELS = 12;  // the font's size
const int LINE = 18;         // from one entry's top to the next
const int MARGIN = 8;
const int GAP = 6;      // between a swatch and its words
const int GUTTER = 18;  // between columns
const int MAX_COLUMNS = 3;

// The words' width in the face, at its set size.
int measure(FT_Face face, const char* words)
{
    // Adds up the pen advances with the same monochrome hinting setWords uses, so the measured
    // width matches the text as set. A character that fails to load adds nothing here and is
    // skipped there too.
    int width = 0;
    for (const char* c = words; *c != '\0'; c++) {
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
            // FreeType gives advances in 64ths of a pixel; the shift turns 448 into 7 whole
            // pixels.
            width += (int)(face->glyph->advance.x >> 6);
        }
    }
    return width;
}

// Sets the words in ink with their baseline at (x, baseline).
void setWords(FT_Face face, const char* words, int x, int baseline, MazeLegendStrip* strip)
{
    for (const char* c = words; *c != '\0'; c++) {
        if (FT_Load_Char(face, (unsigned char)*c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
        const FT_GlyphSlotRec* glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned int by = 0; by < bitmap.rows; by++) {
            for (unsigned int bx = 0; bx < bitmap.width; bx++) {
                // Rows are pitch bytes apart, which can be more than the bits of one row need.
                const unsigned char* line = bitmap.buffer + (long)by * bitmap.pitch;
                // A monochrome bitmap packs eight pixels to a byte, leftmost in the high bit: bx =
                // 10 looks at byte 1 with mask 0x20.
                if ((line[bx >> 3] & (0x80 >> (bx & 7))) == 0) continue;
                const int px = x + glyph->bitmap_left + (int)bx;
                // bitmap_top counts upwards from the baseline while strip rows count downwards,
                // hence the subtraction; rows past it form the descenders.
                const int py = baseline - glyph->bitmap_top + (int)by;
                if (px >= 0 && px < strip->width && py >= 0 && py < strip->height) {
                    strip->pixels[(size_t)py * (size_t)strip->width + (size_t)px] = MAZE_PAINT_INK;
                }
            }
        }
        x += (int)(glyph->advance.x >> 6);
    }
}

void drawSwatch(const MazeLegendEntry& entry, int left, int top, MazeLegendStrip* strip)
{
    for (int v = 0; v < MAZE_LEGEND_SWATCH; v++) {
        for (int u = 0; u < MAZE_LEGEND_SWATCH; u++) {
            // -1 means leave the paper showing, which happens around a mark's shape; a plain
            // swatch fills its whole square.
            int paint = -1;
            if (entry.isMark) {
                paint = mazeMarkPaintAt(entry.shape, entry.paint, entry.outline, MAZE_LEGEND_SWATCH, u, v);
            } else {
                // The ink border keeps the white floor swatch visible on the white strip.
                const bool edge = u == 0 || v == 0 || u == MAZE_LEGEND_SWATCH - 1 || v == MAZE_LEGEND_SWATCH - 1;
                paint = edge ? MAZE_PAINT_INK : entry.paint;
            }
            // There is no clipping here: the caller's layout must leave room for the full square.
            if (paint >= 0)
                strip->pixels[(size_t)(top + v) * (size_t)strip->width + (size_t)(left + u)] = (unsigned char)paint;
        }
    }
}

}  // namespace

const std::vector<MazeLegendEntry>& mazeLegendEntries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. In the swatch rows the shape and outline are fillers that drawSwatch does not
    // read.
    static const std::vector<MazeLegendEntry> entries = {
        {"the entry, row 0 column 3", true, MAZE_PAINT_ENTRY_MARK, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"the finish reached (or the route's)", true, MAZE_PAINT_FINISH, MAZE_MARK_DISC, MAZE_PAINT_INK},
        {"where the loop rule switched on", true, MAZE_PAINT_INK, MAZE_MARK_CROSS, MAZE_PAINT_PAPER},
        {"a finish", false, MAZE_PAINT_FINISH, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"final path, also the shortest route", false, MAZE_PAINT_PATH_AND_ROUTE, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"final path elsewhere", false, MAZE_PAINT_PATH, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"shortest route through a dead end", false, MAZE_PAINT_ROUTE_ENTERED, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"shortest route, never entered", false, MAZE_PAINT_ROUTE, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"dead end: entered, backed out of", false, MAZE_PAINT_DEAD_END, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"a start cell", false, MAZE_PAINT_START, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"wall", false, MAZE_PAINT_WALL, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"floor never entered", false, MAZE_PAINT_FLOOR, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
        {"an unset cell", false, MAZE_PAINT_UNSET, MAZE_MARK_DIAMOND, MAZE_PAINT_INK},
    };
    return entries;
}

bool drawMazeLegend(int mazeWidth, MazeLegendStrip* strip, std::string* why)
{
    *strip = MazeLegendStrip();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *why = "no legend: FreeType could not start";
        return false;
    }
    if (FT_New_Face(library, MAZE_LEGEND_FONT, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, TEXT_PIXELS) != 0) {
        *why = std::string("no legend: cannot read the font ") + MAZE_LEGEND_FONT;
        // The face may be open already when setting the size is what failed; it has to go before
        // its library.
        if (face != nullptr) FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    const std::vector<MazeLegendEntry>& entries = mazeLegendEntries();
    int widest = 0;
    for (const MazeLegendEntry& entry : entries) widest = std::max(widest, measure(face, entry.words));
    const int column = MAZE_LEGEND_SWATCH + GAP + widest + GUTTER;
    // The last column needs no gutter, so one is added back before dividing. With widest = 200 a
    // column takes 235 pixels, and a maze 600 wide gives (600 - 16 + 18) / 235 = 2 columns. A very
    // narrow maze still gets one.
    const int columns = std::max(1, std::min(MAX_COLUMNS, (mazeWidth - 2 * MARGIN + GUTTER) / column));
    // Rounds up so that no entry is left over: 13 entries in 3 columns make 5 rows, filled 5, 5
    // and 3.
    const int perColumn = ((int)entries.size() + columns - 1) / columns;
    strip->width = 2 * MARGIN + columns * column - GUTTER;
    // The last row drops the spacing below its swatch except for 2 pixels, which leaves room for
    // descenders: 5 rows give 16 + 90 - 5 = 101.
    strip->height = 2 * MARGIN + perColumn * LINE - (LINE - MAZE_LEGEND_SWATCH - 2);
    strip->pixels.assign((size_t)strip->width * (size_t)strip->height, MAZE_PAINT_PAPER);
    for (size_t k = 0; k < entries.size(); k++) {
        const int left = MARGIN + (int)(k / (size_t)perColumn) * column;
        const int top = MARGIN + (int)(k % (size_t)perColumn) * LINE;
        drawSwatch(entries[k], left, top, strip);
        strip->swatchX.push_back(left);
        strip->swatchY.push_back(top);
        // The baseline is the swatch's bottom pixel row, so letters stand level with it.
        setWords(face, entries[k].words, left + MAZE_LEGEND_SWATCH + GAP, top + MAZE_LEGEND_SWATCH - 1, strip);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

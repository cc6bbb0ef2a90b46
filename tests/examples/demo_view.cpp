// demo_view.cpp - finding the followed walker, the lantern, its shadow and the legend in a picture.

#include "demo_view.h"

#include <vector>

namespace {

// Finds things in a picture by their exact colours. pixelsOf() scans the whole picture, and
// findSheetColours() averages the places found; findLantern() is that search with two fixed
// colours. measureShadow() uses the same pixels as a silhouette, slides it over a square of
// offsets and scores each with floorAt() and isShadowOf(), so it needs the phase of this same
// picture, with the scene at (0, 0). countLegend() instead looks at a fixed rectangle from the
// scene's corner.
const uint32_t LANTERN_GLOW = 0xFFC840;
const uint32_t LANTERN_CORE = 0xFFF4C0;
const uint32_t LEGEND_BOX = 0x182028;
const int LEGEND_LEFT = 8;  // the legend stands in this corner of the window
const int LEGEND_TOP = 8;
const int LEGEND_WIDTH = 320;
const int LEGEND_HEIGHT = 120;
const int SHADOW_REACH = 16;

uint32_t colourAt(const RgbImage& image, int x, int y)
{
    const unsigned char* p = image.at(x, y);
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

struct Point {
    int x;
    int y;
};

std::vector<Point> pixelsOf(const RgbImage& picture, const std::set<uint32_t>& colours)
{
    std::vector<Point> found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (colours.count(colourAt(picture, x, y))) found.push_back({x, y});
    return found;
}

bool inside(const RgbImage& picture, int x, int y)
{
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height;
}

}  // namespace

DemoSpot findSheetColours(const RgbImage& picture, const std::set<uint32_t>& colours)
{
    DemoSpot spot;
    for (const Point& p : pixelsOf(picture, colours)) {
        ++spot.pixels;
        spot.x += p.x;
        spot.y += p.y;
    }
    // Without a match the position stays (0, 0), so callers must check pixels before using it.
    if (spot.pixels > 0) {
        spot.x /= spot.pixels;
        spot.y /= spot.pixels;
    }
    return spot;
}

DemoSpot findLantern(const RgbImage& picture)
{
    return findSheetColours(picture, {LANTERN_GLOW, LANTERN_CORE});
}

DemoShadow measureShadow(const RgbImage& picture, const DemoSheets& sheets, const DemoFloorPhase& phase,
                         const std::set<uint32_t>& colours)
{
    const std::vector<Point> body = pixelsOf(picture, colours);
    // The walker's own places, for lookup: a moved silhouette overlaps the walker, which hides the
    // shadow there.
    std::set<std::pair<int, int>> occupied;
    for (const Point& p : body) occupied.insert({p.x, p.y});
    DemoShadow best;
    int bestScore = 0;
    // Tries 33 * 33 = 1089 offsets.
    for (int dy = -SHADOW_REACH; dy <= SHADOW_REACH; ++dy) {
        for (int dx = -SHADOW_REACH; dx <= SHADOW_REACH; ++dx) {
            // Where the silhouette moved by (dx, dy) leaves the walker: shadow counts for, floor against.
            int score = 0;
            int matched = 0;
            double darkness = 0.0;
            for (const Point& p : body) {
                const int x = p.x + dx;
                const int y = p.y + dy;
                // Places off the picture or under the walker count neither way; the bounds check
                // must come before floorAt() and at() read them.
                if (!inside(picture, x, y) || occupied.count({x, y})) continue;
                const unsigned char* floor = floorAt(sheets, phase, x, y);
                const unsigned char* pixel = picture.at(x, y);
                if (isShadowOf(pixel, floor)) {
                    ++score;
                    ++matched;
                    // The share of light lost: channel sums of 150 on a floor of 300 add 0.5.
                    darkness += 1.0 - (pixel[0] + pixel[1] + pixel[2]) / (double)(floor[0] + floor[1] + floor[2]);
                } else {
                    --score;
                }
            }
            // 30 shadowed and 10 other pixels score 20. As bestScore starts at 0, a winner has
            // matched above 0, which keeps the division valid; with no positive score the result
            // stays all zeros.
            if (score > bestScore) {
                bestScore = score;
                best.x = dx;
                best.y = dy;
                best.matched = matched;
                best.darkness = darkness / matched;
            }
        }
    }
    return best;
}

DemoLegendCounts countLegend(const RgbImage& picture, int left, int top)
{
    DemoLegendCounts counts;
    // Rows 8 to 127 and columns 8 to 327 from the scene's corner, read without a bounds check, so
    // the picture must contain them.
    for (int y = top + LEGEND_TOP; y < top + LEGEND_TOP + LEGEND_HEIGHT; ++y) {
        for (int x = left + LEGEND_LEFT; x < left + LEGEND_LEFT + LEGEND_WIDTH; ++x) {
            const unsigned char* p = picture.at(x, y);
            counts.box += colourAt(picture, x, y) == LEGEND_BOX;
            // The box colour's channels are all below 200, so no pixel counts as both box and
            // text.
            counts.text += p[0] >= 200 && p[1] >= 200 && p[2] >= 200;
        }
    }
    return counts;
}

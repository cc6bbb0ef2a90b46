// demo_picture.cpp - sorting the pixels of a picture of the sprite example.

#include "demo_picture.h"

namespace {

// Sorts the pixels of a scene by colour. loadDemoSheets() must fill a DemoSheets first;
// findFloorPhase() then tries each shift of the floor tile against the picture, and
// countDemoPicture() takes both results to put each pixel in its class. Floor and shadow are
// judged against the tile pixel floorAt() gives for that place, so their counts mean something
// only with the right phase, while walker, key, marker and black depend on colour alone. The order
// of these names is the order of ownColours, which callers index.
const char* const WALKER_FILES[] = {"WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "WalkerViolet.bmp"};
const uint32_t KEY = 0xFF00FF;
const uint32_t MARKER = 0xFFFF00;

// Packs the three bytes as 0xRRGGBB, first byte highest, so that bytes 255, 255, 0 equal MARKER.
uint32_t colourAt(const RgbImage& image, int x, int y)
{
    const unsigned char* p = image.at(x, y);
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

bool sameColour(const unsigned char* a, const unsigned char* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

bool isShadowOf(const unsigned char* pixel, const unsigned char* floor)
{
    bool shaded = true;
    // Integer form of a quarter to four fifths: a floor channel of 100 accepts 25 to 80 (80 * 5 <=
    // 400, 25 * 4 >= 100). All three channels must pass, and a floor channel of 0 accepts only 0.
    for (int c = 0; c < 3; ++c) shaded = shaded && pixel[c] * 5 <= floor[c] * 4 && pixel[c] * 4 >= floor[c];
    return shaded;
}

const unsigned char* floorAt(const DemoSheets& sheets, const DemoFloorPhase& phase, int x, int y)
{
    // The modulo repeats the tile: with one 64 wide, phase 60 and x 10 read column 6. x, y and the
    // phase must not be negative, as the remainder would be negative too.
    return sheets.floor.at((x + phase.x) % sheets.floor.width, (y + phase.y) % sheets.floor.height);
}

bool findFloorPhase(const RgbImage& picture, int left, int top, const DemoSheets& sheets, DemoFloorPhase* phase)
{
    // Every fourth pixel across and down is plenty: the tile's joints and specks fix its phase.
    const int step = 4;
    // Below any real count, so the first candidate is stored even with no match; *phase can
    // therefore change although the result is false.
    int best = -1;
    for (int py = 0; py < sheets.floor.height; ++py) {
        for (int px = 0; px < sheets.floor.width; ++px) {
            const DemoFloorPhase candidate = {px, py};
            int matches = 0;
            for (int y = 0; y < DEMO_HEIGHT; y += step)
                for (int x = 0; x < DEMO_WIDTH; x += step)
                    matches += sameColour(picture.at(left + x, top + y), floorAt(sheets, candidate, x, y));
            // Strictly greater, so among equal candidates the first tried stays.
            if (matches > best) {
                best = matches;
                *phase = candidate;
            }
        }
    }
    // 160 * 120 = 19200 pixels are sampled, so at least 6400 must match.
    return best * 3 >= (DEMO_WIDTH / step) * (DEMO_HEIGHT / step);
}

bool loadDemoSheets(const std::string& folder, DemoSheets* sheets, std::string* why)
{
    // Once ok is false the later loads are skipped, so *why keeps the message of the first
    // failure.
    bool ok = loadBmp(folder + "/Floor.bmp", &sheets->floor, why);
    std::vector<std::set<uint32_t>> colours;
    for (const char* file : WALKER_FILES) {
        RgbImage sheet;
        ok = ok && loadBmp(folder + "/" + file, &sheet, why);
        std::set<uint32_t> own;
        for (int y = 0; ok && y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x)
                if (colourAt(sheet, x, y) != KEY) own.insert(colourAt(sheet, x, y));
        colours.push_back(own);
    }
    for (size_t i = 0; ok && i < colours.size(); ++i) {
        sheets->walkerColours.insert(colours[i].begin(), colours[i].end());
        // Starts from the sheet's full set and drops what another sheet also has; a colour shared
        // by two sheets ends up in neither's own set.
        std::set<uint32_t> own = colours[i];
        for (size_t j = 0; j < colours.size(); ++j)
            if (j != i)
                for (uint32_t c : colours[j]) own.erase(c);
        sheets->ownColours.push_back(own);
    }
    return ok;
}

DemoCounts countDemoPicture(const RgbImage& picture, int left, int top, const DemoSheets& sheets,
                            const DemoFloorPhase& phase)
{
    DemoCounts counts;
    std::vector<int> ownSeen(sheets.ownColours.size(), 0);
    auto isWalker = [&](int x, int y) { return sheets.walkerColours.count(colourAt(picture, left + x, top + y)) > 0; };
    for (int y = 0; y < DEMO_HEIGHT; ++y) {
        for (int x = 0; x < DEMO_WIDTH; ++x) {
            const uint32_t colour = colourAt(picture, left + x, top + y);
            const unsigned char* floor = floorAt(sheets, phase, x, y);
            // These three tallies are independent of the sorting below: a black pixel may also
            // count as shadow or walker.
            counts.key += colour == KEY;
            counts.marker += colour == MARKER;
            counts.black += colour == 0;
            // The order decides ties: a walker's colour wins even where it equals the floor, and
            // shadow is tried only on pixels that differ from the floor.
            if (isWalker(x, y)) {
                ++counts.walker;
                for (size_t s = 0; s < sheets.ownColours.size(); ++s)
                    ownSeen[s] += static_cast<int>(sheets.ownColours[s].count(colour));
            } else if (sameColour(picture.at(left + x, top + y), floor)) {
                ++counts.floor;
            } else if (isShadowOf(picture.at(left + x, top + y), floor)) {
                ++counts.shadow;
            }
        }
    }
    for (int seen : ownSeen) counts.sheetsSeen += seen >= 20;
    return counts;
}

// A differential test of Maze::draw: generated grids drawn by the maze and by
// a plain pass over every cell, written out here, must leave the same pixels
// on the target and the same fields in every sprite.
//
// The maze draws only the cells whose tiles can touch the target and finds
// the last cell of each kind by a block scan from the end of the grid; the
// generator aims at the boundaries of both: every width from 0 to 104
// columns (32-cell blocks and their tails), heights across several
// eight-row groups, bands of rows drawn from different sets of codes (so a
// kind's last cell may lie far up), unset codes of any value, the navigator
// anywhere (out of sight on one axis, outside the grid), sprites shared
// between kinds and with the navigator or missing, shadows reaching back,
// targets smaller and larger than the grid. The grid's rows are separate
// allocations of exactly their length, so the sanitizer build sees a read
// past a row's end.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "SDL.h"
#include "full_pass_draw.h"
#include "maze.h"
#include "maze_test_support.h"
#include "sprite.h"

#ifdef MAZE_TEST_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const int KINDS = 5;  // start, finish, wall, empty, navigator
const char* const SHEET_FILES[KINDS] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp", "Navigator.bmp"};
const int SHEET_FRAMES[KINDS] = {1, 1, 1, 1, 8};
const char* const KIND_NAMES[KINDS] = {"start", "finish", "wall", "empty", "navigator"};

// A sheet of 20x20 frames whose every pixel tells its sheet, frame and
// place, with a black border that the colour key makes see-through (so a
// shadow shows around the tile).
bool saveSheet(const std::string& path, int kind, int frames)
{
    SDL_Surface* sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, TILE_SIZE * frames, TILE_SIZE, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (sheet == nullptr) {
        ADD_FAILURE() << "SDL_CreateRGBSurface: " << SDL_GetError();
        return false;
    }
    for (int y = 0; y < TILE_SIZE; y++) {
        Uint32* row = (Uint32*)((Uint8*)sheet->pixels + (long)y * sheet->pitch);
        for (int x = 0; x < sheet->w; x++) {
            int fx = x % TILE_SIZE;
            bool border = fx < 2 || fx >= TILE_SIZE - 2 || y < 2 || y >= TILE_SIZE - 2;
            row[x] = border ? 0
                            : SDL_MapRGB(sheet->format, (Uint8)(30 + 40 * kind + 4 * (x / TILE_SIZE)), (Uint8)(fx * 12),
                                         (Uint8)(y * 12));
        }
    }
    bool saved = SDL_SaveBMP(sheet, path.c_str()) == 0;
    if (!saved) {
        ADD_FAILURE() << "SDL_SaveBMP " << path << ": " << SDL_GetError();
    }
    SDL_FreeSurface(sheet);
    return saved;
}

// Every field of a sprite, as text, so that two states compare at once and
// a difference reads in the failure message.
std::string fieldsOf(const Sprite* s)
{
    if (s == nullptr) {
        return "none";
    }
    std::ostringstream out;
    out << "x=" << s->x << " y=" << s->y << " frame=" << s->frame << " r1=" << s->reserved1 << " dest=" << s->destX
        << "," << s->destY << " speed=" << s->speed << " r2=" << s->reserved2 << " r3=" << s->reserved3
        << " fpd=" << s->framesPerDirection << " frames=" << s->frameCount << " r4-7=" << s->reserved4 << ","
        << s->reserved5 << "," << s->reserved6 << "," << s->reserved7 << " heading=" << s->heading
        << " shadow=" << s->shadowEnabled << " image=" << (const void*)s->image
        << " shadowImage=" << (const void*)s->shadowImage << " sheet=" << s->imageWidth << "x" << s->imageHeight
        << " frameSize=" << s->frameWidth << "x" << s->frameHeight << " sheetFrames=" << s->sheetFrames
        << " file=" << s->fileName.c_str() << " r8-9=" << s->reserved8 << "," << s->reserved9
        << " moveAngle=" << s->moveAngle << " rflag=" << s->reservedFlag << " r10-13=" << s->reserved10 << ","
        << s->reserved11 << "," << s->reserved12 << "," << s->reserved13 << " shadowOffset=" << s->shadowOffsetX << ","
        << s->shadowOffsetY << " shadowColour=" << s->shadowColour << " shadowAlpha=" << s->shadowAlpha
        << " r14=" << s->reserved14 << " key=" << s->colourKey << " r15-16=" << s->reserved15 << "," << s->reserved16
        << " owns=" << s->ownsImage;
    return out.str();
}

// The case being drawn, told on the test's own standard error stream if the
// process ends inside a draw (a grid index outside the grid or a sanitizer's
// finding ends it there, while the draw's output goes to a capture).
int savedStderr = -1;
std::string unfinishedCase;

void reportUnfinishedCase()
{
    if (!unfinishedCase.empty() && savedStderr >= 0) {
        std::string line = "maze_draw_model_test: the process ended while drawing " + unfinishedCase + "\n";
        ssize_t written = write(savedStderr, line.data(), line.size());
        (void)written;
    }
}

// The maze's five sprite slots, in the order of KIND_NAMES.
Sprite** slotOf(Maze& maze, int kind)
{
    Sprite** slots[KINDS] = {&maze.startTile, &maze.finishTile, &maze.wallTile, &maze.emptyTile, &maze.navigator};
    return slots[kind];
}

// The first row at which two surfaces of one size and format differ, or -1.
int firstDifferentRow(SDL_Surface* a, SDL_Surface* b)
{
    for (int y = 0; y < a->h; y++) {
        if (std::memcmp((Uint8*)a->pixels + (long)y * a->pitch, (Uint8*)b->pixels + (long)y * b->pitch,
                        (size_t)a->w * 4) != 0) {
            return y;
        }
    }
    return -1;
}

// One generated case: the grid, the sprites' sharing and state, the target.
struct Drawing {
    int rows = 0, cols = 0;
    int navRow = 0, navCol = 0;
    int targetW = 1, targetH = 1;
    int sheetOf[KINDS] = {0, 1, 2, 3, 4};  // which pooled sprite fills each slot; -1: none
    std::string describe() const
    {
        std::ostringstream out;
        out << rows << " by " << cols << ", navigator at " << navRow << "," << navCol << ", target " << targetW << "x"
            << targetH << ", sprites";
        for (int k : sheetOf) {
            out << " " << k;
        }
        return out.str();
    }
};

class MazeDrawModelTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string oldDir;
    SDL_Surface* screen = nullptr;
    std::unique_ptr<Sprite> pool[KINDS];

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        savedStderr = dup(2);
        std::atexit(reportUnfinishedCase);
#ifdef MAZE_TEST_ASAN
        // A sanitizer's report of a read past a row, made inside a draw,
        // would go to the capture too.
        __sanitizer_set_report_fd(reinterpret_cast<void*>((intptr_t)savedStderr));
        __sanitizer_set_death_callback(reportUnfinishedCase);
#endif
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
            FAIL() << "SDL_Init: " << SDL_GetError();
        }
    }

    static void TearDownTestSuite()
    {
        SDL_Quit();
    }

    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        screen = SDL_SetVideoMode(600, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << "SDL_SetVideoMode: " << SDL_GetError();
        ASSERT_EQ(screen->format->BytesPerPixel, 4);
        for (int k = 0; k < KINDS; k++) {
            std::string path = dir.path() + "/" + SHEET_FILES[k];
            ASSERT_TRUE(saveSheet(path, k, SHEET_FRAMES[k]));
            pool[k] = std::make_unique<Sprite>(path.c_str(), TILE_SIZE, TILE_SIZE, SHEET_FRAMES[k]);
            ASSERT_NE(pool[k]->image, nullptr) << path;
            pool[k]->setColourKey(0, 0, 0);
            ASSERT_EQ(pool[k]->makeShadow(3, 3, 20, 140), 1);
        }
    }

    // Sizes the grid and fills it in bands of rows, each drawn from its own
    // mix of codes, then scatters a few starts and finishes.
    static void fillGrid(Maze& maze, int rows, int cols, std::mt19937& random)
    {
        const int unsetCodes[] = {CELL_UNSET, 4, 5, -2, 1000, INT_MIN, INT_MAX};
        const int codes[] = {CELL_WALL, CELL_EMPTY, CELL_START, CELL_FINISH, CELL_UNSET};
        maze.grid.resize(rows, cols);
        int r = 0;
        while (r < rows) {
            int bandEnd = r + 1 + (int)(random() % 24);
            unsigned mix = 1 + random() % 31;  // a non-empty subset of `codes`
            int weights[5];
            int total = 0;
            for (int k = 0; k < 5; k++) {
                // Walls and floor common, the rest rare.
                weights[k] = (mix & (1u << k)) == 0 ? 0 : (k < 2 ? 20 : 1);
                total += weights[k];
            }
            for (; r < bandEnd && r < rows; r++) {
                for (int c = 0; c < cols; c++) {
                    int pick = (int)(random() % (unsigned)total);
                    int k = 0;
                    while (pick >= weights[k]) {
                        pick -= weights[k++];
                    }
                    maze.grid[r][c] = codes[k] == CELL_UNSET ? unsetCodes[random() % 7] : codes[k];
                }
            }
        }
        if (rows > 0 && cols > 0) {
            for (int n = (int)(random() % 4); n > 0; n--) {
                maze.grid[(int)(random() % rows)][(int)(random() % cols)] =
                    random() % 2 == 0 ? CELL_START : CELL_FINISH;
            }
        }
    }

    // A coordinate on an axis of `count` cells: mostly inside, often the
    // last, at times just outside either end.
    static int someCell(int count, std::mt19937& random)
    {
        switch (random() % 8) {
        case 0: return -1 - (int)(random() % 3);
        case 1: return count + (int)(random() % 3);
        case 2: return count - 1;
        default: return count > 0 ? (int)(random() % count) : 0;
        }
    }

    // A target extent for `cells` cells: often smaller than the grid, at
    // times a cell's fraction, at times larger.
    static int someExtent(int cells, std::mt19937& random)
    {
        int full = cells * TILE_SIZE;
        switch (random() % 4) {
        case 0: return 1 + (int)(random() % 45);
        case 1: return full + 1 + (int)(random() % 60);
        default: return 1 + (int)(random() % (unsigned)(full + 20));
        }
    }

    // Generates one case, draws it both ways and compares the results.
    void drawAndCompare(int cols, unsigned seed)
    {
        std::mt19937 random(seed);
        Drawing d;
        d.cols = cols;
        d.rows = (int)(random() % 45);
        d.navRow = someCell(d.rows, random);
        d.navCol = someCell(d.cols, random);
        d.targetW = someExtent(d.cols, random);
        d.targetH = someExtent(d.rows, random);
        for (int k = 0; k < KINDS; k++) {
            int pick = (int)(random() % 12);
            d.sheetOf[k] = pick < 7 ? k : (pick == 11 ? -1 : pick - 7);  // own, shared, or none
        }
        if (random() % 6 == 0) {
            d.sheetOf[4] = d.sheetOf[random() % 4];  // the navigator shares a tile's sprite
        }
        const std::string name = "seed " + std::to_string(seed) + ": " + d.describe();
        SCOPED_TRACE(name);

        Maze maze;
        fillGrid(maze, d.rows, d.cols, random);
        maze.currentRow = d.navRow;
        maze.currentCol = d.navCol;
        for (int k = 0; k < KINDS; k++) {
            Sprite* sprite = pool[k].get();
            sprite->x = (double)(random() % 5000) - 1000.5;
            sprite->y = (double)(random() % 5000) - 1000.5;
            // A frame the clock never gives, so an unset frame shows.
            sprite->frame = 3 + (int)(random() % 5);
            sprite->shadowEnabled = random() % 3 == 0 ? 1 : 0;
            sprite->setShadowOffset((int)(random() % 91) - 60, (int)(random() % 91) - 60);
            *slotOf(maze, k) = d.sheetOf[k] < 0 ? nullptr : pool[d.sheetOf[k]].get();
        }

        SDL_Surface* drawn = SDL_CreateRGBSurface(SDL_SWSURFACE, d.targetW, d.targetH, 32, screen->format->Rmask,
                                                  screen->format->Gmask, screen->format->Bmask, 0);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        SDL_FillRect(drawn, nullptr, SDL_MapRGB(drawn->format, 7, (Uint8)(seed % 251), 9));
        SDL_Surface* full = SDL_ConvertSurface(drawn, drawn->format, SDL_SWSURFACE);
        ASSERT_NE(full, nullptr) << SDL_GetError();

        std::string before[KINDS];
        for (int k = 0; k < KINDS; k++) {
            before[k] = fieldsOf(pool[k].get());
        }
        const double startX[KINDS] = {pool[0]->x, pool[1]->x, pool[2]->x, pool[3]->x, pool[4]->x};
        const double startY[KINDS] = {pool[0]->y, pool[1]->y, pool[2]->y, pool[3]->y, pool[4]->y};
        const int startFrame[KINDS] = {pool[0]->frame, pool[1]->frame, pool[2]->frame, pool[3]->frame, pool[4]->frame};

        unfinishedCase = name;
        testing::internal::CaptureStderr();
        Uint32 firstPeriod = SDL_GetTicks() / 30u;
        maze.draw(drawn);
        Uint32 lastPeriod = SDL_GetTicks() / 30u;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawing Maze\n");
        unfinishedCase.clear();

        std::string got[KINDS];
        for (int k = 0; k < KINDS; k++) {
            got[k] = fieldsOf(pool[k].get());
        }
        // The full pass takes the frame the draw took, which must be one the
        // clock gave during the draw.
        bool navigatorShown =
            maze.navigator != nullptr && d.navRow >= 0 && d.navRow < d.rows && d.navCol >= 0 && d.navCol < d.cols;
        int frame = navigatorShown ? maze.navigator->frame : -1;
        if (navigatorShown) {
            bool clockFrame = false;
            for (Uint32 period = firstPeriod; period <= lastPeriod && period < firstPeriod + 3; period++) {
                clockFrame = clockFrame || (Uint32)frame == period % 3u;
            }
            EXPECT_TRUE(clockFrame) << "navigator frame " << frame << ", clock periods " << firstPeriod << " to "
                                    << lastPeriod;
        }

        for (int k = 0; k < KINDS; k++) {
            pool[k]->x = startX[k];
            pool[k]->y = startY[k];
            pool[k]->frame = startFrame[k];
            EXPECT_EQ(fieldsOf(pool[k].get()), before[k]) << KIND_NAMES[k] << ": a field the draw has no business with";
        }
        drawEveryCell(maze, full, frame);
        for (int k = 0; k < KINDS; k++) {
            EXPECT_EQ(got[k], fieldsOf(pool[k].get())) << "sprite " << k << " (" << KIND_NAMES[k] << "'s own)";
        }
        int row = firstDifferentRow(full, drawn);
        EXPECT_EQ(row, -1) << "the pictures differ from pixel row " << row;

        for (int k = 0; k < KINDS; k++) {
            *slotOf(maze, k) = nullptr;  // the pool owns the sprites
        }
        SDL_FreeSurface(full);
        SDL_FreeSurface(drawn);
    }
};

TEST_F(MazeDrawModelTest, GeneratedGridsDrawAsThePassOverEveryCell)
{
    // Ten grids of every width: about a second under the sanitizers.
    const unsigned baseSeed = 19;
    const int perWidth = 10;
    unsigned seed = baseSeed;
    for (int cols = 0; cols <= 104 && !HasFailure(); cols++) {
        for (int n = 0; n < perWidth && !HasFailure(); n++) {
            drawAndCompare(cols, seed++);
        }
    }
}

}  // namespace

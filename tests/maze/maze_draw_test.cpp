// Tests of the Maze renderer on the dummy video driver's screen surface.

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "SDL.h"
#include "full_pass_draw.h"
#include "maze.h"
#include "maze_test_support.h"
#include "sprite.h"

namespace {

// Every tile pixel (x, y) is (kind, x * 12, y * 12), so a tile drawn at the
// wrong place or from the wrong frame shows up pixel by pixel.
const Uint8 RED_START = 10;
const Uint8 RED_FINISH = 50;
const Uint8 RED_WALL = 90;
const Uint8 RED_EMPTY = 130;
const Uint8 RED_NAVIGATOR = 170;   // frame f is RED_NAVIGATOR + 10 * f
const Uint8 RED_BACKGROUND = 255;  // the screen before a draw

Uint8 redOfCode(int code)
{
    switch (code) {
    case CELL_START: return RED_START;
    case CELL_FINISH: return RED_FINISH;
    case CELL_WALL: return RED_WALL;
    case CELL_EMPTY: return RED_EMPTY;
    default: return RED_BACKGROUND;
    }
}

// Saves a sheet of `frames` 20x20 frames, frame f with red `red + 10 * f`.
bool saveSheet(const std::string& path, Uint8 red, int frames, int redStep = 10)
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
            int frame = x / TILE_SIZE;
            row[x] = SDL_MapRGB(sheet->format, (Uint8)(red + redStep * frame), (Uint8)((x % TILE_SIZE) * 12),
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

struct Rgb {
    Uint8 r, g, b;
};

class MazeDrawTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::string oldDir;
    SDL_Surface* screen = nullptr;

    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
            FAIL() << "SDL_Init: " << SDL_GetError();
        }
    }

    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        screen = SDL_SetVideoMode(600, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << "SDL_SetVideoMode: " << SDL_GetError();
        ASSERT_EQ(screen->format->BytesPerPixel, 4);
        char* cwd = getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        oldDir = cwd;
        std::free(cwd);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fillScreen(RED_BACKGROUND);
    }

    void TearDown() override
    {
        if (!oldDir.empty()) {
            EXPECT_EQ(chdir(oldDir.c_str()), 0);
        }
    }

    void saveTiles()
    {
        ASSERT_TRUE(saveSheet("Start.bmp", RED_START, 1));
        ASSERT_TRUE(saveSheet("Finish.bmp", RED_FINISH, 1));
        ASSERT_TRUE(saveSheet("Wall.bmp", RED_WALL, 1));
        ASSERT_TRUE(saveSheet("Empty.bmp", RED_EMPTY, 1));
        ASSERT_TRUE(saveSheet("Navigator.bmp", RED_NAVIGATOR, 8));
    }

    // Fills the screen with the pattern colour of `red`, so that a cell left
    // alone by a draw still reads as a well-formed block of that colour.
    void fillScreen(Uint8 red)
    {
        ASSERT_EQ(SDL_LockSurface(screen), 0) << SDL_GetError();
        for (int y = 0; y < screen->h; y++) {
            Uint32* row = (Uint32*)((Uint8*)screen->pixels + (long)y * screen->pitch);
            for (int x = 0; x < screen->w; x++) {
                row[x] = SDL_MapRGB(screen->format, red, (Uint8)((x % TILE_SIZE) * 12), (Uint8)((y % TILE_SIZE) * 12));
            }
        }
        SDL_UnlockSurface(screen);
    }

    Rgb pixelAt(int x, int y)
    {
        Rgb rgb = {0, 0, 0};
        bool locked = SDL_MUSTLOCK(screen);
        if (locked && SDL_LockSurface(screen) != 0) {
            ADD_FAILURE() << "SDL_LockSurface: " << SDL_GetError();
            return rgb;
        }
        Uint32 pixel = *(Uint32*)((Uint8*)screen->pixels + (long)y * screen->pitch + (long)x * 4);
        SDL_GetRGB(pixel, screen->format, &rgb.r, &rgb.g, &rgb.b);
        if (locked) {
            SDL_UnlockSurface(screen);
        }
        return rgb;
    }

public:
    int redAt(int row, int col) { return blockRed(row, col); }

protected:
    // The red of the block at cell (row, col) if every pixel of it carries
    // the tile pattern with one red, else -1.
    int blockRed(int row, int col)
    {
        int red = pixelAt(col * TILE_SIZE, row * TILE_SIZE).r;
        for (int y = 0; y < TILE_SIZE; y++) {
            for (int x = 0; x < TILE_SIZE; x++) {
                Rgb p = pixelAt(col * TILE_SIZE + x, row * TILE_SIZE + y);
                if (p.r != red || p.g != x * 12 || p.b != y * 12) {
                    return -1;
                }
            }
        }
        return red;
    }

    // Checks that every visible cell shows its code's tile, or the
    // background on an unset cell, except the cell
    // (navRow, navCol), which must show a navigator frame in [lo, hi].
    void expectCells(Maze& maze, int navRow, int navCol, int lo, int hi)
    {
        int rows = maze.numRows() < 30 ? maze.numRows() : 30;
        int cols = maze.numCols() < 30 ? maze.numCols() : 30;
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                SCOPED_TRACE("cell " + std::to_string(r) + "," + std::to_string(c));
                int red = blockRed(r, c);
                if (r == navRow && c == navCol) {
                    EXPECT_GE(red, RED_NAVIGATOR + 10 * lo);
                    EXPECT_LE(red, RED_NAVIGATOR + 10 * hi);
                    EXPECT_EQ((red - RED_NAVIGATOR) % 10, 0);
                } else {
                    EXPECT_EQ(red, redOfCode(maze.cell(r, c)));
                }
            }
        }
    }

    // Makes the navigator's frame tell: waits until the clock stands where
    // a frame taken modulo 8 instead of 3 would be 3 to 7 for at least the
    // next 20 ms (SDL's first 90 ms give frame 0 under any rule), and gives
    // the navigator frame 7, which the rule never gives, so that a draw
    // that leaves the frame unset shows it too.
    static void makeTheFrameTell(const Maze& maze)
    {
        while (SDL_GetTicks() % 240u < 95u || SDL_GetTicks() % 240u >= 220u) {
            SDL_Delay(1);
        }
        ASSERT_NE(maze.navigator, nullptr);
        maze.navigator->frame = 7;
    }

    Maze* loadMaze(const std::vector<std::string>& rows)
    {
        std::string path = dir.writeFile("maze.txt", mazeText(rows));
        return new Maze(path.c_str());
    }
};

int navigatorFrameNow()
{
    return (int)((SDL_GetTicks() / 30u) % 3u);
}

TEST_F(MazeDrawTest, LoadImagesCreatesTheFiveTilesInDisplayFormat)
{
    saveTiles();
    Maze maze;
    maze.loadImages();
    const Sprite* const tiles[] = {maze.startTile, maze.finishTile, maze.wallTile, maze.emptyTile};
    for (const Sprite* tile : tiles) {
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->image, nullptr);
        EXPECT_EQ(tile->frameWidth, TILE_SIZE);
        EXPECT_EQ(tile->frameHeight, TILE_SIZE);
        EXPECT_EQ(tile->frameCount, 1);
        EXPECT_EQ(tile->image->format->BitsPerPixel, screen->format->BitsPerPixel);
    }
    ASSERT_NE(maze.navigator, nullptr);
    ASSERT_NE(maze.navigator->image, nullptr);
    EXPECT_EQ(maze.navigator->frameCount, 8);
    EXPECT_EQ(maze.navigator->imageWidth, 8 * TILE_SIZE);
    EXPECT_EQ(maze.navigator->frameWidth, TILE_SIZE);
    EXPECT_EQ(maze.navigator->frameHeight, TILE_SIZE);

    // A second call replaces the sprites (the sanitizer build would report
    // the first set if it leaked).
    maze.loadImages();
    ASSERT_NE(maze.navigator, nullptr);
    EXPECT_NE(maze.navigator->image, nullptr);
}

TEST_F(MazeDrawTest, DrawsEachCellsTileAndTheNavigatorInsteadOfItsTile)
{
    saveTiles();
    Maze* maze = loadMaze({"*s f*", "* ? *", "*fs *"});
    ASSERT_EQ(maze->numCols(), 5);
    maze->loadImages();
    maze->currentRow = 1;
    maze->currentCol = 3;
    makeTheFrameTell(*maze);

    testing::internal::CaptureStderr();
    int before = navigatorFrameNow();
    maze->draw(screen);
    int after = navigatorFrameNow();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawing Maze\n");

    // The frame the clock gives; if it moved on during the draw, any of 0..2.
    int lo = before == after ? before : 0;
    int hi = before == after ? before : 2;
    expectCells(*maze, 1, 3, lo, hi);
    EXPECT_EQ(maze->navigator->frame, (blockRed(1, 3) - RED_NAVIGATOR) / 10);

    // Nothing but the sprites changes: the grid and the position stay.
    EXPECT_EQ(maze->currentRow, 1);
    EXPECT_EQ(maze->currentCol, 3);
    EXPECT_EQ(maze->cell(1, 3), CELL_EMPTY);
    EXPECT_EQ(maze->cell(1, 2), CELL_UNSET);
    // Each tile sprite stays on the last cell of its kind in drawing order.
    EXPECT_EQ(maze->wallTile->x, 4 * TILE_SIZE);
    EXPECT_EQ(maze->wallTile->y, 2 * TILE_SIZE);
    EXPECT_EQ(maze->startTile->x, 2 * TILE_SIZE);
    EXPECT_EQ(maze->startTile->y, 2 * TILE_SIZE);
    EXPECT_EQ(maze->finishTile->x, 1 * TILE_SIZE);
    EXPECT_EQ(maze->finishTile->y, 2 * TILE_SIZE);
    EXPECT_EQ(maze->emptyTile->x, 3 * TILE_SIZE);
    EXPECT_EQ(maze->emptyTile->y, 2 * TILE_SIZE);
    EXPECT_EQ(maze->navigator->x, 3 * TILE_SIZE);
    EXPECT_EQ(maze->navigator->y, 1 * TILE_SIZE);
    // Outside the grid the screen is untouched.
    EXPECT_EQ(blockRed(0, 5), RED_BACKGROUND);
    EXPECT_EQ(blockRed(3, 0), RED_BACKGROUND);
    delete maze;
}

TEST_F(MazeDrawTest, UnsetCellKeepsWhatWasDrawnAndTilesReturnWhenTheNavigatorLeaves)
{
    saveTiles();
    Maze* maze = loadMaze({"*?  *"});
    maze->loadImages();

    maze->currentRow = 0;
    maze->currentCol = 1;  // the unset cell
    makeTheFrameTell(*maze);
    maze->draw(screen);
    int navRed = blockRed(0, 1);
    EXPECT_GE(navRed, RED_NAVIGATOR);
    EXPECT_LE(navRed, RED_NAVIGATOR + 20);

    maze->currentCol = 2;
    maze->draw(screen);
    EXPECT_EQ(blockRed(0, 1), navRed) << "an unset cell is never painted over";
    maze->currentCol = 3;
    maze->draw(screen);
    EXPECT_EQ(blockRed(0, 2), RED_EMPTY) << "the tile comes back after the navigator";
    EXPECT_EQ(blockRed(0, 1), navRed);
    delete maze;
}

TEST_F(MazeDrawTest, NavigatorOutsideTheGridIsNotDrawn)
{
    saveTiles();
    Maze* maze = loadMaze({"* f", "s *"});
    maze->loadImages();
    const int positions[][2] = {{-1, 0}, {0, 3}, {2, 0}, {0, -1}, {5, 7}};
    for (const auto& pos : positions) {
        SCOPED_TRACE("navigator at " + std::to_string(pos[0]) + "," + std::to_string(pos[1]));
        fillScreen(RED_BACKGROUND);
        maze->currentRow = pos[0];
        maze->currentCol = pos[1];
        maze->navigator->x = 123;
        maze->navigator->y = 456;
        maze->draw(screen);
        expectCells(*maze, -1, -1, 0, 0);
        EXPECT_EQ(maze->navigator->x, 123);
        EXPECT_EQ(maze->navigator->y, 456);
        EXPECT_EQ(maze->currentRow, pos[0]);
        EXPECT_EQ(maze->currentCol, pos[1]);
    }
    delete maze;
}

TEST_F(MazeDrawTest, MazeLargerThanTheScreenShowsItsFirstThirtyRowsAndColumns)
{
    saveTiles();
    const char symbols[] = {'*', ' ', 'f', 's', '?'};
    std::vector<std::string> rows;
    for (int r = 0; r < 35; r++) {
        std::string row;
        for (int c = 0; c < 41; c++) {
            row += symbols[(r * 7 + c * 3) % 5];
        }
        rows.push_back(row);
    }
    Maze* maze = loadMaze(rows);
    ASSERT_EQ(maze->numRows(), 35);
    ASSERT_EQ(maze->numCols(), 41);
    maze->loadImages();
    maze->currentRow = 29;
    maze->currentCol = 29;
    maze->draw(screen);
    expectCells(*maze, 29, 29, 0, 2);
    // The cells off the screen are still visited: the wall tile ends on the
    // last wall of the grid, far outside the surface.
    int lastWallCol = -1;
    for (int c = 0; c < 41; c++) {
        if (maze->cell(34, c) == CELL_WALL) {
            lastWallCol = c;
        }
    }
    ASSERT_GE(lastWallCol, 30);
    EXPECT_EQ(maze->wallTile->x, lastWallCol * TILE_SIZE);
    EXPECT_EQ(maze->wallTile->y, 34 * TILE_SIZE);
    delete maze;
}

// ---------------------------------------------------------------------------
// Drawing only what can be seen leaves everything as the full pass does
// ---------------------------------------------------------------------------

bool navigatorInGrid(Maze& maze)
{
    return maze.currentRow >= 0 && maze.currentRow < maze.numRows() && maze.currentCol >= 0 &&
           maze.currentCol < maze.numCols();
}

struct SpriteFields {
    double x, y;
    int frame;
};

std::vector<SpriteFields> fieldsOf(const Maze& maze)
{
    std::vector<SpriteFields> fields;
    for (Sprite* sprite : {maze.startTile, maze.finishTile, maze.wallTile, maze.emptyTile, maze.navigator}) {
        fields.push_back({sprite->x, sprite->y, sprite->frame});
    }
    return fields;
}

void setFields(Maze& maze, const std::vector<SpriteFields>& fields)
{
    Sprite* sprites[] = {maze.startTile, maze.finishTile, maze.wallTile, maze.emptyTile, maze.navigator};
    for (size_t i = 0; i < fields.size(); i++) {
        sprites[i]->x = fields[i].x;
        sprites[i]->y = fields[i].y;
        sprites[i]->frame = fields[i].frame;
    }
}

// True when both surfaces, of one size and format, hold the same pixels.
bool samePixels(SDL_Surface* a, SDL_Surface* b)
{
    bool same = SDL_LockSurface(a) == 0;
    if (same && SDL_LockSurface(b) == 0) {
        for (int y = 0; y < a->h && same; y++) {
            same = std::memcmp((Uint8*)a->pixels + (long)y * a->pitch, (Uint8*)b->pixels + (long)y * b->pitch,
                               (size_t)a->w * a->format->BytesPerPixel) == 0;
        }
        SDL_UnlockSurface(b);
    } else {
        ADD_FAILURE() << "SDL_LockSurface: " << SDL_GetError();
        same = false;
    }
    SDL_UnlockSurface(a);
    return same;
}

TEST_F(MazeDrawTest, DrawingOnlyWhatCanBeSeenLeavesPixelsAndSpritesAsTheFullPass)
{
    saveTiles();
    struct ViewCase {
        const char* name;
        int rows, cols;
        int targetW, targetH;  // 0: the screen itself
        int navRow, navCol;
        int shadowX, shadowY;  // the wall tile's shadow offsets; 0, 0: no shadow
        const char* symbols;   // what the cells are drawn from at random
        struct Placed {
            int row, col;
            char symbol;
        } placed[4];  // then set; a symbol of 0 ends the list
    };
    const char* const ANY = "   ****fs?";
    const char* const PLAIN = "   ****";
    const ViewCase cases[] = {
        {"wider and taller, navigator in sight", 35, 41, 0, 0, 29, 29, 0, 0, ANY, {}},
        {"wider and taller, navigator out of sight", 35, 41, 0, 0, 34, 40, 0, 0, ANY, {}},
        {"navigator outside the grid", 31, 31, 0, 0, -1, 5, 0, 0, ANY, {}},
        {"one row and one column more", 31, 31, 0, 0, 30, 30, 0, 0, ANY, {}},
        {"tall and narrow", 200, 3, 0, 0, 150, 1, 0, 0, ANY, {}},
        {"wide and short", 3, 200, 0, 0, 1, 150, 0, 0, ANY, {}},
        {"a target cutting cells in half", 20, 20, 95, 47, 3, 4, 0, 0, ANY, {}},
        {"a shadow reaching back from unseen cells", 64, 64, 0, 0, 31, 32, -45, -30, ANY, {}},
        {"a shadow reaching forward", 64, 64, 0, 0, 2, 2, 7, 9, ANY, {}},
        // Searched from the end, the last finish turns up in a row without a
        // start, and the last start in a row without a finish.
        {"the last start and the last finish in different rows",
         64,
         64,
         0,
         0,
         2,
         2,
         0,
         0,
         PLAIN,
         {{40, 10, 'f'}, {12, 3, 'f'}, {35, 50, 's'}, {5, 5, 's'}}},
        {"the last finish under the navigator",
         64,
         64,
         0,
         0,
         40,
         10,
         0,
         0,
         PLAIN,
         {{40, 10, 'f'}, {12, 3, 'f'}, {35, 50, 's'}, {5, 5, 's'}}},
        {"the only finish under the navigator", 67, 77, 0, 0, 40, 70, 0, 0, PLAIN, {{40, 70, 'f'}, {9, 33, 's'}}},
        // Rows are searched several at a time and cells in blocks: these
        // sizes leave rows above the last full group and cells past the
        // last full block.
        {"start and finish in the first rows and the last columns",
         67,
         77,
         0,
         0,
         2,
         2,
         0,
         0,
         PLAIN,
         {{2, 76, 's'}, {1, 70, 'f'}, {0, 0, 'f'}}},
        {"start and finish in the first cells", 67, 77, 0, 0, 2, 2, 0, 0, PLAIN, {{0, 0, 's'}, {0, 1, 'f'}}},
        {"unset cells among walls and floor", 67, 77, 0, 0, 2, 2, 0, 0, "   ****?", {{3, 40, 'f'}, {0, 5, 's'}}},
        {"no walls at all", 67, 77, 0, 0, 2, 2, 0, 0, "  ?", {{20, 10, 'f'}, {50, 60, 's'}}},
        {"no floor at all", 67, 77, 0, 0, 2, 2, 0, 0, "*", {{66, 76, 's'}, {8, 8, 'f'}}},
    };
    // The navigator's three frames look alike here, so that the pictures of
    // the two passes agree whatever frame the clock gives each.
    ASSERT_TRUE(saveSheet("Navigator.bmp", RED_NAVIGATOR, 8, 0));
    std::mt19937 random(7);
    for (const ViewCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const size_t kinds = std::strlen(tc.symbols);
        std::vector<std::string> rows(tc.rows, std::string(tc.cols, ' '));
        for (std::string& row : rows) {
            for (char& cell : row) {
                cell = tc.symbols[random() % kinds];
            }
        }
        for (const ViewCase::Placed& placed : tc.placed) {
            if (placed.symbol != 0) {
                rows[placed.row][placed.col] = placed.symbol;
            }
        }
        Maze* maze = loadMaze(rows);
        maze->loadImages();
        ASSERT_NE(maze->wallTile->image, nullptr);
        if (tc.shadowX != 0 || tc.shadowY != 0) {
            maze->wallTile->setColourKey(0, 0, 0);
            ASSERT_EQ(maze->wallTile->makeShadow(tc.shadowX, tc.shadowY, 40, 160), 1);
        }
        maze->currentRow = tc.navRow;
        maze->currentCol = tc.navCol;

        SDL_Surface* drawn = screen;
        if (tc.targetW != 0) {
            drawn = SDL_CreateRGBSurface(SDL_SWSURFACE, tc.targetW, tc.targetH, 32, screen->format->Rmask,
                                         screen->format->Gmask, screen->format->Bmask, 0);
            ASSERT_NE(drawn, nullptr) << SDL_GetError();
            SDL_FillRect(drawn, nullptr, SDL_MapRGB(drawn->format, 1, 2, 3));
        }
        const std::vector<SpriteFields> before = fieldsOf(*maze);
        SDL_Surface* full = SDL_ConvertSurface(drawn, drawn->format, SDL_SWSURFACE);
        ASSERT_NE(full, nullptr) << SDL_GetError();
        drawEveryCell(*maze, full, (int)((SDL_GetTicks() / 30u) % 3u));
        const std::vector<SpriteFields> expected = fieldsOf(*maze);
        setFields(*maze, before);
        testing::internal::CaptureStderr();
        Uint32 first = SDL_GetTicks() / 30u;
        maze->draw(drawn);
        Uint32 last = SDL_GetTicks() / 30u;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawing Maze\n");
        EXPECT_TRUE(samePixels(full, drawn));
        const std::vector<SpriteFields> got = fieldsOf(*maze);
        const char* names[] = {"start", "finish", "wall", "empty", "navigator"};
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(got[i].x, expected[i].x) << names[i];
            EXPECT_EQ(got[i].y, expected[i].y) << names[i];
            if (i < 4 || !navigatorInGrid(*maze)) {
                EXPECT_EQ(got[i].frame, expected[i].frame) << names[i];
            } else if (last - first < 2) {
                // The frame the clock gave during the draw.
                EXPECT_TRUE((Uint32)got[i].frame == first % 3u || (Uint32)got[i].frame == last % 3u)
                    << "frame " << got[i].frame;
            }
        }
        SDL_FreeSurface(full);
        if (drawn != screen) {
            SDL_FreeSurface(drawn);
        }
        delete maze;
    }
}

TEST_F(MazeDrawTest, NullTargetGetsTheTraceAndNothingElse)
{
    saveTiles();
    Maze* maze = loadMaze({"* f"});
    maze->loadImages();
    maze->currentRow = 0;
    maze->currentCol = 1;
    testing::internal::CaptureStderr();
    maze->draw(nullptr);
    maze->draw(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawing Maze\nDrawing Maze\n");
    EXPECT_EQ(maze->wallTile->x, 0);
    EXPECT_EQ(maze->finishTile->x, 0);
    EXPECT_EQ(maze->navigator->x, 0);
    EXPECT_EQ(blockRed(0, 0), RED_BACKGROUND);
    delete maze;
}

TEST_F(MazeDrawTest, MissingImagesOrSpritesDrawNothing)
{
    Maze* maze = loadMaze({"* f", "s  "});
    maze->currentRow = 1;
    maze->currentCol = 1;
    for (int pass = 0; pass < 2; pass++) {
        // Pass 0: no sprites yet. Pass 1: sprites made in a folder without
        // any image file, so none of them has a sheet.
        SCOPED_TRACE(pass == 0 ? "before loadImages" : "images missing");
        if (pass == 1) {
            maze->loadImages();
            ASSERT_NE(maze->navigator, nullptr);
            EXPECT_EQ(maze->navigator->image, nullptr);
            EXPECT_EQ(maze->wallTile->image, nullptr);
        }
        testing::internal::CaptureStderr();
        maze->draw(screen);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawing Maze\n");
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 4; c++) {
                EXPECT_EQ(blockRed(r, c), RED_BACKGROUND) << "cell " << r << "," << c;
            }
        }
    }
    delete maze;
}

TEST_F(MazeDrawTest, WalkDrawsEveryStepOnTheMazeScreen)
{
    saveTiles();
    Maze* maze = loadMaze({"*** ***", "**  ***", "*******"});
    maze->loadImages();
    maze->screen = screen;
    maze->setStepDelay(0);
    makeTheFrameTell(*maze);
    testing::internal::CaptureStderr();
    maze->solve(0, 3, MOVE_DOWN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), walkTrace({{0, 3}, {1, 3}, {1, 2}}));
    // The last picture: the navigator on the deepest cell, the cells it
    // passed on their own tiles again.
    EXPECT_EQ(maze->currentRow, 1);
    EXPECT_EQ(maze->currentCol, 2);
    expectCells(*maze, 1, 2, 0, 2);
    delete maze;
}

// What the walk has done by the time each step pauses.
struct PauseLog {
    MazeDrawTest* test;
    Maze* maze;
    std::vector<Uint32> delays;
    std::vector<int> shownRed;  // the navigator's cell on the screen
    std::vector<double> navigatorX, navigatorY;
};

void recordPause(Uint32 milliseconds, void* context)
{
    PauseLog* log = static_cast<PauseLog*>(context);
    std::fprintf(stderr, "<pause>");
    log->delays.push_back(milliseconds);
    log->shownRed.push_back(log->test->redAt(log->maze->currentRow, log->maze->currentCol));
    log->navigatorX.push_back(log->maze->navigator->x);
    log->navigatorY.push_back(log->maze->navigator->y);
}

TEST_F(MazeDrawTest, EachStepShowsItsPictureThenPausesThenTraces)
{
    saveTiles();
    Maze* maze = loadMaze({"*** ***", "**  ***", "*******"});
    maze->loadImages();
    maze->screen = screen;
    maze->setStepDelay(37);
    PauseLog log = {this, maze, {}, {}, {}, {}};
    maze->setStepPause(recordPause, &log);
    makeTheFrameTell(*maze);
    const std::string expected = "Drawing Maze\n<pause>pos x:0, pos y:3"
                                 "Drawing Maze\n<pause>pos x:1, pos y:3"
                                 "Drawing Maze\n<pause>pos x:1, pos y:2";
    testing::internal::CaptureStderr();
    maze->solve(0, 3, MOVE_DOWN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    const int cells[][2] = {{0, 3}, {1, 3}, {1, 2}};
    ASSERT_EQ(log.delays.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(log.delays[i], 37u);
        // The picture is on the screen before the pause begins.
        EXPECT_GE(log.shownRed[i], RED_NAVIGATOR);
        EXPECT_LE(log.shownRed[i], RED_NAVIGATOR + 20);
        EXPECT_EQ(log.navigatorX[i], cells[i][1] * TILE_SIZE);
        EXPECT_EQ(log.navigatorY[i], cells[i][0] * TILE_SIZE);
    }
    // A null pause function puts SDL_Delay back.
    maze->setStepPause(nullptr, nullptr);
    maze->setStepDelay(0);
    testing::internal::CaptureStderr();
    maze->solve(0, 3, MOVE_DOWN);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), walkTrace({{0, 3}, {1, 3}, {1, 2}}));
    EXPECT_EQ(log.delays.size(), 3u);
    delete maze;
}

}  // namespace

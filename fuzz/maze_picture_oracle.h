// maze_picture_oracle.h - the colours of maze-check's picture as its guide
// documents them, and which of them a cell shows: the oracle that the
// picture's tests and its fuzz target check the writer against.
//
//     const MazePictureRgb want = mazePictureOracleColour(probe.cellRecord[k]);
//     int rank = mazePictureOracleRank(got);   // 0 wins over 1 ... over 9
//     if (got == MAZE_PICTURE_ORACLE_ENTRY_MARK) ...
//
// Kept apart from the writer's own legend (tools/common/maze_picture_legend.h)
// on purpose: a colour or an order of precedence changed in the writer must
// disagree with this, not follow it. Header only, so that the instrumented
// test and the uninstrumented checks both take it as it is.
#ifndef MAZE_PICTURE_ORACLE_H
#define MAZE_PICTURE_ORACLE_H

#include <ostream>

#include "maze.h"
#include "maze_probe.h"

struct MazePictureRgb {
    int r, g, b;
    bool operator==(const MazePictureRgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const MazePictureRgb& o) const { return !(*this == o); }
};

// "(213, 94, 0)", for a test's message.
inline std::ostream& operator<<(std::ostream& out, const MazePictureRgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The cell colours, in their order of precedence: where several apply to a
// cell, the first wins (Okabe-Ito and greys).
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_FINISH = {0, 158, 115};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_PATH_AND_ROUTE = {0, 114, 178};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_PATH = {213, 94, 0};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_ROUTE_ENTERED = {86, 180, 233};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_ROUTE = {204, 121, 167};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_DEAD_END = {230, 159, 0};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_START = {150, 150, 150};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_WALL = {80, 80, 80};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_FLOOR = {255, 255, 255};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_UNSET = {220, 220, 220};
inline constexpr int MAZE_PICTURE_ORACLE_COLOURS = 10;
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_ORDER[MAZE_PICTURE_ORACLE_COLOURS] = {
    MAZE_PICTURE_ORACLE_FINISH,        MAZE_PICTURE_ORACLE_PATH_AND_ROUTE, MAZE_PICTURE_ORACLE_PATH,
    MAZE_PICTURE_ORACLE_ROUTE_ENTERED, MAZE_PICTURE_ORACLE_ROUTE,          MAZE_PICTURE_ORACLE_DEAD_END,
    MAZE_PICTURE_ORACLE_START,         MAZE_PICTURE_ORACLE_WALL,           MAZE_PICTURE_ORACLE_FLOOR,
    MAZE_PICTURE_ORACLE_UNSET};

// The marks' own colours: the entry's fill, and the ink of every mark.
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_ENTRY_MARK = {240, 228, 66};
inline constexpr MazePictureRgb MAZE_PICTURE_ORACLE_INK = {0, 0, 0};

// The colour a cell of the walk's record shows (a code and MAZE_CELL_* flags).
inline MazePictureRgb mazePictureOracleColour(unsigned char cell)
{
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = (cell & MAZE_CELL_ON_PATH) != 0;
    const bool route = (cell & MAZE_CELL_ON_ROUTE) != 0;
    const bool entered = (cell & MAZE_CELL_ENTERED) != 0;
    if (code == CELL_FINISH) return MAZE_PICTURE_ORACLE_FINISH;
    if (path && route) return MAZE_PICTURE_ORACLE_PATH_AND_ROUTE;
    if (path) return MAZE_PICTURE_ORACLE_PATH;
    if (route && entered) return MAZE_PICTURE_ORACLE_ROUTE_ENTERED;
    if (route) return MAZE_PICTURE_ORACLE_ROUTE;
    if (entered) return MAZE_PICTURE_ORACLE_DEAD_END;
    if (code == CELL_START) return MAZE_PICTURE_ORACLE_START;
    if (code == CELL_WALL) return MAZE_PICTURE_ORACLE_WALL;
    if (code == CELL_EMPTY) return MAZE_PICTURE_ORACLE_FLOOR;
    return MAZE_PICTURE_ORACLE_UNSET;
}

// A colour's place in the order of precedence, 0 to 9; 10 for any other
// (the marks' own colours among them).
inline int mazePictureOracleRank(const MazePictureRgb& colour)
{
    for (int rank = 0; rank < MAZE_PICTURE_ORACLE_COLOURS; rank++) {
        if (MAZE_PICTURE_ORACLE_ORDER[rank] == colour) return rank;
    }
    return MAZE_PICTURE_ORACLE_COLOURS;
}

// The colours drawn as lines (path and route, path, route entered, route):
// where cells are under 3 pixels they are widened by a pixel all round.
inline bool mazePictureOracleIsLine(int rank)
{
    return rank >= 1 && rank <= 4;
}

#endif  // MAZE_PICTURE_ORACLE_H

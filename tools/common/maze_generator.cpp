// maze_generator.cpp - carving, braiding and the finish of generated mazes.

#include "maze_generator.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "maze_random.h"

namespace {

// ---------------------------------------------------------------------------
// The grid and its lattice
// ---------------------------------------------------------------------------

const char WALL = '*';
const char FLOOR = ' ';
const char START = 's';
const char FINISH = 'f';

// Lattice cell (i, j) is grid cell (2i + 1, 2j + 1); the walls between
// neighbouring lattice cells are the grid cells in between.
struct Carving {
    int rows = 0;
    int cols = 0;
    // Half the grid size, rounded down. 5 rows give lattice rows at grid rows 1 and 3 with a wall
    // at row 4; 6 rows give 1, 3 and 5, so the last one lies on the grid's edge. placeFinish
    // depends on this difference.
    int latticeRows = 0;
    int latticeCols = 0;
    std::vector<char> grid;

    // Row by row without gaps, which lets writeText copy a whole row from its first cell. No
    // bounds check: callers keep row and col inside the grid.
    char& at(int row, int col) { return grid[(size_t)row * (size_t)cols + (size_t)col]; }
    uint32_t latticeCount() const { return (uint32_t)latticeRows * (uint32_t)latticeCols; }
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): options have at least 4 columns, so latticeCols is at least 2
    int gridRow(uint32_t cell) const { return 2 * (int)(cell / (uint32_t)latticeCols) + 1; }
    int gridCol(uint32_t cell) const { return 2 * (int)(cell % (uint32_t)latticeCols) + 1; }
};

// The lattice cell under the entry (grid row 1, column 3).
const uint32_t ENTRY_CELL = 1;

// Lattice neighbours in the order up, down, left, right; returns how many
// lie inside the lattice.
int listNeighbours(const Carving& maze, uint32_t cell, uint32_t out[4])
{
    // The fixed order matters: carving and braiding pick by random index into lists built in this
    // order, so changing it changes the maze a seed gives.
    const uint32_t width = (uint32_t)maze.latticeCols;
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): options have at least 4 columns, so latticeCols is at least 2
    const uint32_t row = cell / width;
    const uint32_t col = cell % width;
    int count = 0;
    // The arithmetic is unsigned, so each edge is tested before stepping; cell - width in the top
    // row would wrap to a huge index.
    if (row > 0) out[count++] = cell - width;
    if (row + 1 < (uint32_t)maze.latticeRows) out[count++] = cell + width;
    if (col > 0) out[count++] = cell - 1;
    if (col + 1 < width) out[count++] = cell + 1;
    return count;
}

// The grid cell between two neighbouring lattice cells.
char& wallBetween(Carving& maze, uint32_t a, uint32_t b)
{
    // The midpoint is the wall only when a and b are neighbours: lattice cells 1 and 2 stand at
    // grid columns 3 and 5, so the wall is column 4 of the same row.
    return maze.at((maze.gridRow(a) + maze.gridRow(b)) / 2, (maze.gridCol(a) + maze.gridCol(b)) / 2);
}

// Opens both cells as well as the wall between them. The grid starts as solid wall, so a lattice
// cell becomes floor with its first join.
void join(Carving& maze, uint32_t a, uint32_t b)
{
    wallBetween(maze, a, b) = FLOOR;
    maze.at(maze.gridRow(a), maze.gridCol(a)) = FLOOR;
    maze.at(maze.gridRow(b), maze.gridCol(b)) = FLOOR;
}

// The grid itself is the only record of passages; carving, braiding and distance measuring all
// share it through this test.
bool isJoined(Carving& maze, uint32_t a, uint32_t b)
{
    return wallBetween(maze, a, b) == FLOOR;
}

// A result of 1 means a dead end, which is what braid looks for.
int countPassages(Carving& maze, uint32_t cell)
{
    uint32_t next[4];
    const int count = listNeighbours(maze, cell, next);
    int passages = 0;
    for (int k = 0; k < count; k++) {
        if (isJoined(maze, cell, next[k])) passages++;
    }
    return passages;
}

// ---------------------------------------------------------------------------
// Perfect mazes
// ---------------------------------------------------------------------------

void carveDepthFirst(Carving& maze, MazeRandom& random)
{
    // A cell is marked when it is pushed, so each enters the path once and is joined once to an
    // earlier cell. That gives a maze without loops. The path is an explicit stack, so a long
    // corridor costs heap memory and not call depth.
    std::vector<unsigned char> visited(maze.latticeCount(), 0);
    std::vector<uint32_t> path;
    path.push_back(ENTRY_CELL);
    visited[ENTRY_CELL] = 1;
    while (!path.empty()) {
        const uint32_t here = path.back();
        uint32_t next[4];
        uint32_t fresh[4];
        const int count = listNeighbours(maze, here, next);
        uint32_t freshCount = 0;
        for (int k = 0; k < count; k++) {
            if (visited[next[k]] == 0) fresh[freshCount++] = next[k];
        }
        if (freshCount == 0) {
            // Nothing unvisited beside this cell: step back to the one before it. Carving ends
            // when even the entry cell has been popped.
            path.pop_back();
        } else {
            const uint32_t chosen = fresh[random.below(freshCount)];
            join(maze, here, chosen);
            visited[chosen] = 1;
            path.push_back(chosen);
        }
    }
}

// Returns the cell that stands for the whole connected group, and shortens parent on the way. With
// 5 -> 4 -> 3 and 3 its own parent, a call for 5 links it straight to 3.
uint32_t findRoot(std::vector<uint32_t>& parent, uint32_t cell)
{
    while (parent[cell] != cell) {
        parent[cell] = parent[parent[cell]];  // path halving keeps the trees flat
        cell = parent[cell];
    }
    return cell;
}

// Lists every possible passage, shuffles them, and opens each one whose two sides are not yet
// connected. Skipping the others is what prevents loops; going through the whole list is what
// connects every cell.
void carveKruskal(Carving& maze, MazeRandom& random)
{
    // Each passage is (lattice cell) * 2 + (0: to the right, 1: downward).
    const uint32_t cells = maze.latticeCount();
    const uint32_t width = (uint32_t)maze.latticeCols;
    std::vector<uint32_t> passages;
    passages.reserve((size_t)cells * 2);
    for (uint32_t cell = 0; cell < cells; cell++) {
        // NOLINTBEGIN(clang-analyzer-core.DivideZero): options have at least 4 columns, so latticeCols is at least 2
        if (cell % width + 1 < width) passages.push_back(cell * 2);
        // With a lattice 5 wide, the passage down from cell 7 is stored as 15; the loop below
        // decodes it as 15 / 2 = 7, odd, so its other side is 7 + 5 = 12.
        if (cell / width + 1 < (uint32_t)maze.latticeRows) passages.push_back(cell * 2 + 1);
        // NOLINTEND(clang-analyzer-core.DivideZero)
    }
    // Swaps each place, from the last down, with a random one at or before it. The number of draws
    // depends only on the list's length.
    for (size_t k = passages.size(); k > 1; k--) {
        const uint32_t other = random.below((uint32_t)k);
        const uint32_t kept = passages[k - 1];
        passages[k - 1] = passages[other];
        passages[other] = kept;
    }
    std::vector<uint32_t> parent(cells);
    std::vector<uint32_t> size(cells, 1);
    for (uint32_t cell = 0; cell < cells; cell++) parent[cell] = cell;
    for (uint32_t passage : passages) {
        const uint32_t a = passage / 2;
        const uint32_t b = (passage % 2 == 0) ? a + 1 : a + width;
        uint32_t rootA = findRoot(parent, a);
        uint32_t rootB = findRoot(parent, b);
        if (rootA != rootB) {
            // The smaller group goes under the larger one's root, which keeps findRoot's walks
            // short. Only a root's size is kept up to date.
            if (size[rootA] < size[rootB]) {
                const uint32_t swap = rootA;
                rootA = rootB;
                rootB = swap;
            }
            parent[rootB] = rootA;
            size[rootA] += size[rootB];
            join(maze, a, b);
        }
    }
}

// ---------------------------------------------------------------------------
// Braiding
// ---------------------------------------------------------------------------

void braid(Carving& maze, MazeRandom& random, int percent)
{
    // Collected before anything is opened, so the share is taken of the dead ends the carving
    // left.
    std::vector<uint32_t> deadEnds;
    const uint32_t cells = maze.latticeCount();
    for (uint32_t cell = 0; cell < cells; cell++) {
        if (countPassages(maze, cell) == 1) deadEnds.push_back(cell);
    }
    for (size_t k = deadEnds.size(); k > 1; k--) {
        const uint32_t other = random.below((uint32_t)k);
        const uint32_t kept = deadEnds[k - 1];
        deadEnds[k - 1] = deadEnds[other];
        deadEnds[other] = kept;
    }
    // Rounds to the nearest whole number, halves upward: 25 percent of 10 dead ends is (250 + 50)
    // / 100 = 3. At 100 percent it is the full list, never more.
    const size_t chosen = (deadEnds.size() * (size_t)percent + 50) / 100;
    // Entries skipped below still use up their turn, so fewer than chosen openings may be made.
    for (size_t k = 0; k < chosen; k++) {
        const uint32_t cell = deadEnds[k];
        // An earlier opening may already have joined this one.
        if (countPassages(maze, cell) != 1) continue;
        uint32_t next[4];
        const int count = listNeighbours(maze, cell, next);
        uint32_t closed[4];
        uint32_t closedDeadEnds[4];
        uint32_t closedCount = 0;
        uint32_t deadEndCount = 0;
        for (int n = 0; n < count; n++) {
            if (isJoined(maze, cell, next[n])) continue;
            closed[closedCount++] = next[n];
            if (countPassages(maze, next[n]) == 1) closedDeadEnds[deadEndCount++] = next[n];
        }
        // Joining two dead ends removes both with one opening.
        if (deadEndCount > 0) {
            join(maze, cell, closedDeadEnds[random.below(deadEndCount)]);
        } else if (closedCount > 0) {
            // A dead end may have no closed neighbour: in a lattice of 1 by 2 each cell's only
            // neighbour is already joined. Neither branch runs then, and the cell stays a dead
            // end.
            join(maze, cell, closed[random.below(closedCount)]);
        }
    }
}

// ---------------------------------------------------------------------------
// Entry and finish
// ---------------------------------------------------------------------------

// Path lengths from the entry's lattice cell along the passages; cells not
// reached keep UINT32_MAX.
std::vector<uint32_t> measureDistances(Carving& maze)
{
    // A breadth-first walk, so the lengths are the shortest even where braiding has made loops.
    // UINT32_MAX also marks a cell as not yet queued; each cell is queued at most once, within the
    // reserved space.
    std::vector<uint32_t> distance(maze.latticeCount(), UINT32_MAX);
    std::vector<uint32_t> queue;
    queue.reserve(maze.latticeCount());
    distance[ENTRY_CELL] = 0;
    queue.push_back(ENTRY_CELL);
    for (size_t head = 0; head < queue.size(); head++) {
        const uint32_t here = queue[head];
        uint32_t next[4];
        const int count = listNeighbours(maze, here, next);
        for (int k = 0; k < count; k++) {
            if (distance[next[k]] == UINT32_MAX && isJoined(maze, here, next[k])) {
                distance[next[k]] = distance[here] + 1;
                queue.push_back(next[k]);
            }
        }
    }
    return distance;
}

bool isOnLatticeEdge(const Carving& maze, uint32_t cell)
{
    const int row = (int)(cell / (uint32_t)maze.latticeCols);
    const int col = (int)(cell % (uint32_t)maze.latticeCols);
    return row == 0 || col == 0 || row == maze.latticeRows - 1 || col == maze.latticeCols - 1;
}

void placeFinish(Carving& maze)
{
    const std::vector<uint32_t> distance = measureDistances(maze);
    // Starts at distance 0, and only a strictly greater distance replaces it, so a tie goes to the
    // lowest cell number. Unreached cells must be left out because their UINT32_MAX would beat
    // every real distance.
    uint32_t farthest = ENTRY_CELL;
    for (uint32_t cell = 0; cell < maze.latticeCount(); cell++) {
        if (isOnLatticeEdge(maze, cell) && distance[cell] != UINT32_MAX && distance[cell] > distance[farthest]) {
            farthest = cell;
        }
    }
    // With 5 rows a bottom cell stands at grid row 3, and 3 + 2 = 5 moves the finish to the wall
    // in row 4. With 6 rows it stands at row 5, already the edge, and becomes the finish itself.
    int row = maze.gridRow(farthest);
    int col = maze.gridCol(farthest);
    // Into the outer wall beside it, bottom first, then right, left, top;
    // where the lattice reaches the grid's edge there is no wall to open.
    if (row == maze.rows - 1 || col == maze.cols - 1) {
        // the cell itself
    } else if (row + 2 == maze.rows) {
        row++;
    } else if (col + 2 == maze.cols) {
        col++;
    } else if (col == 1) {
        col--;
    } else {
        // Only the top lattice row is left here, so this gives grid row 0. It cannot overwrite the
        // start at column 3, since the farthest cell is not the entry cell.
        row--;
    }
    maze.at(row, col) = FINISH;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void writeText(Carving& maze, const MazeGenOptions& options, std::string* text)
{
    char header[200];
    // Text after the two counts is dropped when the maze is read, so the options can stand on the
    // same line.
    std::snprintf(header, sizeof header, "%d %d # maze-gen --rows %d --cols %d --algorithm %s --braid %d --seed %llu\n",
                  maze.rows, maze.cols, maze.rows, maze.cols, nameOfMazeAlgorithm(options.algorithm),
                  options.braidPercent, (unsigned long long)options.seed);
    // Built apart and swapped in at the end, so *text keeps its old contents if an allocation
    // throws.
    std::string made;
    made.reserve(std::strlen(header) + (size_t)maze.rows * ((size_t)maze.cols + 1));
    made += header;
    for (int row = 0; row < maze.rows; row++) {
        made.append(&maze.at(row, 0), (size_t)maze.cols);
        made += '\n';
    }
    text->swap(made);
}

// Expects options that passed describeMazeGenProblem. The finish comes after braiding because new
// openings shorten paths. For 2 rows and 4 columns the lattice is 1 by 2, and the rows come out as
// "***s" and "*f  ".
bool generate(const MazeGenOptions& options, std::string* text)
{
    Carving maze;
    maze.rows = options.rows;
    maze.cols = options.cols;
    maze.latticeRows = options.rows / 2;
    maze.latticeCols = options.cols / 2;
    maze.grid.assign((size_t)maze.rows * (size_t)maze.cols, WALL);

    // One generator serves both carving and braiding, so an extra draw in the first changes every
    // choice in the second.
    MazeRandom random(options.seed);
    if (options.algorithm == MAZE_ALGORITHM_KRUSKAL) {
        carveKruskal(maze, random);
    } else {
        carveDepthFirst(maze, random);
    }
    if (options.braidPercent > 0) braid(maze, random, options.braidPercent);
    // Stands directly above the entry cell at grid row 1, column 3, which carving has already
    // opened.
    maze.at(0, 3) = START;
    placeFinish(maze);
    writeText(maze, options, text);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface
// ---------------------------------------------------------------------------

const char* describeMazeGenProblem(const MazeGenOptions& options)
{
    // The first problem found is the one returned; null means the options are usable. The product
    // is taken in long long because two large int sizes, such as 65536 by 65536, would overflow
    // int.
    const char* problem = nullptr;
    if (options.rows < MAZE_GEN_MIN_ROWS || options.cols < MAZE_GEN_MIN_COLS) {
        problem = "a maze needs at least 2 rows and 4 columns (the entry is row 0, column 3)";
    } else if ((long long)options.rows * (long long)options.cols > MAZE_GEN_MAX_CELLS) {
        problem = "a maze holds at most 16777216 cells (4096 by 4096)";
    } else if (options.braidPercent < 0 || options.braidPercent > 100) {
        problem = "the braid share is a percentage, 0 to 100";
    }
    return problem;
}

// False for a null text, for refused options and when memory runs out; *text is left as it was in
// each case.
bool generateMaze(const MazeGenOptions& options, std::string* text)
{
    bool made = false;
    if (text != nullptr && describeMazeGenProblem(options) == nullptr) {
        // The containers here throw when memory runs out; nothing beyond this
        // boundary does.
        try {
            made = generate(options, text);
        } catch (const std::bad_alloc&) {
            made = false;
        }
    }
    return made;
}

// Any value other than Kruskal reads as "depth-first". Both names are accepted by
// findMazeAlgorithm, so the name in a maze's first line can be given back to it.
const char* nameOfMazeAlgorithm(MazeAlgorithm algorithm)
{
    return algorithm == MAZE_ALGORITHM_KRUSKAL ? "kruskal" : "depth-first";
}

// Matches whole names, case included. On false *algorithm is not written, so a caller's default
// survives.
bool findMazeAlgorithm(const char* name, MazeAlgorithm* algorithm)
{
    bool found = false;
    if (name != nullptr && algorithm != nullptr) {
        if (std::strcmp(name, "depth-first") == 0 || std::strcmp(name, "dfs") == 0) {
            *algorithm = MAZE_ALGORITHM_DEPTH_FIRST;
            found = true;
        } else if (std::strcmp(name, "kruskal") == 0) {
            *algorithm = MAZE_ALGORITHM_KRUSKAL;
            found = true;
        }
    }
    return found;
}

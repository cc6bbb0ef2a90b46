// Tests of the shortest route: hand-made grids for each rule of the walk's
// cells, and the probe's route on random mazes against a plain
// breadth-first search written here.

#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated_text.h"
#include "maze_generator.h"
#include "maze_probe.h"
#include "maze_route.h"
#include "scratch_dir.h"
#include "walk_model.h"
#include "watchdog.h"

namespace {

// The record of a grid of maze file characters ('?' and others unset).
std::vector<unsigned char> recordOf(const std::vector<std::string>& rows)
{
    std::vector<unsigned char> record;
    for (const std::string& row : rows) {
        for (char ch : row) {
            unsigned char code = MAZE_CELL_UNSET_CODE;
            if (ch == 's') code = CELL_START;
            if (ch == '*') code = CELL_WALL;
            if (ch == ' ') code = CELL_EMPTY;
            if (ch == 'f') code = CELL_FINISH;
            record.push_back(code);
        }
    }
    return record;
}

// The plain search: cells from (0, 3) to the nearest 'f' over ' ' and 'f',
// the entry whatever it holds; -1 when none.
long long plainRoute(const std::vector<std::string>& rows)
{
    const int height = (int)rows.size();
    const int width = height > 0 ? (int)rows[0].size() : 0;
    if (height < 1 || width < 4) return -1;
    std::vector<long long> dist((size_t)height * width, -1);
    std::deque<std::pair<int, int>> queue = {{0, 3}};
    dist[3] = 1;
    while (!queue.empty()) {
        const auto [r, c] = queue.front();
        queue.pop_front();
        if (rows[r][c] == 'f') return dist[(size_t)r * width + c];
        const int dr[4] = {-1, 1, 0, 0};
        const int dc[4] = {0, 0, -1, 1};
        for (int d = 0; d < 4; d++) {
            const int nr = r + dr[d];
            const int nc = c + dc[d];
            if (nr < 0 || nr >= height || nc < 0 || nc >= width) continue;
            if (rows[nr][nc] != ' ' && rows[nr][nc] != 'f') continue;
            if (dist[(size_t)nr * width + nc] >= 0) continue;
            dist[(size_t)nr * width + nc] = dist[(size_t)r * width + c] + 1;
            queue.push_back({nr, nc});
        }
    }
    return -1;
}

// The marked route is a chain of side-by-side cells the walk may enter,
// from the entry to the route's finish, as long as it says.
void expectMarkedChain(const std::vector<std::string>& rows, const std::vector<unsigned char>& record,
                       const MazeRoute& route)
{
    const int width = (int)rows[0].size();
    long long marked = 0;
    for (unsigned char cell : record) marked += (cell & MAZE_CELL_ON_ROUTE) != 0;
    if (route.cells < 0) {
        EXPECT_EQ(marked, 0);
        return;
    }
    EXPECT_EQ(marked, route.cells);
    EXPECT_EQ(rows[route.endRow][route.endCol], 'f');
    // From the finish, each marked cell but the entry has exactly one marked
    // neighbour nearer the entry: walk it back.
    int r = route.endRow;
    int c = route.endCol;
    std::vector<bool> seen(record.size(), false);
    long long length = 1;
    seen[(size_t)r * width + c] = true;
    while (!(r == 0 && c == 3) && length <= marked) {
        const int dr[4] = {-1, 1, 0, 0};
        const int dc[4] = {0, 0, -1, 1};
        bool moved = false;
        for (int d = 0; d < 4 && !moved; d++) {
            const int nr = r + dr[d];
            const int nc = c + dc[d];
            if (nr < 0 || nr >= (int)rows.size() || nc < 0 || nc >= width) continue;
            const size_t at = (size_t)nr * width + nc;
            if ((record[at] & MAZE_CELL_ON_ROUTE) == 0 || seen[at]) continue;
            EXPECT_TRUE((nr == 0 && nc == 3) || rows[nr][nc] == ' ' || rows[nr][nc] == 'f') << nr << "," << nc;
            seen[at] = true;
            r = nr;
            c = nc;
            moved = true;
            length++;
        }
        ASSERT_TRUE(moved) << "the marked route breaks at row " << r << ", column " << c;
    }
    EXPECT_EQ(length, route.cells);
}

TEST(MazeRouteTest, FollowsTheWalksRulesOnHandMadeGrids)
{
    struct RouteCase {
        const char* name;
        std::vector<std::string> rows;
        long long cells;
        int endRow, endCol;
        long long visited;  // cells the search takes from its queue
    };
    const RouteCase cases[] = {
        {"the entry is a finish", {"***f", "****"}, 1, 0, 3, 1},
        {"a finish below", {"*** ", "***f"}, 2, 1, 3, 2},
        {"walls in the way", {"*** ", "****", "***f"}, -1, -1, -1, 1},
        {"a start cell is never entered", {"*** ", "***s", "***f"}, -1, -1, -1, 1},
        {"an unset cell is never entered", {"*** ", "***?", "***f"}, -1, -1, -1, 1},
        {"the entry is entered whatever it holds", {"***s", "*  f"}, 2, 1, 3, 2},
        {"a wall entry walks on", {"****", "***f"}, 2, 1, 3, 2},
        {"the nearer of two finishes", {"f    ", "**** ", "**** ", "****f"}, 4, 0, 0, 6},
        {"around a block", {"***  ", "**** ", "***f "}, 5, 2, 3, 5},
        {"the edge of the grid holds it in", {"*** ", "f** "}, -1, -1, -1, 2},
    };
    for (const RouteCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<unsigned char> record = recordOf(tc.rows);
        const MazeRoute route = findShortestRoute((int)tc.rows.size(), (int)tc.rows[0].size(), &record);
        EXPECT_EQ(route.cells, tc.cells);
        EXPECT_EQ(route.endRow, tc.endRow);
        EXPECT_EQ(route.endCol, tc.endCol);
        EXPECT_EQ(route.visited, tc.visited);
        EXPECT_EQ(route.cells, plainRoute(tc.rows)) << "the plain search disagrees with the table";
        expectMarkedChain(tc.rows, record, route);
    }
    std::vector<unsigned char> narrow = recordOf({"* f"});
    EXPECT_EQ(findShortestRoute(1, 3, &narrow).cells, -1) << "an entry outside the grid has no route";
}

// The watcher sees the search as it runs: each cell as it joins the queue,
// neighbours in the walk's order, and as it is taken, up to the finish.
TEST(MazeRouteTest, WatcherSeesCellsReachedAndTakenInTheSearchsOrder)
{
    struct Seen {
        std::vector<unsigned> reached;
        std::vector<unsigned> taken;
    } seen;
    MazeRouteWatcher watcher;
    watcher.reached = [](unsigned cell, void* context) { static_cast<Seen*>(context)->reached.push_back(cell); };
    watcher.taken = [](unsigned cell, void* context) { static_cast<Seen*>(context)->taken.push_back(cell); };
    watcher.context = &seen;
    const std::vector<std::string> rows = {"f    ", "**** ", "**** ", "****f"};
    std::vector<unsigned char> record = recordOf(rows);
    const MazeRoute route = findShortestRoute(4, 5, &record, &watcher);
    EXPECT_EQ(seen.reached, (std::vector<unsigned>{3, 2, 4, 1, 9, 0, 14}));
    EXPECT_EQ(seen.taken, (std::vector<unsigned>{3, 2, 4, 1, 9, 0}));
    EXPECT_EQ(route.visited, (long long)seen.taken.size());
}

TEST(MazeRouteTest, ProbesRouteMatchesAPlainSearchOnRandomMazes)
{
    Watchdog watchdog(0.6, "the route test's generated mazes and walks");
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    std::vector<std::vector<std::string>> mazes;
    std::mt19937 random(18);
    const MazeAlgorithm algorithms[] = {MAZE_ALGORITHM_DEPTH_FIRST, MAZE_ALGORITHM_KRUSKAL};
    for (int k = 0; k < 24; k++) {
        const int rows = 4 + (int)(random() % 40);
        const int cols = 4 + (int)(random() % 50);
        const int braid = (int)(random() % 3) * 50;  // perfect, half braided, braided
        mazes.push_back(rowsOf(generatedText(rows, cols, algorithms[k % 2], braid, random())));
        // A finish anywhere on the floor, so that the nearest is not always the walk's.
        std::vector<std::string>& maze = mazes.back();
        const int r = (int)(random() % rows);
        const int c = (int)(random() % cols);
        if (maze[r][c] == ' ') maze[r][c] = 'f';
    }
    for (int k = 0; k < 40; k++) mazes.push_back(randomMaze(random));

    const std::string path = dir.path() + "/maze.txt";
    int withRoute = 0;
    for (size_t k = 0; k < mazes.size(); k++) {
        const std::vector<std::string>& rows = mazes[k];
        std::string text = std::to_string(rows.size()) + " " + std::to_string(rows[0].size()) + "\n";
        for (const std::string& row : rows) text += row + "\n";
        SCOPED_TRACE("maze " + std::to_string(k) + ":\n" + text);
        ASSERT_TRUE(writeFile(path, text));
        MazeProbe probe;
        ASSERT_TRUE(probeMazeFile(path.c_str(), &probe)) << probe.failure;
        ASSERT_TRUE(probe.routeKnown);
        EXPECT_EQ(probe.routeCells, plainRoute(rows));
        withRoute += probe.routeCells > 0;
        MazeRoute route;
        route.cells = probe.routeCells;
        route.endRow = probe.routeEndRow;
        route.endCol = probe.routeEndCol;
        expectMarkedChain(rows, probe.cellRecord, route);
        if (probe.walkEnd == WALK_FINISH) {
            // The walk is one way there: it can only be as long as the route, or longer.
            EXPECT_GE(probe.steps, probe.routeCells);
        }
    }
    EXPECT_GE(withRoute, 30) << "too few mazes here have a reachable finish";
}

}  // namespace

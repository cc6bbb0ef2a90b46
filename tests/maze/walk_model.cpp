// walk_model.cpp - the maze walk as its plain recursion, and random mazes.

#include "walk_model.h"

namespace {

// One ModelRun is shared by every level of the recursion; rows is a reference, so the caller's
// maze must outlive the run.
struct ModelRun {
    const std::vector<std::string>& rows;
    long long budget;
    ModelWalk walk;
    std::vector<ModelStep> path;  // the recursion's own cells, only observed
};

// The same cell entered by another direction does not count as a repeat.
bool onPath(const ModelRun& run, int row, int col, MoveDirection arrival)
{
    for (const ModelStep& step : run.path) {
        if (step.row == row && step.col == col && step.arrival == arrival) {
            return true;
        }
    }
    return false;
}

// Enters (row, col); true when the walk ends below it (finish or budget).
bool enter(ModelRun& run, int row, int col, MoveDirection arrival)
{
    // Tested before the step is recorded, so steps never exceeds the budget; a budget of 0 records
    // nothing.
    if ((long long)run.walk.steps.size() == run.budget) {
        run.walk.outOfBudget = true;
        return true;
    }
    // Must come before this cell joins path, or it would match itself. The size before the push is
    // the step's zero-based index.
    if (run.walk.firstRepeat < 0 && onPath(run, row, col, arrival)) {
        run.walk.firstRepeat = (long long)run.walk.steps.size();
    }
    run.walk.steps.push_back({row, col, arrival});
    if (run.rows[row][col] == 'f') {
        run.walk.finished = true;
        return true;
    }
    run.path.push_back({row, col, arrival});
    const struct {
        int dRow, dCol;
        MoveDirection direction, forbiddenBy;
    } tries[4] = {
        {-1, 0, MOVE_UP, MOVE_DOWN},
        {1, 0, MOVE_DOWN, MOVE_UP},
        {0, -1, MOVE_LEFT, MOVE_RIGHT},
        {0, 1, MOVE_RIGHT, MOVE_LEFT},
    };
    bool ended = false;
    for (const auto& t : tries) {
        int r = row + t.dRow;
        int c = col + t.dCol;
        // Once ended, the remaining tries are skipped rather than returned from, so the pop below
        // still balances the push. The bounds are tested before the cell is read.
        if (ended || r < 0 || r >= (int)run.rows.size() || c < 0 || c >= (int)run.rows[0].size() ||
            arrival == t.forbiddenBy) {
            continue;
        }
        if (run.rows[r][c] == ' ' || run.rows[r][c] == 'f') {
            ended = enter(run, r, c, t.direction);
        }
    }
    run.path.pop_back();
    return ended;
}

}  // namespace

// The start cell is entered without a check of its kind, so even a '*' there is recorded.
ModelWalk modelWalk(const std::vector<std::string>& rows, int row, int col, MoveDirection arrival, long long budget)
{
    ModelRun run{rows, budget, ModelWalk(), {}};
    enter(run, row, col, arrival);
    return run.walk;
}

std::vector<std::string> randomMaze(std::mt19937& random)
{
    int rows = 2 + (int)(random() % 5);
    // The remainder is 0 to 4, giving 4 to 8 columns, so column 3 always exists.
    int cols = 4 + (int)(random() % 5);
    // Mostly floor, so that loops are common; a few of every other kind.
    const char kinds[] = "         ****fs?";
    std::vector<std::string> grid(rows, std::string(cols, ' '));
    for (std::string& line : grid) {
        for (char& cell : line) {
            // sizeof counts the string's closing NUL, which must not be drawn as a cell.
            cell = kinds[random() % (sizeof kinds - 1)];
        }
    }
    grid[0][3] = ' ';
    return grid;
}

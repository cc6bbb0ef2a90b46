// page_load.cpp - the maze loader's rows with the browser's turns between
// them (see page_load.h).

#include <emscripten.h>

#include "maze_file_reader.h"

extern "C" {
// Sleeps the program (ASYNCIFY) until the browser has run what waits, in page_library.js.
void pageYield(void);
}

namespace {

long long yieldEvery = 0;
long long sinceYield = 0;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pageYieldWhileLoading(int cells)
{
    yieldEvery = cells > 0 ? cells : 0;
    sinceYield = 0;
}

int pageReadRowCells(std::istream& in, apvector<int>& row)
{
    const int startCol = readRowCells(in, row);
    if (yieldEvery > 0) {
        sinceYield += row.length() + 1;
        if (sinceYield >= yieldEvery) {
            sinceYield = 0;
            pageYield();
        }
    }
    return startCol;
}

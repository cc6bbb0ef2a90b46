// maze_text.cpp - splitting a maze file into its counts and row lines.

#include "maze_text.h"

#include <sstream>

// Splits maze text into counts and row lines and looks up single cells; at() relies on lines
// holding one entry per row, which a successful parse ensures.
char MazeText::at(int row, int col) const
{
    char c = '\0';
    if (row >= 0 && row < rows && col >= 0 && col < static_cast<int>(lines[row].size())) c = lines[row][col];
    return c;
}

bool parseMazeText(const std::string& text, MazeText* maze)
{
    std::istringstream in(text);
    std::string header;
    std::getline(in, header);
    std::istringstream counts(header);
    std::string rest;
    // The read into rest has to fail, so "4 6" passes and "4 6 x" does not.
    bool ok = static_cast<bool>(counts >> maze->rows >> maze->cols) && !(counts >> rest) && maze->rows >= 0 &&
              maze->cols >= 0;
    maze->lines.clear();
    for (int r = 0; ok && r < maze->rows; ++r) {
        std::string line;
        std::getline(in, line);
        maze->lines.push_back(line);
    }
    return ok;
}

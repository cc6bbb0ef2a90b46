// maze_text.h - a maze file read as plain text, for checking mazes and screenshots.
//
// Usage:
//     MazeText maze;
//     ASSERT_TRUE(parseMazeText(fileContent, &maze));
//     char c = maze.at(0, 3);                        // 's', or '\0' past a short line
//
// The format is the program's: the row and the column count on the first
// line, then one line per row. Limits: the first line must hold exactly the
// two counts; a missing row line reads as empty.

#ifndef MAZE_TEXT_H
#define MAZE_TEXT_H

#include <string>
#include <vector>

struct MazeText {
    int rows = 0;
    int cols = 0;
    std::vector<std::string> lines;  // exactly `rows` lines, without line ends

    // The character at (row, col), or '\0' when the line is shorter or the cell is outside.
    char at(int row, int col) const;
};

// False when the first line does not hold two non-negative counts.
bool parseMazeText(const std::string& text, MazeText* maze);

#endif  // MAZE_TEXT_H

// Tests of the maze file scan: the characters that set no cell, with their
// counts and first places, and where a character past the last column
// stands, on files written as authors write them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maze_unknown.h"
#include "scratch_dir.h"

namespace {

struct Expected {
    unsigned char byte;
    long long count;
    long long line;
    long long column;
    const char* character;  // the UTF-8 character a high byte is part of, or ""
};

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<Expected> unknown;
};

class MazeUnknownTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void scan(const std::string& text, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source)
    {
        const std::string path = dir.path() + "/maze.txt";
        ASSERT_TRUE(writeFile(path, text));
        ASSERT_TRUE(scanMazeFile(path.c_str(), unknown, source));
    }
};

TEST_F(MazeUnknownTest, ListsTheBytesThatSetNoCellWithTheirFirstPlace)
{
    const std::string e = "\xC3\xA9";  // é, two bytes
    const ScanCase cases[] = {
        {"clean", "2 4\n*** \n***f\n", {}},
        {"a hash, twice, and a capital F", "3 5\n**#**\n*  F*\n**#**\n", {{'#', 2, 2, 3, ""}, {'F', 1, 3, 4, ""}}},
        {"a tab and line ends of CR LF", "2 4 \r\n\t** \r\n***f\r\n", {{'\t', 1, 2, 1, ""}, {'\r', 2, 2, 5, ""}}},
        // The comment on the dimension line and lines after the last row are not rows.
        {"text outside the rows", "1 4 # made by hand\n** f\n# notes\n", {}},
        {"counts on two lines", "1\n4 rest\n*#*f\n", {{'#', 1, 3, 2, ""}}},
        // An editor counts é as one column: the '#' after it is column 4, byte 5.
        {"a two-byte character",
         "1 6\n*" + e + "#f\n",
         {{0xC3, 1, 2, 2, "\xC3\xA9"}, {0xA9, 1, 2, 2, "\xC3\xA9"}, {'#', 1, 2, 3, ""}}},
        {"a three-byte character",
         "1 7\n**\xE2\x82\xAC f\n",
         {{0xE2, 1, 2, 3, "\xE2\x82\xAC"}, {0x82, 1, 2, 3, "\xE2\x82\xAC"}, {0xAC, 1, 2, 3, "\xE2\x82\xAC"}}},
        {"a byte of no valid character", "1 5\n*\xFF* f\n", {{0xFF, 1, 2, 2, ""}}},
        {"a lead byte cut short", "1 5\n*\xC3* f\n", {{0xC3, 1, 2, 2, ""}}},
        {"a NUL byte past the row", std::string("1 4\n** f\0\n", 10), {{'\0', 1, 2, 5, ""}}},
        {"a short row and missing rows", "3 6\n**\n", {}},
        {"refused counts", "-2 4\n#### \n", {}},
        {"counts that are no numbers", "x 4\n####\n", {}},
        // The loader reads no row of a size it refuses, so neither does the scan.
        {"counts past the size rule", "5000 5000\n#.x\n", {}},
        {"one column past the size rule", "1 16826357\n#\n", {}},
        {"the widest row the size rule takes", "1 16826356\n#\n", {{'#', 1, 2, 1, ""}}},
        // Well formed only as the table of well-formed UTF-8 says: each byte
        // of anything else is a character of no UTF-8 character.
        {"a surrogate (ED A0 80)",
         "1 8\n*\xED\xA0\x80* f\n",
         {{0xED, 1, 2, 2, ""}, {0xA0, 1, 2, 3, ""}, {0x80, 1, 2, 4, ""}}},
        {"an overlong three-byte form (E0 80 AE)",
         "1 8\n*\xE0\x80\xAE* f\n",
         {{0xE0, 1, 2, 2, ""}, {0x80, 1, 2, 3, ""}, {0xAE, 1, 2, 4, ""}}},
        {"past U+10FFFF (F4 90 80 80)",
         "1 9\n*\xF4\x90\x80\x80* f\n",
         {{0xF4, 1, 2, 2, ""}, {0x90, 1, 2, 3, ""}, {0x80, 2, 2, 4, ""}}},
        {"an overlong two-byte form (C0 AF)", "1 7\n*\xC0\xAF* f\n", {{0xC0, 1, 2, 2, ""}, {0xAF, 1, 2, 3, ""}}},
        {"U+0080", "1 6\n*\xC2\x80* f\n", {{0xC2, 1, 2, 2, "\xC2\x80"}, {0x80, 1, 2, 2, "\xC2\x80"}}},
        {"U+07FF", "1 6\n*\xDF\xBF* f\n", {{0xDF, 1, 2, 2, "\xDF\xBF"}, {0xBF, 1, 2, 2, "\xDF\xBF"}}},
        {"U+0800",
         "1 7\n*\xE0\xA0\x80* f\n",
         {{0xE0, 1, 2, 2, "\xE0\xA0\x80"}, {0xA0, 1, 2, 2, "\xE0\xA0\x80"}, {0x80, 1, 2, 2, "\xE0\xA0\x80"}}},
        {"U+D7FF",
         "1 7\n*\xED\x9F\xBF* f\n",
         {{0xED, 1, 2, 2, "\xED\x9F\xBF"}, {0x9F, 1, 2, 2, "\xED\x9F\xBF"}, {0xBF, 1, 2, 2, "\xED\x9F\xBF"}}},
        {"U+FFFF", "1 7\n*\xEF\xBF\xBF* f\n", {{0xEF, 1, 2, 2, "\xEF\xBF\xBF"}, {0xBF, 2, 2, 2, "\xEF\xBF\xBF"}}},
        {"U+10000",
         "1 8\n*\xF0\x90\x80\x80* f\n",
         {{0xF0, 1, 2, 2, "\xF0\x90\x80\x80"},
          {0x90, 1, 2, 2, "\xF0\x90\x80\x80"},
          {0x80, 2, 2, 2, "\xF0\x90\x80\x80"}}},
        {"U+10FFFF",
         "1 8\n*\xF4\x8F\xBF\xBF* f\n",
         {{0xF4, 1, 2, 2, "\xF4\x8F\xBF\xBF"},
          {0x8F, 1, 2, 2, "\xF4\x8F\xBF\xBF"},
          {0xBF, 2, 2, 2, "\xF4\x8F\xBF\xBF"}}},
    };
    for (const ScanCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<MazeUnknownByte> unknown;
        MazeIndexErrorSource source;
        scan(tc.text, &unknown, &source);
        EXPECT_FALSE(source.found);
        ASSERT_EQ(unknown.size(), tc.unknown.size());
        for (size_t k = 0; k < unknown.size(); k++) {
            SCOPED_TRACE(k);
            EXPECT_EQ(unknown[k].byte, tc.unknown[k].byte);
            EXPECT_EQ(unknown[k].count, tc.unknown[k].count);
            EXPECT_EQ(unknown[k].line, tc.unknown[k].line);
            EXPECT_EQ(unknown[k].column, tc.unknown[k].column);
            EXPECT_EQ(unknown[k].character, tc.unknown[k].character);
        }
    }
}

TEST_F(MazeUnknownTest, FindsTheCharacterPastTheLastColumn)
{
    struct SourceCase {
        const char* name;
        std::string text;
        long long line, character, byte;
        char mapped;
        int row, cols;
        long long multiByte, extra;
        std::vector<std::string> samples;
    };
    const std::string e = "\xC3\xA9";
    const SourceCase cases[] = {
        {"a wall one past the row", "2 4\n*** *\n***f\n", 2, 5, 5, '*', 0, 4, 0, 0, {}},
        {"after unmapped bytes past the row", "2 4\n*** \n***f\t\tf\n", 3, 7, 7, 'f', 1, 4, 0, 0, {}},
        // The é fits the row in characters but takes two bytes: the f moves past it.
        {"moved by a two-byte character", "3 4\n****\n*" + e + " f\n****\n", 3, 4, 5, 'f', 1, 4, 1, 1, {e}},
        {"moved by three of them",
         "1 4\n" + e + e + "\xE2\x82\xAC" + "s\n",
         2,
         4,
         8,
         's',
         0,
         4,
         3,
         4,
         {e, e, "\xE2\x82\xAC"}},
        {"no columns", "1 0\n \n", 2, 1, 1, ' ', 0, 0, 0, 0, {}},
    };
    for (const SourceCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<MazeUnknownByte> unknown;
        MazeIndexErrorSource source;
        scan(tc.text, &unknown, &source);
        ASSERT_TRUE(source.found);
        EXPECT_EQ(source.line, tc.line);
        EXPECT_EQ(source.character, tc.character);
        EXPECT_EQ(source.byte, tc.byte);
        EXPECT_EQ(source.mapped, tc.mapped);
        EXPECT_EQ(source.row, tc.row);
        EXPECT_EQ(source.cols, tc.cols);
        EXPECT_EQ(source.multiByteCount, tc.multiByte);
        EXPECT_EQ(source.extraBytes, tc.extra);
        EXPECT_EQ(source.multiByteSamples, tc.samples);
    }
}

TEST_F(MazeUnknownTest, CountsALongLineAcrossItsReads)
{
    // 8 MB of unmapped bytes past a one-column row, read in many pieces.
    const std::string path = dir.path() + "/long.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("1 1\n*", file);
    const std::string chunk(1 << 20, '#');
    for (int k = 0; k < 8; k++) std::fwrite(chunk.data(), 1, chunk.size(), file);
    std::fputs("f\n", file);
    std::fclose(file);
    std::vector<MazeUnknownByte> unknown;
    MazeIndexErrorSource source;
    ASSERT_TRUE(scanMazeFile(path.c_str(), &unknown, &source));
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].count, 8LL << 20);
    ASSERT_TRUE(source.found);
    EXPECT_EQ(source.byte, (8LL << 20) + 2);
}

TEST_F(MazeUnknownTest, AFileThatCannotBeReadIsFalse)
{
    std::vector<MazeUnknownByte> unknown;
    MazeIndexErrorSource source;
    EXPECT_FALSE(scanMazeFile((dir.path() + "/none.txt").c_str(), &unknown, &source));
}

}  // namespace

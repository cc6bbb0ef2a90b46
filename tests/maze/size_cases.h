// size_cases.h - the maze sizes the loader accepts and refuses, read from
// tests/maze/size_cases.txt, the one table that the native loader test and
// the web page test share.
//
//     for (const SizeCase& tc : readSizeCases(MAZE_SOURCE_DIR "/tests/maze/size_cases.txt")) { ... }
//
// Limits: header only. An unreadable file or a malformed line gives an empty
// list, which the tests report as a failure.

#ifndef SIZE_CASES_H
#define SIZE_CASES_H

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct SizeCase {
    int rows = 0;
    int cols = 0;
    bool accepted = false;
};

inline std::vector<SizeCase> readSizeCases(const std::string& path)
{
    std::vector<SizeCase> cases;
    std::ifstream file(path);
    std::string line;
    bool wellFormed = file.is_open();
    while (wellFormed && std::getline(file, line)) {
        std::istringstream fields(line.substr(0, line.find('#')));
        SizeCase tc;
        std::string verdict;
        if (fields >> tc.rows >> tc.cols >> verdict) {
            tc.accepted = verdict == "accepted";
            wellFormed = tc.accepted || verdict == "refused";
            cases.push_back(tc);
        } else {
            std::istringstream rest(line.substr(0, line.find('#')));
            std::string word;
            wellFormed = !(rest >> word);
        }
    }
    if (!wellFormed) {
        cases.clear();
    }
    return cases;
}

// How GoogleTest shows a case in its messages: "4096 by 4096, accepted".
inline void PrintTo(const SizeCase& tc, std::ostream* os)
{
    *os << tc.rows << " by " << tc.cols << (tc.accepted ? ", accepted" : ", refused");
}

// The maze file of a size case: its counts, then a first row line.
inline std::string sizeCaseText(const SizeCase& tc)
{
    return std::to_string(tc.rows) + " " + std::to_string(tc.cols) + "\n" + (tc.cols >= 2 ? "*f\n" : "\n");
}

#endif  // SIZE_CASES_H

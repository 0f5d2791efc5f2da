#pragma once
// Helpers of the tests that read what a report printed: a principal
// variation to report, and standard output split into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/SearchRecords.h"

inline PLine makeLine(int score, std::vector<ChessMove> moves) {
    PLine line;
    line.clear();
    for (size_t i = 0; i < moves.size(); i++) line.moves[i].move = moves[i];
    line.moves[0].score = score;
    line.count = u32(moves.size());
    return line;
}

// What f printed on standard output, one string per line.
template <class F>
std::vector<std::string> capturedLines(F f) {
    testing::internal::CaptureStdout();
    f();
    std::string all = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(all.substr(start, nl - start));
    if (start < all.size()) lines.push_back(all.substr(start));
    return lines;
}

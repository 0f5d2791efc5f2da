// The console thinking lines of the best-move suite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ReportCapture.h"
#include "tools/SuiteReport.h"

namespace {

// Squares are numbered from a1 = 0 along the ranks: 12 is e2 and 28 is e4, 52 is e7 and 36 is e5.
const ChessMove E2E4 = ChessMove::make(12, 28, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E5 = ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);

std::string longText(ChessMove m) {
    char text[32];
    int n = m.text(text);
    return std::string(text, size_t(n));
}

TEST(SuiteReport, ThinkingLines) {
    SuiteReport report;
    // Gives back the one line printed, or a marker that matches no expectation if there were none
    // or several.
    auto pvLine = [&](int depth, PLine line, unsigned long long nodes, double time, unsigned sel, int bound) {
        std::vector<std::string> out = capturedLines([&] { report.onComputerThinkPV(depth, line, nodes, time, sel, bound); });
        return out.size() == 1 ? out[0] : std::string("<not one line>");
    };
    const std::string pv = longText(E2E4) + " " + longText(E7E5) + " ";
    PLine line = makeLine(40, {E2E4, E7E5});
    // 1500000 microseconds print as 00:01:500, and 300000 nodes in 1.5 seconds as 200 thousand a
    // second. A score of 40 becomes +0.40. Bound 2 shows as "+", 1 as "-" and 0 as a blank.
    EXPECT_EQ(pvLine(5, line, 300000, 1500000, 9, 2), " 5/9 + 00:01:500       300000    200   +0.40 " + pv);
    EXPECT_EQ(pvLine(12, makeLine(-150, {E2E4, E7E5}), 5, 61234000, 14, 1),
              "12/14- 01:01:234            5      0   -1.50 " + pv);
    // Near the top of the scale the score turns into a mate distance in moves: 31999 gives +M1,
    // -31998 gives -M1.
    EXPECT_EQ(pvLine(1, makeLine(31999, {E2E4, E7E5}), 5, 1000, 1, 0),
              " 1/1   00:00:001            5      5     +M1 " + pv);
    EXPECT_EQ(pvLine(1, makeLine(-31998, {E2E4, E7E5}), 5, 1000, 1, 0),
              " 1/1   00:00:001            5      5     -M1 " + pv);

    std::vector<std::string> out = capturedLines([&] {
        report.onComputerThinkMultiPV(1, 5, line, 300000, 1500000, 9, 0);
        report.onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
    });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], " 5/9   00:01:500       300000    200   +0.40 " + pv);
    // Only the first of several lines shows the depth; the next has blanks of the same width, so
    // the columns stay aligned.
    EXPECT_EQ(out[1], "       00:01:500       300000    200   +0.40 " + pv);
    // No move line and no depth or table-fill report while the suite runs.
    EXPECT_TRUE(capturedLines([&] {
                    report.onSendInfoDepth(3);
                    report.onSendHashFull(10);
                }).empty());
}

}  // namespace

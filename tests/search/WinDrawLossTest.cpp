// The outcome model: per mille that adds up, more wins and fewer losses as
// the score rises, the two sides' views mirror each other, mates are certain.
#include <gtest/gtest.h>

#include "search/Score.h"
#include "search/WinDrawLoss.h"
#include "tests/support/BoardSupport.h"

namespace {

// Sweeps winDrawLoss over scores, material values and two models, then pins mate scores and the
// material count. Each step is compared with the one before it and with the negated score, so wins
// may not fall, losses may not rise, and the two views must swap exactly, rounding included. Steps
// may be equal, which also lets the first score pass against itself.
TEST(WinDrawLoss, AddsUpAndGrowsWithTheScore) {
    for (const WinDrawLossModel* model : {&HAND_CRAFTED_OUTCOMES, &NETWORK_OUTCOMES}) {
        for (int material : {0, 10, 30, 50, 78, 100}) {
            WinDrawLoss previous = winDrawLoss(-3000, material, *model);
            for (int score = -3000; score <= 3000; score += 25) {
                SCOPED_TRACE(testing::Message() << "score " << score << " material " << material << " model a0 "
                                                << model->a0);
                const WinDrawLoss r = winDrawLoss(score, material, *model);
                EXPECT_EQ(r.win + r.draw + r.loss, 1000);
                EXPECT_GE(r.win, 0);
                EXPECT_GE(r.draw, 0);
                EXPECT_GE(r.loss, 0);
                EXPECT_GE(r.win, previous.win);
                EXPECT_LE(r.loss, previous.loss);
                const WinDrawLoss other = winDrawLoss(-score, material, *model);
                EXPECT_EQ(r.win, other.loss);
                EXPECT_EQ(r.loss, other.win);
                previous = r;
            }
            EXPECT_GT(winDrawLoss(3000, material, *model).win, 990);
            const WinDrawLoss even = winDrawLoss(0, material, *model);
            EXPECT_EQ(even.win, even.loss);
        }
    }
}

TEST(WinDrawLoss, MatesAreCertain) {
    // The lowest and highest mate scores tried must both give the full 1000, whichever model is
    // used.
    for (int score : {MATE_BOUND, MATE_SCORE - 1}) {
        for (const WinDrawLossModel* model : {&HAND_CRAFTED_OUTCOMES, &NETWORK_OUTCOMES}) {
            const WinDrawLoss win = winDrawLoss(score, 40, *model), loss = winDrawLoss(-score, 40, *model);
            EXPECT_EQ(win.win, 1000);
            EXPECT_EQ(loss.loss, 1000);
        }
    }
}

TEST(WinDrawLoss, MaterialUnitsCountThePieces) {
    auto node = nodeFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Both sides are added together: 8 pawns, 4 minor pieces at 3, 2 rooks at 5 and a queen at 9
    // make 39, twice that is 78.
    EXPECT_EQ(materialUnits(*node), 78);
    node = nodeFromFen("4k3/8/8/8/8/8/1P6/R3K2Q w - - 0 1");
    // Pawn 1, rook 5 and queen 9; the kings add nothing.
    EXPECT_EQ(materialUnits(*node), 15);
}

}  // namespace

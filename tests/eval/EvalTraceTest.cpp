// The trace takes the evaluation apart: its terms must add up to the value
// that evaluate() returns, mirror between the colours, and the weight counts
// the tuner learns from must rebuild the sums.
#include <cmath>
#include <random>

#include "board/BitCount.h"
#include "eval/EvalTrace.h"
#include "eval/EvalTestSupport.h"

namespace {

using namespace evaltest;

// The counted weights rebuild each sum; only the scaled king safety and the
// halved passed-pawn bonuses round, by less than one unit each.
void expectCountsRebuildTheSums(const EvalTrace& t, const EvalWeights& weights, int pawns) {
    for (int stage : {MG, EG}) {
        double model = 0;
        for (int w = 0; w < WEIGHT_COUNT; w++)
            model += double(t.uses[w][WHITE] - t.uses[w][BLACK]) * weights[w][stage];
        const double sum = stage == MG ? t.midScore : t.endScore;
        EXPECT_LE(std::fabs(model - sum), 2.0 + pawns) << (stage == MG ? "middlegame" : "endgame");
    }
}

void expectTraceAddsUp(EvalBoard& b) {
    EvalTrace t;
    const int score = traceEvaluation(b.node(), b.weights, t);
    ASSERT_EQ(score, b.eval()) << b.fen();
    if (t.scale == 0) return;  // a drawn ending: no term was scored
    i32 mid = 0, end = 0;
    for (int term = 0; term < TERM_COUNT; term++) {
        mid += t.terms[term][WHITE][MG] - t.terms[term][BLACK][MG];
        end += t.terms[term][WHITE][EG] - t.terms[term][BLACK][EG];
    }
    EXPECT_EQ(mid, t.midScore) << b.fen();
    EXPECT_EQ(end, t.endScore) << b.fen();
    const i32 blended = ((maxGamePhase - t.phase) * end + t.phase * mid) / maxGamePhase;
    EXPECT_EQ(blended * t.scale / FULL_SCALE, t.white) << b.fen();
    EXPECT_EQ(b.node().side == WHITE ? t.white : -t.white, score) << b.fen();
    SCOPED_TRACE(b.fen());
    expectCountsRebuildTheSums(t, b.weights, popCount(b.node().bbPiece[WHITE][PAWN] | b.node().bbPiece[BLACK][PAWN]));
}

TEST(EvalTrace, TermsAddUpToTheEvaluation) {
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQkq - 0 8",
        // Kings under attack, castled and not.
        "r4rk1/ppp2ppp/2n5/3q4/3P2b1/2PB1N2/P4PPP/R2Q1RK1 b - - 0 14",
        "2kr3r/ppp2q2/2n1b1p1/4p2p/4P3/2N1BQ2/PPP2PPP/R4RK1 w - - 0 18",
        // Passed, blocked and supported pawns; a rook on the seventh.
        "8/1R3pk1/6p1/1P1p4/3P2P1/5K2/8/6r1 w - - 0 45",
        "8/8/3k4/3p4/3P1P2/4K3/8/8 b - - 0 50",
        // A scaled ending and a drawn one.
        "8/8/4k3/8/8/3K4/4R3/5b2 w - - 0 60",
        "8/8/4k3/8/8/3K4/4N3/8 w - - 0 60",
    };
    EvalBoard b;
    for (const char* fen : fens) {
        b.load(fen);
        expectTraceAddsUp(b);
    }
    // And positions of every kind from random play.
    std::mt19937 rng(2412);
    for (const std::string& fen : readEpdFens(std::string(VARDEK_TEST_DATA) + "/perft.epd")) {
        b.load(fen);
        for (int ply = 0; ply < 60 && playRandomMove(b.node(), rng); ply++) {
            expectTraceAddsUp(b);
            if (HasFailure()) return;
        }
    }
}

// The colour mirror gives each side the other's terms.
TEST(EvalTrace, MirrorSwapsTheSides) {
    EvalBoard b, mirror;
    std::mt19937 rng(77);
    for (const std::string& fen : readEpdFens(std::string(VARDEK_TEST_DATA) + "/perft-random.epd")) {
        b.load(fen);
        for (int ply = 0; ply < 40 && playRandomMove(b.node(), rng); ply++) {
            mirror.loadMirrorOf(b.node());
            EvalTrace t, m;
            traceEvaluation(b.node(), b.weights, t);
            traceEvaluation(mirror.node(), mirror.weights, m);
            for (int term = 0; term < TERM_COUNT; term++)
                for (int c : {BLACK, WHITE})
                    for (int stage : {MG, EG})
                        ASSERT_EQ(t.terms[term][c][stage], m.terms[term][c ^ 1][stage])
                            << evalTermNames[term] << " in " << b.fen();
            ASSERT_EQ(t.white, -m.white) << b.fen();
        }
    }
}

TEST(EvalTrace, ReportListsEveryTermAndTheTotal) {
    EvalBoard b;
    b.load("r4rk1/ppp2ppp/2n5/3q4/3P2b1/2PB1N2/P4PPP/R2Q1RK1 b - - 0 14");
    EvalTrace t;
    const int score = traceEvaluation(b.node(), b.weights, t);
    const std::string report = formatEvalTrace(t, b.node().side);
    for (const char* name : evalTermNames) EXPECT_NE(report.find(name), std::string::npos) << name;
    EXPECT_NE(report.find("phase " + std::to_string(t.phase) + " of 24"), std::string::npos) << report;
    EXPECT_NE(report.find(std::to_string(score) + " for black to move"), std::string::npos) << report;
}

}  // namespace

#include <random>
#include <vector>

#include "eval/EvalTestSupport.h"
#include "eval/EvalWeights.h"

using namespace evaltest;

namespace {

const char* const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(Evaluate, StartPositionIsTheTempo) {
    // The start is all middlegame, and every other term cancels.
    EvalBoard b;
    b.load(kStart);
    EXPECT_EQ(b.eval(), b.weights[W_TEMPO][MG]);
    b.load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(b.eval(), b.weights[W_TEMPO][MG]);
}

TEST(Evaluate, MaterialCorrectionsAndTempo) {
    const ReferenceWeights reference;
    struct Case {
        const char* fen;
        int white, black;  // adjusted material
        int mid, end;      // sums after material, piece-square totals and tempo
    } cases[] = {
        {kStart, 4125, 4125, 5, 5},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 4125, 4125, -5, -5},
        // Without the c1 bishop white loses the pair: 3750. The piece-square
        // totals move by the bishop's square (-8 middlegame, -8 endgame).
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN1QKBNR w KQkq - 0 1", 3750, 4125, 5 - 375 + 8, 5 - 375 + 8},
        // No white pawns: 4075 - 800 + 50 - 50. Piece-square totals lose the
        // pawns' middlegame values (-10 -10 for d2 e2); the endgame has none.
        {"rnbqkbnr/pppppppp/8/8/8/8/8/RNBQKBNR w KQkq - 0 1", 3275, 4125, 5 - 850 + 20, 5 - 850},
    };
    EvalBoard b(reference.weights());
    for (const Case& c : cases) {
        b.load(c.fen);
        EvalContext ctx = freshContext(b);
        evalMaterial(b.node(), ctx);
        EXPECT_EQ(ctx.adjustedMaterial[WHITE], c.white) << c.fen;
        EXPECT_EQ(ctx.adjustedMaterial[BLACK], c.black) << c.fen;
        EXPECT_EQ(ctx.midScore, c.mid) << c.fen;
        EXPECT_EQ(ctx.endScore, c.end) << c.fen;
    }
}

TEST(Evaluate, LazyExitReturnsTheMaterialBalance) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    b.load("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQk - 0 1");  // a rook up
    ChessBoardNode& n = b.node();
    const int full = b.eval();
    ASSERT_NE(full, 500);
    EXPECT_EQ(evaluate(n, b.weights, 800, 900, 1), 500);
    EXPECT_EQ(evaluate(n, b.weights, 799, 900, 1), full);
    EXPECT_EQ(evaluate(n, b.weights, -1000, 200, 1), 500);
    EXPECT_EQ(evaluate(n, b.weights, -1000, 201, 1), full);
    EXPECT_EQ(evaluate(n, b.weights, 800, 900, 0), full);
    EXPECT_EQ(evaluate(n, b.weights, -1000, 200, 0), full);

    b.load("1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQk - 0 1");
    EXPECT_EQ(evaluate(n, b.weights, -200, -100, 1), -500);
    EXPECT_EQ(evaluate(n, b.weights, -201, -100, 1), b.eval());

    // The lazy value is not scaled in a scaled ending (rook against bishop).
    b.load("7b/8/5k2/8/8/2K5/8/R7 w - - 0 1");
    EXPECT_EQ(evaluate(n, b.weights, 475, 500, 1), 175);
    EXPECT_EQ(evaluate(n, b.weights, -32000, 32000, 1), 72);
}

// With more than the initial pieces on the board the phase passes its full
// value; the blend stays at the middlegame sum instead of giving the endgame
// sum a negative weight.
TEST(Evaluate, PhaseIsClamped) {
    EvalBoard b;
    b.load("rnbqkbnr/pppppppp/8/8/8/8/QQQPPPPP/RNBQKBNR w KQkq - 0 1");
    const ChessBoardNode& n = b.node();
    const int phase = n.phaseMaterial[WHITE] + n.phaseMaterial[BLACK];
    ASSERT_EQ(phase, 36);
    EvalContext ctx = freshContext(b);
    evalMaterial(n, ctx);
    evalBlockedPieces(n, ctx);
    evalPawnStructure(n, ctx);
    evalPieces(n, ctx);
    evalKingSafety(n, ctx);
    ASSERT_NE(ctx.midScore, ctx.endScore);
    EXPECT_EQ(b.eval(), ctx.midScore);
}

TEST(Evaluate, WritesNothingIntoTheNode) {
    EvalBoard b;
    for (const char* fen : {kStart, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "7b/8/5k2/8/8/2K5/8/R7 b - - 0 1", "8/8/4k3/8/8/3K4/8/8 w - - 0 1"}) {
        b.load(fen);
        std::vector<unsigned char> before(sizeof(ChessBoardNode));
        std::memcpy(before.data(), &b.node(), before.size());
        b.eval();
        evaluate(b.node(), b.weights, 0, 1, 1);
        EXPECT_EQ(std::memcmp(before.data(), &b.node(), before.size()), 0) << fen;
    }
}

// Boards that no game reaches but FEN text can describe: pawns on the first
// and last ranks, nine queens a side, a missing king. The evaluation gives a
// value (the sanitizer build checks that nothing is read out of bounds), and
// keeps its colour symmetry whenever both kings are there.
TEST(Evaluate, BoardsNoGameReaches) {
    EvalBoard b, mirror;
    for (const char* fen : {
             "PPPPPPPP/8/8/3k4/8/5K2/8/pppppppp w - - 0 1",
             "pppppppp/8/8/3k4/8/8/K7/PPPPPPPP b - - 0 1",
             "QQQQQQQQ/Q6K/8/4k3/8/8/7q/qqqqqqqq w - - 0 1",
             "RRRRRRRR/NNNNNNNN/BBBBBBBB/3k4/3K4/bbbbbbbb/nnnnnnnn/rrrrrrrr w - - 0 1",
         }) {
        b.load(fen);
        const int value = b.eval();
        mirror.loadMirrorOf(b.node());
        EXPECT_EQ(mirror.eval(), value) << fen;
        EXPECT_EQ(evaluate(b.node(), b.weights, -10, 10, 1), evaluate(mirror.node(), mirror.weights, -10, 10, 1)) << fen;
    }
    for (const char* fen : {
             "8/8/8/8/8/8/8/8 w - - 0 1",
             "4k3/8/8/8/8/8/8/8 w - - 0 1",
             "PPPPPPPP/8/8/8/8/8/8/pppppppp w - - 0 1",
             "QQQQQQQQ/Q7/8/8/8/8/7q/qqqqqqqq b - - 0 1",
         }) {
        b.load(fen);
        b.eval();
        evaluate(b.node(), b.weights, -10, 10, 1);
    }
}

// A position and its colour mirror get the same value from the side to
// move's point of view, with and without the lazy exit.
void expectMirrorEqual(EvalBoard& b, EvalBoard& mirror, std::mt19937& rng) {
    const std::string fen = b.currentFen();
    mirror.loadMirrorOf(b.node());
    ASSERT_EQ(b.eval(), mirror.eval()) << fen << " / " << mirror.fen();
    const int alpha = int(rng() % 1601) - 800;
    const int beta = alpha + 1 + int(rng() % 100);
    ASSERT_EQ(evaluate(b.node(), b.weights, alpha, beta, 1), evaluate(mirror.node(), mirror.weights, alpha, beta, 1)) << fen;
}

TEST(EvalSymmetry, PerftPositionsAndRandomPlayouts) {
    EvalBoard b, mirror;
    std::mt19937 rng(4242);
    int checked = 0;
    for (const char* file : {"perft.epd", "perft-random.epd"}) {
        const std::vector<std::string> fens = readEpdFens(std::string(VARDEK_TEST_DATA) + "/" + file);
        ASSERT_FALSE(fens.empty()) << file;
        for (const std::string& fen : fens) {
            for (int playout = 0; playout < 4; playout++) {
                b.load(fen);
                expectMirrorEqual(b, mirror, rng);
                for (int ply = 0; ply < 80 && playRandomMove(b.node(), rng); ply++) {
                    expectMirrorEqual(b, mirror, rng);
                    if (HasFatalFailure()) return;
                    checked++;
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

}  // namespace

// Threats are counted per attacked piece, from the trace's weight counts:
// white's count less black's, so each case also checks that black scores none.
#include "eval/EvalTrace.h"
#include "eval/EvalTestSupport.h"

using namespace evaltest;

namespace {

struct ThreatCase {
    const char* what;
    const char* fen;
    int byPawnOnKnight, byPawnOnRook, byMinorOnRook, byMinorOnQueen, hanging;
};

const ThreatCase kThreatCases[] = {
    // d5 forks Nc6 and Re6; the knight is defended by the rook, the rook by nothing.
    {"pawn fork", "4k3/7p/2n1r3/3P4/8/8/P7/4K3 w - - 0 1", 1, 1, 0, 0, 1},
    {"knight on an undefended queen", "4k3/7p/8/1q6/8/2N5/P7/4K3 w - - 0 1", 0, 0, 0, 1, 1},
    {"bishop on an undefended rook", "4k3/7p/8/8/4r3/8/P1B5/4K3 w - - 0 1", 0, 0, 1, 0, 1},
    {"bishop on a rook a pawn defends", "4k3/7p/8/5p2/4r3/8/P1B5/4K3 w - - 0 1", 0, 0, 1, 0, 0},
    // Rooks facing on the d file: each king defends its own, or does not.
    {"kings defend both rooks", "4k3/3r3p/8/8/8/8/P7/3RK3 w - - 0 1", 0, 0, 0, 0, 0},
    {"only white's king defends", "7k/3r3p/8/8/8/8/P7/3RK3 w - - 0 1", 0, 0, 0, 0, 1},
    {"no threats at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0, 0, 0, 0},
};

TEST(Threats, CountsEachAttackedPiece) {
    EvalBoard b;
    for (const ThreatCase& c : kThreatCases) {
        b.load(c.fen);
        EvalTrace t;
        traceEvaluation(b.node(), b.weights, t);
        const auto net = [&t](int w) { return int(t.uses[w][WHITE] - t.uses[w][BLACK]); };
        EXPECT_EQ(net(W_THREAT_BY_PAWN + int(KNIGHT)), c.byPawnOnKnight) << c.what;
        EXPECT_EQ(net(W_THREAT_BY_PAWN + int(ROOK)), c.byPawnOnRook) << c.what;
        EXPECT_EQ(net(W_THREAT_BY_MINOR + int(ROOK)), c.byMinorOnRook) << c.what;
        EXPECT_EQ(net(W_THREAT_BY_MINOR + int(QUEEN)), c.byMinorOnQueen) << c.what;
        EXPECT_EQ(net(W_HANGING_PIECE), c.hanging) << c.what;
        // Only the weights above may count.
        for (int w = W_THREAT_BY_PAWN; w <= W_HANGING_PIECE; w++)
            EXPECT_GE(t.uses[w][WHITE], t.uses[w][BLACK]) << c.what << " weight " << w;
    }
}

}  // namespace

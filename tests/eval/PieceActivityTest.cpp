#include "eval/EvalTestSupport.h"

using namespace evaltest;

namespace {

struct BlockedCase {
    const char* fen;
    int expected;  // middlegame, white's point of view
};

const BlockedCase kBlockedCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    // Centre pawns behind any piece.
    {"4k3/8/8/8/8/3n4/3P4/4K3 w - - 0 1", -20},
    {"4k3/8/8/8/8/4B3/4P3/4K3 w - - 0 1", -20},
    {"4k3/8/8/8/8/3PP3/3PP3/4K3 w - - 0 1", -40},
    {"4k3/3p4/3N4/8/8/8/8/4K3 w - - 0 1", 20},
    {"4k3/4p3/4p3/8/8/8/8/4K3 w - - 0 1", 20},
    {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", 0},
    // Knights in the corner cage.
    {"4k3/Np6/p7/8/8/8/8/4K3 w - - 0 1", -100},
    {"4k3/N7/p7/8/8/8/8/4K3 w - - 0 1", 0},
    {"4k3/np6/p7/8/8/8/8/4K3 w - - 0 1", 0},
    {"4k3/6pN/7p/8/8/8/8/4K3 w - - 0 1", -100},
    {"4k3/8/8/8/8/P7/nP6/4K3 w - - 0 1", 100},
    {"4k3/8/8/8/8/7P/6Pn/4K3 w - - 0 1", 100},
    // Bishops shut in after taking a rook's pawn.
    {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", -100},
    {"4k3/7B/6p1/8/8/8/8/4K3 w - - 0 1", -100},
    {"4k3/7B/6P1/8/8/8/8/4K3 w - - 0 1", 0},
    {"4k3/8/8/8/8/1P6/b7/4K3 w - - 0 1", 100},
    {"4k3/8/8/8/8/6P1/7b/4K3 w - - 0 1", 100},
    // Rooks boxed in by an uncastled king.
    {"4k3/8/8/8/8/8/8/5K1R w - - 0 1", -50},
    {"4k3/8/8/8/8/8/8/6KR w - - 0 1", -50},
    {"4k3/8/8/8/8/8/8/7K w - - 0 1", 0},
    {"4k3/8/8/8/8/8/8/RK6 w - - 0 1", -50},
    {"4k3/8/8/8/8/8/8/1RK5 w - - 0 1", -50},
    {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},
    {"4k3/8/8/8/8/8/8/5RK1 w - - 0 1", 0},
    {"r1k5/8/8/8/8/8/8/4K3 w - - 0 1", 50},
    {"6kr/8/8/8/8/8/8/4K3 w - - 0 1", 50},
    {"6kR/8/8/8/8/8/8/4K3 w - - 0 1", 0},
};

TEST(BlockedPieces, Patterns) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    for (const BlockedCase& c : kBlockedCases) {
        b.load(c.fen);
        EXPECT_EQ(blockedTerm(b), c.expected) << c.fen;
    }
}

struct PieceCase {
    const char* what;
    const char* fen;
    Terms expected;
};

// Hand-counted: mobility 4n - 8 (knight, bishop, rook), n - 2 (queen).
const PieceCase kPieceCases[] = {
    {"centre knight reaches 8 squares", "7k/8/8/8/3N4/8/8/K7 w - - 0 1", {24, 24}},
    {"corner knight reaches 2", "7k/8/8/8/8/8/8/N6K w - - 0 1", {0, 0}},
    // Nd4: c2, b3, f3, b5 (enemy, counts), f5; e2 own, c6 / e6 hit by d7:
    // 5 -> 12. Nb5: a3, c3, d4, d6, a7, c7 -> 16, no defender for the outpost.
    {"own men and enemy pawn attacks are not counted", "7k/3p4/8/1n6/3N4/8/4P3/K7 w - - 0 1", {-4, -4}},
    // Ne5 defended by d4, out of reach of black pawns: 24 + 32.
    {"supported outpost", "7k/8/8/4N3/3P4/8/8/K7 w - - 0 1", {56, 56}},
    {"outpost without a defender", "7k/8/8/4N3/8/8/8/K7 w - - 0 1", {24, 24}},
    {"outpost that a pawn can chase", "7k/8/5p2/4N3/3P4/8/8/K7 w - - 0 1", {24, 24}},
    // Black's outposts mirror white's: Nd4 with a black pawn on e5 scores 32.
    {"black outpost", "k7/8/8/4p3/3n4/8/8/7K w - - 0 1", {-56, -56}},
    {"black knight one rank short of the best outpost", "k7/8/4p3/3n4/8/8/8/7K w - - 0 1", {-40, -40}},
    // Rd1: 14 squares (48) + open file 20.
    {"rook on an open file", "k7/8/8/8/8/8/7K/3R4 w - - 0 1", {68, 68}},
    // Rd1 stops at d5: 4 + 7 squares (36) + half-open 10.
    {"rook on a half-open file", "k7/8/8/3p4/8/8/7K/3R4 w - - 0 1", {46, 46}},
    // Rd1 with d3 own: d2 + 7 squares (24), no file bonus.
    {"rook behind its own pawn", "k7/8/8/8/8/3P4/7K/3R4 w - - 0 1", {24, 24}},
    // Ra7: 14 squares (48), open file 20, seventh rank 20 (king on rank 8).
    {"rook on the seventh, king on the eighth", "4k3/R7/8/8/8/8/8/4K3 w - - 0 1", {88, 88}},
    {"rook on the seventh, king off the eighth", "8/R7/4k3/8/8/8/8/4K3 w - - 0 1", {68, 68}},
    {"rook on the seventh, pawn on the seventh", "8/R6p/4k3/8/8/8/8/4K3 w - - 0 1", {88, 88}},
    // Black rook on its seventh (rank 2) against a white king on rank 1.
    {"black rook on the seventh", "4k3/8/8/8/8/8/r7/4K3 w - - 0 1", {-88, -88}},
    // Qa7: 14 + 7 squares -> 19, seventh rank 10.
    {"queen on the seventh", "4k3/Q7/8/8/8/8/8/4K3 w - - 0 1", {29, 29}},
    // Bb2: c3 to h8 (the enemy king counts), a3, c1; a1 holds its own king.
    {"bishop on the long diagonal", "7k/8/8/8/8/8/1B6/K7 w - - 0 1", {24, 24}},
    {"start position: both sides alike", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {0, 0}},
};

TEST(PieceActivity, WorkedExamples) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    for (const PieceCase& c : kPieceCases) {
        SCOPED_TRACE(c.what);
        b.load(c.fen);
        EXPECT_EQ(pieceTerms(b), c.expected) << c.fen;
    }
}

TEST(PieceActivity, RookOpenFileIsARunTimeWeight) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    b.load("k7/8/8/8/8/8/7K/3R4 w - - 0 1");
    b.setWeight(W_ROOK_OPEN_FILE, 7, 9);
    EXPECT_EQ(pieceTerms(b), (Terms{55, 57}));
}

// The early-queen penalty depends on the phase class only, so the same
// placement is scored with the class forced to opening and to middlegame.
TEST(PieceActivity, EarlyQueenOnlyInTheOpening) {
    struct Case {
        const char* fen;
        int penalty;  // white's point of view, both sums
    } cases[] = {
        {"4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", -20},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0},
        {"3qk3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/4q3/8/8/8/8/8/4K3 w - - 0 1", 20},
        {"4k3/8/8/8/8/8/4Q3/3QK3 w - - 0 1", -20},  // each queen judged alone
        {"4k3/8/8/8/8/5Q2/4Q3/4K3 w - - 0 1", -40},
    };
    EvalBoard b;
    for (const Case& c : cases) {
        b.load(c.fen);
        b.node().gamePhase = 1;
        const Terms middlegame = pieceTerms(b);
        b.node().gamePhase = 0;
        const Terms opening = pieceTerms(b);
        EXPECT_EQ(opening.mid - middlegame.mid, c.penalty) << c.fen;
        EXPECT_EQ(opening.end - middlegame.end, c.penalty) << c.fen;
    }
}

TEST(PieceActivity, AttackUnionsPerTypeAndColour) {
    EvalBoard b;
    // Two white rooks on the a file: each square of their union once.
    b.load("4k3/8/8/8/8/8/R7/R3K3 w - - 0 1");
    EvalContext ctx = freshContext(b);
    evalPawnStructure(b.node(), ctx);
    evalPieces(b.node(), ctx);
    // Ra1: a2 (blocked), b1, c1, d1, e1 (the king). Ra2: a1, a3..a8, b2..h2.
    const u64 expected = 0x1fULL | 0xff00ULL | 0x0101010101010000ULL;
    EXPECT_EQ(ctx.rookAttacks[WHITE], expected);
    EXPECT_EQ(ctx.rookAttacks[BLACK], 0u);
    EXPECT_EQ(ctx.knightAttacks[WHITE] | ctx.bishopAttacks[WHITE] | ctx.queenAttacks[WHITE], 0u);
}

}  // namespace

#include "eval/EvalTestSupport.h"

using namespace evaltest;

namespace {

struct PawnCase {
    const char* what;
    const char* fen;
    Terms expected;
};

// Values worked out by hand with the default weights: doubled 10, isolated
// 20, backward 10; passed pawns by relative rank.
const PawnCase kPawnCases[] = {
    // e2: doubled and isolated, nothing more. e3: isolated, passed on rank 2
    // (0, 10) with kings a8 / h1 at distances 5 and 3: +3 in the endgame.
    {"rear pawn of a doubled pair is not passed", "k7/8/8/8/8/4P3/4P3/7K w - - 0 1", {-50, -37}},
    // a5: isolated, passed on rank 4 (50, 100), kings 7 and 7: +1.
    // c6 (black): isolated, passed on its rank 2 (0, 10), kings 5 and 5: +1.
    {"pawns on files apart are passed and isolated", "7k/8/2p5/P7/8/8/8/7K w - - 0 1", {50, 90}},
    // e7: 100 - 50 (blocked by the king) + 50 (protected by d6) = 100, in
    // the endgame 200 - 100 + 100 + (1 - 6 + 1). d6: 80, 160 + (2 - 5 + 1).
    {"blocked and protected passer keeps its bonus", "4k3/4P3/3P4/8/8/8/8/K7 w - - 0 1", {180, 354}},
    // e5: isolated, 50 - 25 and 100 - 50 with a knight on e6; kings 4 and 4.
    {"a blockader halves the bonus", "8/8/4n3/4P3/8/8/8/K6k w - - 0 1", {5, 31}},
    // d2 (black): isolated, passed on its rank 6; kings 4 and 6: -1.
    {"black passer on d2", "k7/8/8/8/8/8/3p4/7K w - - 0 1", {-80, -179}},
    {"white passer on d7", "7k/3P4/8/8/8/8/8/K7 w - - 0 1", {80, 179}},
    // A pawn with a pawn of the enemy right ahead on its file is not free.
    {"rammed pawns", "7k/8/8/3p4/3P4/8/8/7K w - - 0 1", {0, 0}},
    // b2, c2 side by side: neither isolated, both passed on rank 1 (0, 10),
    // neither protected (a pawn beside is no defender). Kings a8 / h1:
    // b2 6 - 6 + 1, c2 6 - 5 + 1.
    {"connected pawns on the second rank", "k7/8/8/8/8/8/1PP5/7K w - - 0 1", {0, 23}},
};

TEST(PawnStructure, WorkedExamples) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    for (const PawnCase& c : kPawnCases) {
        SCOPED_TRACE(c.what);
        b.load(c.fen);
        EXPECT_EQ(pawnTerms(b), c.expected) << c.fen;
    }
}

// d3 with its neighbours ahead on c4 and e4 and a black pawn on c5 hitting
// d4 is backward. A distinct weight shows exactly when the term fires.
TEST(PawnStructure, BackwardPawn) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    b.setWeight(W_BACKWARD_PAWN, 3, 7);
    // c4: not free, supported from d3. d3: backward (-3, -7). e4: passed on
    // rank 3 (20, 40), protected by d3 (+10, +20), kings h8 / h1: +2.
    // c5 (black): isolated and not free.
    b.load("7k/8/8/2p5/2P1P3/3P4/8/7K w - - 0 1");
    EXPECT_EQ(pawnTerms(b), (Terms{-3 + 30 + 20, -7 + 62 + 20}));
    // A white pawn on c2 supports d3 from behind; c2 itself is doubled.
    b.load("7k/8/8/2p5/2P1P3/3P4/2P5/7K w - - 0 1");
    EXPECT_EQ(pawnTerms(b), (Terms{-10 + 30 + 20, -10 + 62 + 20}));
    // So does a pawn on c3 beside it.
    b.load("7k/8/8/2p5/2P1P3/2PP4/8/7K w - - 0 1");
    EXPECT_EQ(pawnTerms(b), (Terms{-10 + 30 + 20, -10 + 62 + 20}));
    // Without the black pawn all three pass: c4 (20 + 10, 40 + 1 + 20),
    // d3 (0, 10 + 2), e4 as before.
    b.load("7k/8/8/8/2P1P3/3P4/8/7K w - - 0 1");
    EXPECT_EQ(pawnTerms(b), (Terms{30 + 0 + 30, 61 + 12 + 62}));
}

// The board's own weights are the ones read, and only its own: a board
// beside it on the same position keeps scoring with the reference.
TEST(PawnStructure, ReadsItsOwnWeights) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights()), plain(reference.weights());
    b.load("k7/8/8/8/8/4P3/4P3/7K w - - 0 1");
    plain.load(b.fen());
    b.setWeight(W_DOUBLED_PAWN, 1, 2);
    b.setWeight(W_ISOLATED_PAWN, 100, 200);
    // e2: doubled and isolated; e3: isolated, passed on its rank 3 (0 / 10), king distance (0 / 3).
    EXPECT_EQ(pawnTerms(b), (Terms{-1 - 100 - 100 + 0, -2 - 200 - 200 + 10 + 3}));
    const EvalWeights& r = reference.weights();
    EXPECT_EQ(pawnTerms(plain), (Terms{-r[W_DOUBLED_PAWN][MG] - 2 * r[W_ISOLATED_PAWN][MG],
                                       -r[W_DOUBLED_PAWN][EG] - 2 * r[W_ISOLATED_PAWN][EG] + 10 + 3}));
}

TEST(PawnStructure, PawnAttacksAreGathered) {
    EvalBoard b;
    b.load("4k3/p6p/8/8/8/8/P3P2P/4K3 w - - 0 1");
    EvalContext ctx = freshContext(b);
    evalPawnStructure(b.node(), ctx);
    // a2 -> b3; e2 -> d3, f3; h2 -> g3.
    EXPECT_EQ(ctx.pawnAttacks[WHITE], (1ULL << 17) | (1ULL << 19) | (1ULL << 21) | (1ULL << 22));
    // a7 -> b6; h7 -> g6.
    EXPECT_EQ(ctx.pawnAttacks[BLACK], (1ULL << 41) | (1ULL << 46));
}

}  // namespace

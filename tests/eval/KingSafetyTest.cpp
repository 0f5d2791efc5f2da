#include "eval/EvalTestSupport.h"

using namespace evaltest;

namespace {

struct KingCase {
    const char* what;
    const char* fen;
    int expected;  // middlegame, white's king minus black's
};

// The black king sits castled behind f7, g7, h7 and no white piece attacks
// it unless a case says otherwise, so its term is 0.
const KingCase kKingCases[] = {
    {"full shield, no attackers", "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 0},
    // White g1 misses g2: -50 * 4125 / 4075 = -50 (black's bishop pair
    // counts). Black e8 pays 20 for not castling, its d7 e7 f7 shield is full.
    {"missing shield pawn against a full army", "rnbqkbnr/pppppppp/8/8/8/8/5P1P/6K1 w - - 0 1", -50 + 20},
    // g3 instead: -10 * 4125 / 4075 = -10.
    {"shield pawn advanced one square", "rnbqkbnr/pppppppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", -10 + 20},
    {"king up the board: no shield, castle term", "6k1/5ppp/8/8/8/4K3/8/8 w - - 0 1", -20},
    {"full shield in the centre still pays the castle term", "6k1/5ppp/8/8/8/8/3PPP2/4K3 w - - 0 1", -20},
    {"queen-side castled king", "6k1/5ppp/8/8/8/8/1PPP4/2K5 w - - 0 1", 0},
    {"king on d1 pays", "6k1/5ppp/8/8/8/8/2PPP3/3K4 w - - 0 1", -20},
    // A black king on d8 pays too; from white's view that is +20.
    {"black king on d8", "3k4/2ppp3/8/8/8/8/5PPP/6K1 w - - 0 1", 20},
    // No own pawn anywhere near and a bare enemy: -150 * -50 / 4075 = 1.
    // Black g8 with no pawns against white's a4 pawn: -150 * 100 / 4075 = -3.
    {"shield penalty against a bare enemy", "6k1/8/8/8/P7/8/8/6K1 w - - 0 1", 1 + 3},
    // Rc1 hits f1, Rf5 hits f2 and f1: the rook union covers 2 squares, 6
    // units (23); the f file is bare (50). (-50 - 23) * 1300 / 4075 = -23.
    {"one square attacked by two rooks counts once", "6k1/5ppp/8/5r2/8/8/6PP/2r3K1 w - - 0 1", -23},
    // Around Ke4: queen e6 hits d5 e5 f5 (15), rooks a3 a4 h4 hit d3 e3 f3
    // d4 f4 (15), knight c2 hits d4 e3 (4): 34 units, read as 31 (933).
    // Black has 3000: -933 * 3000 / 4075 = -686, and the castle term.
    {"attack units are capped", "7k/6pp/4q3/8/r3K2r/r7/2n5/8 w - - 0 1", -686 - 20},
    // Without the knight: 30 units (918); black has 2675. -602, castle -20.
    {"attack units below the cap", "7k/6pp/4q3/8/r3K2r/r7/8/8 w - - 0 1", -602 - 20},
    // Ba7 hits f2 (2 units, 4) and g2 is missing (50); black has 1625:
    // -54 * 1625 / 4075 = -21.
    {"a bishop's attack", "rr4k1/b4ppp/8/8/8/8/5P1P/6K1 w - - 0 1", -21},
};

TEST(KingSafety, WorkedExamples) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    for (const KingCase& c : kKingCases) {
        SCOPED_TRACE(c.what);
        b.load(c.fen);
        EXPECT_EQ(kingTerm(b), c.expected) << c.fen;
    }
}

}  // namespace

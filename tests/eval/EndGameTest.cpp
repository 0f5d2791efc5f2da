#include <random>

#include "eval/EvalTestSupport.h"

using namespace evaltest;

namespace {

// Places the two kings and the listed men (letters as in FEN, pawns never
// on the first or last rank) on distinct squares drawn from rng.
std::string placeMaterial(const std::string& white, const std::string& black, bool whiteToMove,
                          std::mt19937& rng) {
    char board[64];
    std::fill(board, board + 64, 0);
    auto put = [&](char piece) {
        const bool pawn = piece == 'P' || piece == 'p';
        for (;;) {
            const int s = int(rng() % 64);
            if (board[s] || (pawn && (s < 8 || s >= 56))) continue;
            board[s] = piece;
            return;
        }
    };
    put('K');
    put('k');
    for (char c : white) put(c);
    for (char c : black) put(char(std::tolower(c)));
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const char p = board[rank * 8 + file];
            if (!p) {
                empty++;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += p;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += whiteToMove ? " w - - 0 1" : " b - - 0 1";
    return fen;
}

struct Row {
    const char* white;
    const char* black;
    u64 signature;
    int scale;  // 0 for a draw
};

// Every configuration of the table, with the signature it must produce.
const Row kRows[] = {
    {"", "NN", 0x20ULL, 0},
    {"NN", "", 0x2000000000ULL, 0},
    {"B", "B", 0x10000000100ULL, 0},
    {"B", "N", 0x10000000010ULL, 0},
    {"N", "B", 0x1000000100ULL, 0},
    {"N", "N", 0x1000000010ULL, 0},
    {"P", "N", 0x100000010ULL, 8},
    {"P", "B", 0x100000100ULL, 8},
    {"N", "P", 0x1000000001ULL, 8},
    {"B", "P", 0x10000000001ULL, 8},
    {"R", "N", 0x100000000010ULL, 8},
    {"R", "B", 0x100000000100ULL, 8},
    {"N", "R", 0x1000001000ULL, 8},
    {"B", "R", 0x10000001000ULL, 8},
    {"BB", "N", 0x20000000010ULL, 4},
    {"BB", "B", 0x20000000100ULL, 4},
    {"N", "BB", 0x1000000200ULL, 4},
    {"B", "BB", 0x10000000200ULL, 4},
    {"BN", "N", 0x11000000010ULL, 2},
    {"BN", "B", 0x11000000100ULL, 2},
    {"N", "BN", 0x1000000110ULL, 2},
    {"B", "BN", 0x10000000110ULL, 2},
    {"NN", "N", 0x2000000010ULL, 2},
    {"NN", "B", 0x2000000100ULL, 2},
    {"N", "NN", 0x1000000020ULL, 2},
    {"B", "NN", 0x10000000020ULL, 2},
    {"NN", "NN", 0x2000000020ULL, 2},
    // Insufficient material without a table row.
    {"", "", 0, 0},
    {"N", "", 0x1000000000ULL, 0},
    {"", "B", 0x100ULL, 0},
    // Not listed: evaluated unchanged.
    {"BB", "", 0x20000000000ULL, 32},
    {"P", "", 0x100000000ULL, 32},
    {"RP", "B", 0x100100000100ULL, 32},
    {"R", "", 0x100000000000ULL, 32},
    {"Q", "R", 0x1000000001000ULL, 32},
    {"NNN", "", 0x3000000000ULL, 32},
};

TEST(EndGame, MaterialTable) {
    EvalBoard b;
    std::mt19937 rng(20260115);
    for (const Row& row : kRows) {
        for (int trial = 0; trial < 6; trial++) {
            const std::string fen = placeMaterial(row.white, row.black, trial % 2 == 0, rng);
            b.load(fen);
            ASSERT_EQ(b.node().matCount, row.signature) << fen;
            int score = 12345, scale = -1;
            const int drawn = evalEndGames(b.node(), score, scale);
            if (row.scale == 0) {
                EXPECT_EQ(drawn, 1) << fen;
                EXPECT_EQ(score, 0) << fen;
                EXPECT_EQ(scale, 32) << fen;
                EXPECT_EQ(b.eval(), 0) << fen;
                EXPECT_EQ(evaluate(b.node(), b.weights, -FULL_WINDOW, FULL_WINDOW, 1), 0) << fen;
            } else {
                EXPECT_EQ(drawn, 0) << fen;
                EXPECT_EQ(score, 12345) << fen << " score is written only for a draw";
                EXPECT_EQ(scale, row.scale) << fen;
            }
            // The network's values get the same verdict.
            for (int value : {1000, -999})
                EXPECT_EQ(withEndGameKnowledge(b.node(), value), value * row.scale / FULL_SCALE) << fen;
        }
    }
}

TEST(EndGame, NetworkValuesBeforeTheEndingAreKept) {
    EvalBoard b;
    // An opening position.
    b.load("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1");
    EXPECT_EQ(withEndGameKnowledge(b.node(), 777), 777);
    // The table leaves queens out: queen and knight against knight has the
    // knight-against-knight signature, but a queen keeps it out of the endings.
    b.load("4k3/8/4n3/3q4/8/4N3/8/4K3 w - - 0 1");
    EXPECT_EQ(withEndGameKnowledge(b.node(), -321), -321);
}

TEST(EndGame, InsufficientMaterial) {
    struct Case {
        const char* fen;
        bool insufficient;
    };
    const Case cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},
        {"8/8/4k3/8/8/3KB3/8/8 b - - 0 1", true},
        {"8/8/4kn2/8/8/3K4/8/8 w - - 0 1", true},
        {"8/8/4k3/8/8/3KP3/8/8 w - - 0 1", false},  // a pawn is never a draw here
        {"8/8/4k3/8/8/3KR3/8/8 w - - 0 1", false},  // the least material above one minor
        {"8/8/4k3/8/8/3KBN2/8/8 w - - 0 1", false},
        {"8/8/4kn2/8/8/3KB3/8/8 w - - 0 1", false},  // two minors, drawn by the table
    };
    EvalBoard b;
    for (const Case& c : cases) {
        b.load(c.fen);
        EXPECT_EQ(insufficientMaterial(b.node()), c.insufficient) << c.fen;
    }
}

// Rook against bishop: the full value, then 8/32 of it, truncated toward
// zero. Worked by hand: material 450 - 275 (no pawns), piece-square sums
// 36 / 40, tempo, rook mobility 14 (48) and open file (20), bishop
// mobility 1 (-4), both kings off the castle squares. Phase 3.
TEST(EndGame, ScaledRookAgainstBishop) {
    const ReferenceWeights reference;
    EvalBoard b(reference.weights());
    b.load("7b/8/5k2/8/8/2K5/8/R7 w - - 0 1");
    // mid 288, end 292: (21 * 292 + 3 * 288) / 24 = 291; 291 * 8 / 32 = 72.
    EXPECT_EQ(b.eval(), 72);
    // Black to move: mid 278, end 282 -> 281 -> 70, from black's view -70.
    b.load("7b/8/5k2/8/8/2K5/8/R7 b - - 0 1");
    EXPECT_EQ(b.eval(), -70);
}

}  // namespace

/*
 * Checks reading, validating, writing and mirroring of FEN text. readFen collects the outputs of
 * setFENString, and a table of texts compares them with expected values while checkFENString
 * judges the same texts. Writing is tested by a round trip over the perft positions, mirroring by
 * applying it twice. Board entries are signed, positive for White, negative for Black and 0 for
 * empty. Side 1 is White, en passant is the file plus one, and the castling bits 1, 2, 4, 8 stand
 * for K, Q, k, q.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/BoardTestSupport.h"
#include "board/FenString.h"

namespace {

struct Read {
    int ok;
    char board[64];
    int side, castle, ep, fullMove, halfMove;
};

Read readFen(const char* fen) {
    // Zeroes the fields first, so they hold defined values even when the text is rejected.
    Read r{};
    r.ok = setFENString(fen, r.board, r.side, r.castle, r.ep, r.fullMove, r.halfMove);
    return r;
}

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(FenString, ReadCases) {
    // The rows pin the limits of the reader. Missing counters read as 0, and so does a number with
    // other text attached, as in "1;D1". Thirty digits are cut to 2147483647, while 31 are
    // refused. Nine knights pass and ten fail. A target such as e6 must fit the side to move, but
    // a bare file letter is enough.
    struct Case {
        const char* fen;
        // The two results differ for a pawn on the first or last rank: such a text can be read but
        // does not pass the check.
        int ok = 0, check = 0;  // setFENString, checkFENString
        int side = 0, castle = 0, ep = 0, fullMove = 0, halfMove = 0;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 1, 1, 0, 15, 5, 1, 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 ", 1, 1, 0, 15, 5, 1, 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 12 34 ", 1, 1, 0, 15, 5, 34, 12},
        {"4k3/8/8/8/8/8/8/4K3 w - -", 1, 1, 1, 0, 0, 0, 0},     // four fields, as EPD writes them
        {"4k3/8/8/8/8/8/8/4K3 w - e6", 1, 1, 1, 0, 5, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - ", 0, 0},                     // the en-passant field is missing
        {"4k3/8/8/8/8/8/8/4K3 w -", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - d3 0 1", 0, 0},               // a target on the wrong rank
        {"4k3/8/8/8/8/8/8/4K3 b - d6 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - d3", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 b - d3 0 1", 1, 1, 0, 0, 4, 1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - ", 1, 1, 1, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w", 0, 0},
        {"", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w kq - 0 1", 1, 1, 1, 12, 0, 1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w KQkqK - 0 1", 1, 1, 1, 15, 0, 1, 0},
        {"4K3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},                // two white kings
        {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", 0, 0},        // nine black pawns
        {"4k3/8/8/8/8/8/8/4K4 w - - 0 1", 0, 0},                // nine squares in a rank
        {"4k3/8/8/8/8/8/8/4K2p1 w - - 0 1", 0, 0},
        {"8/8/8/8/8/8/8/8 w - - 0 1", 1, 1, 1, 0, 0, 1, 0},     // no kings
        {"4k3/8/8/8/8/8/4K3 w - - 0 1", 1, 1, 1, 0, 0, 1, 0},   // seven ranks
        {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", 1, 0, 1, 0, 0, 1, 0},// white pawn on rank 8
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", 1, 0, 1, 0, 0, 1, 0},// black pawn on rank 1
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", 1, 1, 1, 0, 5, 1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - 3 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - bm Qd1; id \"x\";", 1, 1, 1, 0, 0, 0, 0},  // EPD operations
        {"4k3/8/8/8/8/8/8/4K3 w - e6 bm e4;", 1, 1, 1, 0, 5, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1\n", 0, 0},             // line end not removed
        {"4k3/8/8/8/8/8/8/4K3\tw - - 0 1", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1;D1 5", 1, 1, 1, 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 5", 1, 1, 1, 0, 0, 0, 5},   // the text may end with either number
        {"4k3/8/8/8/8/8/8/4K3 b - - 7 37", 1, 1, 0, 0, 0, 37, 7},
        {"4k3/8/8/8/8/8/8/4K3 w - - 5 ", 1, 1, 1, 0, 0, 0, 5},
        {"4k3/8/8/8/8/8/8/4K3 w - - 1234567890123456789012345678901 1 ", 0, 0},  // 31 digits
        {"4k3/8/8/8/8/8/8/4K3 w - - 123456789012345678901234567890 1 ", 1, 1, 1, 0, 0, 1, 2147483647},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1234567890123456789012345678901 ", 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", 1, 1, 1, 0, 0, 0, 0},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
        {"rnbqkbnr/pppppppp/0/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0},
        {"8/8/8/8/8/8/8/8/8 w - - 0 1", 0, 0},                  // ninth rank
        {"NNNNNNNN/NN6/8/8/8/8/8/8 w - - 0 1", 0, 0},           // ten knights
        {"NNNNNNNN/N7/8/8/8/8/8/8 w - - 0 1", 1, 1, 1, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        const Read r = readFen(c.fen);
        EXPECT_EQ(r.ok, c.ok) << c.fen;
        EXPECT_EQ(checkFENString(c.fen), c.check) << c.fen;
        // The outputs of a rejected text are not compared, and a wrong verdict has already been
        // reported above.
        if (!r.ok || !c.ok) continue;
        EXPECT_EQ(r.side, c.side) << c.fen;
        EXPECT_EQ(r.castle, c.castle) << c.fen;
        EXPECT_EQ(r.ep, c.ep) << c.fen;
        EXPECT_EQ(r.fullMove, c.fullMove) << c.fen;
        EXPECT_EQ(r.halfMove, c.halfMove) << c.fen;
    }
    // A null pointer must be answered with 0 and not be read.
    EXPECT_EQ(checkFENString(nullptr), 0);
}

TEST(FenString, BoardContent) {
    const Read r = readFen(START);
    ASSERT_EQ(r.ok, 1);
    const signed char rank1[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(r.board[f], rank1[f]);
        // Index 0 is a1 and 56 is a8, so Black's back rank is White's with the sign turned.
        EXPECT_EQ(r.board[56 + f], -rank1[f]);
        EXPECT_EQ(r.board[8 + f], PAWN);
        EXPECT_EQ(r.board[48 + f], -PAWN);
        for (int rank = 2; rank < 6; rank++) EXPECT_EQ(r.board[rank * 8 + f], 0);
    }
    // A short rank leaves its missing squares empty.
    const Read shortRank = readFen("4k/8/8/8/8/8/8/4K3 w - - 0 1");
    // The text "4k" covers a8 to e8 only; f8 to h8 must stay 0 and the next rank must still start
    // at a7.
    ASSERT_EQ(shortRank.ok, 1);
    EXPECT_EQ(shortRank.board[60], -KING);
    EXPECT_EQ(shortRank.board[61], 0);
}

TEST(FenString, WriteAndReadBack) {
    char board[64] = {};
    char out[FEN_BUFFER_SIZE];
    const Read start = readFen(START);
    getFENString(out, start.board, 1, 15, 0, 0, 0);
    EXPECT_STREQ(out, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0");
    // The full move number is passed before the half-move clock, but the text has them the other
    // way round: 7, 3 becomes "3 7". With Black to move, file 5 is written as e3.
    getFENString(out, board, 0, 0, 5, 7, 3);
    EXPECT_STREQ(out, "8/8/8/8/8/8/8/8 b - e3 3 7");
    // Castling 5 is 1 + 4, K and k. With White to move the target lies on rank 6, so file 1 gives
    // a6.
    getFENString(out, board, 1, 5, 1, 0, 0);
    EXPECT_STREQ(out, "8/8/8/8/8/8/8/8 w Kk a6 0 0");
    // Out-of-range values write something harmless and readable.
    board[0] = 9;
    board[1] = -100;
    getFENString(out, board, 1, 0, 12, -5, 2147483647);
    EXPECT_STREQ(out, "8/8/8/8/8/8/8/8 w - - 2147483647 -5");

    // Every test position: write then read gives back board and state.
    for (const char* file : {"perft.epd", "perft-random.epd"}) {
        for (const auto& c : loadPerftFile(file)) {
            const Read first = readFen(c.fen.c_str());
            ASSERT_EQ(first.ok, 1) << c.fen;
            EXPECT_EQ(checkFENString(c.fen.c_str()), 1) << c.fen;
            getFENString(out, first.board, first.side, first.castle, first.ep, first.fullMove, first.halfMove);
            // The added blank makes the last number end at a separator instead of at the end of
            // the text; the reader must take both forms.
            const Read again = readFen((std::string(out) + " ").c_str());
            ASSERT_EQ(again.ok, 1) << out;
            EXPECT_EQ(std::memcmp(first.board, again.board, 64), 0) << out;
            EXPECT_EQ(again.side, first.side);
            EXPECT_EQ(again.castle, first.castle);
            EXPECT_EQ(again.ep, first.ep);
            EXPECT_EQ(again.halfMove, first.halfMove);
            EXPECT_EQ(again.fullMove, first.fullMove);
        }
    }
}

TEST(FenString, Mirror) {
    char out[256];
    EXPECT_EQ(reverseFENString(START, out), 1);
    // The case of each castling letter is swapped in place, so the order becomes kqKQ. The reader
    // takes the letters in either order.
    EXPECT_STREQ(out, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b kqKQ - 0 1");
    // Rank 5 becomes rank 4 with the colours swapped, and b6 becomes b3. Everything after the
    // en-passant field is copied unchanged, including the move inside the EPD operation.
    ASSERT_EQ(reverseFENString("4k3/8/8/1pP5/8/8/8/4K3 w K b6 3 9 bm Kd2;", out), 1);
    EXPECT_STREQ(out, "4k3/8/8/8/1Pp5/8/8/4K3 b k b3 3 9 bm Kd2;");
    // Mirroring twice gives back board, side and castling.
    for (const auto& c : loadPerftFile("perft.epd")) {
        char once[256], twice[256];
        ASSERT_EQ(reverseFENString(c.fen.c_str(), once), 1);
        ASSERT_EQ(reverseFENString(once, twice), 1);
        const Read a = readFen(c.fen.c_str()), b = readFen(twice), m = readFen(once);
        ASSERT_EQ(b.ok, 1) << twice;
        ASSERT_EQ(m.ok, 1) << once;
        EXPECT_EQ(std::memcmp(a.board, b.board, 64), 0);
        EXPECT_EQ(a.side, b.side);
        EXPECT_EQ(a.castle, b.castle);
        EXPECT_EQ(m.side, a.side ^ 1);
        // The same file on the mirrored rank must hold the same piece in the other colour, hence
        // the minus sign.
        for (int s = 0; s < 64; s++) EXPECT_EQ(m.board[s], -a.board[s ^ 56]);
    }
    // The fill shows that a refused text leaves the output untouched. Seven ranks are refused
    // here, although setFENString reads them.
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(reverseFENString("8/8/8/8/8/8/8 w - - 0 1", out), 0);  // seven ranks
    EXPECT_EQ(reverseFENString("8/8/8/8/8/8/8/8", out), 0);          // no blank after the board
    EXPECT_EQ(reverseFENString("", out), 0);
    EXPECT_EQ(out[0], 'z');
}

/*
 * Checks the move packed into one 32-bit integer: its bit layout, its long and short texts, and
 * also the hex text of a hash key. Moves are built from fields with mv, or from raw integers where
 * the check mark bits are needed. longText and shortText call the writers and verify the returned
 * length on the way. No board is involved: rivals for the short text come only from the list
 * passed in, so the lists need not be full or legal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/BoardTestSupport.h"
#include "board/ChessMove.h"

namespace {

ChessMove mv(u32 from, u32 to, u32 piece, u32 capture = 0, u32 promotion = 0, u32 flags = 0) {
    return ChessMove::make(from, to, piece, capture, promotion, flags);
}

std::string longText(ChessMove m) {
    char buf[16];
    const int n = m.text(buf);
    // The returned length leaves out the closing NUL, so it must equal strlen.
    EXPECT_EQ(size_t(n), std::strlen(buf));
    return buf;
}

// The defaults pass no list, which asks for the text without disambiguation.
std::string shortText(ChessMove m, const ChessMoveSort* list = nullptr, unsigned count = 0) {
    char buf[16];
    const int n = m.textShort(buf, list, count);
    EXPECT_EQ(size_t(n), std::strlen(buf));
    return buf;
}

// A square number is rank * 8 + file, both from zero: d4 is 3 * 8 + 3 = 27.
constexpr u32 A1 = 0, B1 = 1, C1 = 2, E1 = 4, G1 = 6, A3 = 16, B3 = 17, C2 = 10, B5 = 33, D4 = 27, E2 = 12,
              E4 = 28, D5 = 35, E5 = 36, D6 = 43, E7 = 52, E8 = 60, D7 = 51, C8 = 58, F3 = 21, G1S = 6, B8 = 57,
              D8 = 59, A8 = 56, H8 = 63, F1 = 5;

}  // namespace

TEST(ChessMove, LayoutAndCastlingValues) {
    // From the low end: 6 bits from, 6 bits to, 3 each for piece, capture and promotion, then the
    // flags. Here 0x184 is 6 * 64 + 4 (e1 to g1), 0x6000 the king and 0x200000 the castling flag.
    EXPECT_EQ(mv(E1, G1, KING, 0, 0, ChessMove::CASTLE_FLAG).moveInt, 0x206184u);
    EXPECT_EQ(mv(E1, C1, KING, 0, 0, ChessMove::CASTLE_FLAG).moveInt, 0x206084u);
    EXPECT_EQ(mv(E8, 62, KING, 0, 0, ChessMove::CASTLE_FLAG).moveInt, 0x206FBCu);
    EXPECT_EQ(mv(E8, C8, KING, 0, 0, ChessMove::CASTLE_FLAG).moveInt, 0x206EBCu);
    // Sets all 26 used bits, so each field must read its largest value; a wrong shift or mask
    // would show in a neighbour.
    const ChessMove m(0x3ffffffu);
    EXPECT_EQ(m.from(), 63u);
    EXPECT_EQ(m.to(), 63u);
    EXPECT_EQ(m.piece(), 7u);
    EXPECT_EQ(m.capture(), 7u);
    EXPECT_EQ(m.promotion(), 7u);
    EXPECT_TRUE(m.castleFlag() && m.pawnDouble() && m.enPassantFlag());
    EXPECT_EQ(m.checkMark(), 3u);
    EXPECT_EQ(emptyMove.moveInt, 0u);
    EXPECT_EQ(sizeof(ChessMove), 4u);
    EXPECT_EQ(sizeof(ChessMoveSort), 8u);
}

TEST(ChessMove, LongText) {
    // The mark sits in bits 24 and 25: 1 writes +, 2 writes #, and 3 writes nothing.
    struct Case {
        ChessMove move;
        const char* text;
    } cases[] = {
        {ChessMove(), ""},
        {mv(E2, E4, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), "e2-e4"},
        {mv(G1S, F3, KNIGHT), "Ng1-f3"},
        {mv(F1, B5, BISHOP, KNIGHT), "Bf1xb5"},
        {mv(E5, D6, PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG), "e5xd6e.p"},
        {mv(E7, E8, PAWN, 0, QUEEN), "e7-e8=Q"},
        {mv(D7, C8, PAWN, ROOK, KNIGHT), "d7xc8=N"},
        {ChessMove(0x206EBC), "O-O-O"},
        {ChessMove(0x206184), "O-O"},
        {ChessMove(0x206184 | (2u << 24)), "O-O"},  // no mark on castling
        {ChessMove(mv(G1S, F3, KNIGHT).moveInt | (1u << 24)), "Ng1-f3+"},
        {ChessMove(mv(G1S, F3, KNIGHT).moveInt | (2u << 24)), "Ng1-f3#"},
        {ChessMove(mv(G1S, F3, KNIGHT).moveInt | (3u << 24)), "Ng1-f3"},
    };
    for (const auto& c : cases) EXPECT_EQ(longText(c.move), c.text) << std::hex << c.move.moveInt;
}

TEST(ChessMove, ShortTextWithoutRivals) {
    // A pawn capture names its origin file even without a list: square 49 is b7, hence bxa8=N.
    struct Case {
        ChessMove move;
        const char* text;
    } cases[] = {
        {ChessMove(), ""},
        {mv(E2, E4, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), "e4"},
        {mv(G1S, F3, KNIGHT), "Nf3"},
        {mv(E4, D5, PAWN, PAWN), "exd5"},
        {mv(E5, D6, PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG), "exd6e.p"},
        {mv(E7, E8, PAWN, 0, QUEEN), "e8=Q"},
        {mv(49, A8, PAWN, ROOK, KNIGHT), "bxa8=N"},
        {mv(D7, C8, PAWN, ROOK, KNIGHT), "dxc8=N"},
        {ChessMove(0x206184), "O-O"},
        {ChessMove(0x206084 | (1u << 24)), "O-O-O"},
        {ChessMove(mv(D8, H8, QUEEN, ROOK).moveInt | (2u << 24)), "Qxh8#"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortText(c.move), c.text) << std::hex << c.move.moveInt;
}

TEST(ChessMove, ShortTextDisambiguation) {
    // Knights on b1 and f3 can both reach d2 (different file and rank): the file.
    {
        ChessMoveSort list[] = {{mv(B1, 11, KNIGHT), 0}, {mv(F3, 11, KNIGHT), 0}};
        EXPECT_EQ(shortText(list[0].move, list, 2), "Nbd2");
        EXPECT_EQ(shortText(list[1].move, list, 2), "Nfd2");
        EXPECT_EQ(shortText(list[0].move, list, 0), "Nd2");  // an empty list never disambiguates
    }
    // Rooks a1 and a5 both reach a3 (same file): the rank.
    {
        // Square 32 is a5. Both rooks share the a-file, so a file letter would not tell them
        // apart.
        ChessMoveSort list[] = {{mv(A1, A3, ROOK), 0}, {mv(32, A3, ROOK), 0}};
        EXPECT_EQ(shortText(list[0].move, list, 2), "R1a3");
    }
    // Rooks a1 and f1 both reach e1 (same rank): the file.
    {
        ChessMoveSort list[] = {{mv(A1, E1, ROOK), 0}, {mv(F1, E1, ROOK), 0}};
        EXPECT_EQ(shortText(list[0].move, list, 2), "Rae1");
    }
    // Knights b3, c2, b5 reach d4; list by origin square: c2 sets the file, b5 the rank.
    {
        // Each rival adds what separates it from the moving knight: c2 calls for the file and b5
        // for the rank, which together give b3.
        ChessMoveSort list[] = {{mv(C2, D4, KNIGHT), 0}, {mv(B3, D4, KNIGHT), 0}, {mv(B5, D4, KNIGHT), 0}};
        EXPECT_EQ(shortText(list[1].move, list, 3), "Nb3d4");
    }
    // Another piece type or another destination is no rival; captures keep the x.
    {
        // The bishop differs in kind and the b3 knight's first move goes to c5 (34), so only b5
        // counts. It shares the file, which leaves the rank 3. The move's own entry is no rival
        // either.
        ChessMoveSort list[] = {{mv(B1, D4, BISHOP), 0}, {mv(B3, 34, KNIGHT), 0}, {mv(B3, D4, KNIGHT, PAWN), 0},
                                {mv(B5, D4, KNIGHT, PAWN), 0}};
        EXPECT_EQ(shortText(list[2].move, list, 4), "N3xd4");
    }
    // Pawns never disambiguate by the list.
    {
        ChessMoveSort list[] = {{mv(E4, D5, PAWN, PAWN), 0}, {mv(34, D5, PAWN, PAWN), 0}};
        EXPECT_EQ(shortText(list[0].move, list, 2), "exd5");
    }
}

TEST(ChessMove, TextOfAnyValueStaysWithinBounds) {
    // Every field at its extremes: the texts stay short and NUL-terminated.
    const u32 values[] = {0x3ffffffu, 0x3ff7fffu, 0xffffffffu, 0x7000u, 0x38000u, 0x1c0000u | 0x7000u};
    for (u32 v : values) {
        char buf[16];
        // A non-zero fill makes a missing NUL show up as a longer text, which a zeroed buffer
        // would hide.
        std::memset(buf, 'z', sizeof buf);
        EXPECT_LE(ChessMove(v).text(buf), 12);
        EXPECT_LE(std::strlen(buf), 12u);
        std::memset(buf, 'z', sizeof buf);
        EXPECT_LE(ChessMove(v).textShort(buf, nullptr, 0), 12);
        EXPECT_LE(std::strlen(buf), 12u);
    }
}

TEST(ChessMove, ZobristText) {
    char buf[32];
    unsigned long long key = 0;
    // The width is fixed at 16 lower-case digits with leading zeros kept, so 255 ends in ff after
    // fourteen zeros.
    EXPECT_EQ(getTextZobristHash(key, buf), 16);
    EXPECT_STREQ(buf, "0000000000000000");
    key = 255;
    getTextZobristHash(key, buf);
    EXPECT_STREQ(buf, "00000000000000ff");
    key = 0xf039404e0dd3333fULL;
    getTextZobristHash(key, buf);
    EXPECT_STREQ(buf, "f039404e0dd3333f");
}

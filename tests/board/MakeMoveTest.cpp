/*
 * Checks that making a move updates every part of the node and that unmaking restores it. Random
 * playouts compare the node with a recount after each make and with a snapshot after each unmake,
 * while the smaller tests pin exact squares, keys and rights for the special moves. Moves are
 * taken from the generator through findMove, so their flags and captured piece are already set.
 * Each make adds an undo record, so moves must be taken back newest first.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/BoardTestSupport.h"
#include "board/Zobrist.h"

namespace {

// Finds the generated move from -> to (and promotion) in the position.
ChessMove findMove(ChessBoardNode& node, u32 from, u32 to, u32 promotion = 0) {
    // Without a promotion argument only a move that does not promote matches; the promotions of
    // one pawn share from and to and differ in that field alone.
    ChessMoveSort list[MAX_LIST_MOVES];
    const unsigned n = node.generateMoves(list, node.inCheck());
    for (unsigned i = 0; i < n; i++)
        if (list[i].move.from() == from && list[i].move.to() == to && list[i].move.promotion() == promotion)
            return list[i].move;
    // Records the failure without leaving the function: the fatal gtest macros work only in
    // functions that return void.
    ADD_FAILURE() << "no move " << from << "-" << to;
    return ChessMove();
}

}  // namespace

// Random playouts from every test position: after every make the node agrees
// with a recount, and every unmake gives back the node field for field.
TEST(MakeMove, RandomPlayoutsRoundTrip) {
    // The fixed seed repeats the same playouts on each run, so a failure can be reproduced.
    std::mt19937 rng(20261215);
    auto node = newNode();
    auto snapshot = newNode();
    for (const char* file : {"perft.epd", "perft-random.epd"}) {
        for (const auto& c : loadPerftFile(file)) {
            ASSERT_TRUE(setupFromFen(*node, c.fen.c_str()));
            expectConsistent(*node, c.fen.c_str());
            for (int ply = 0; ply < 60; ply++) {
                ChessMoveSort list[MAX_LIST_MOVES];
                const unsigned n = node->generateMoves(list, node->inCheck());
                *snapshot = *node;
                // The generator may also list moves that leave the mover's own king attacked. They
                // are still made and unmade as a test, but the playout must not continue with
                // them.
                std::vector<ChessMove> legal;
                for (unsigned i = 0; i < n; i++) {
                    const ChessMove m = list[i].move;
                    node->makeMove(m);
                    EXPECT_EQ(node->undoCount, snapshot->undoCount + 1);
                    // The key from before the move is stored at the old end of the history.
                    EXPECT_EQ(node->historyKey[snapshot->historyCount], snapshot->hashKey);
                    // This looks at the position after the move, so it has to run before the
                    // unmake.
                    if (!moverKingAttacked(*node)) legal.push_back(m);
                    expectConsistent(*node, c.fen.c_str());
                    node->unMakeMove(m);
                    expectSameNode(*node, *snapshot, c.fen.c_str());
                    // Stops at the first bad move, since a node that is already wrong would make
                    // the later comparisons fail as well.
                    if (HasFailure()) {
                        char text[16];
                        m.text(text);
                        FAIL() << c.fen << " ply " << ply << " move " << text;
                    }
                }
                // No legal move means mate or stalemate, which ends the playout early.
                if (legal.empty()) break;
                node->makeMove(legal[rng() % legal.size()]);
            }
            // Take the whole playout back: the set-up position returns.
            while (node->undoCount) node->unMakeMove(node->undo[node->undoCount - 1].move);
            auto fresh = nodeFromFen(c.fen.c_str());
            // Compares with a newly set-up node, which would also reveal state left in the reused
            // node by an earlier position.
            expectSameNode(*node, *fresh, c.fen.c_str());
        }
    }
}

TEST(MakeMove, CastlingMovesTheRook) {
    auto node = nodeFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const u64 before = node->hashKey;
    const ChessMove m = findMove(*node, 4, 6);
    EXPECT_EQ(m.moveInt, 0x206184u);
    node->makeMove(m);
    EXPECT_EQ(node->pieceAt[5], ROOK);
    EXPECT_EQ(node->pieceAt[7], EMPTY);
    EXPECT_EQ(node->pieceAt[6], KING);
    EXPECT_EQ(node->kingSquare[WHITE], 6u);
    // One castling move costs White both rights, though the a1 rook has not moved.
    EXPECT_EQ(node->castle, CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG);
    expectConsistent(*node, "after O-O");
    const ChessMove reply = findMove(*node, 60, 58);
    node->makeMove(reply);
    // Black castles long, which brings the rook from a8 (56) to d8 (59).
    EXPECT_EQ(node->pieceAt[59], ROOK);
    EXPECT_EQ(node->castle, 0);
    expectConsistent(*node, "after O-O-O");
    node->unMakeMove(reply);
    node->unMakeMove(m);
    EXPECT_EQ(node->pieceAt[7], ROOK);
    EXPECT_EQ(node->pieceAt[4], KING);
    EXPECT_EQ(node->castle, 15);
    EXPECT_EQ(node->hashKey, before);
}

TEST(MakeMove, EnPassantStateAndCapture) {
    auto node = nodeFromFen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    const u64 start = node->hashKey;
    const ChessMove push = findMove(*node, 12, 28);
    EXPECT_TRUE(push.pawnDouble());
    node->makeMove(push);
    EXPECT_EQ(node->enPassant, 5);
    EXPECT_EQ(node->hashKey, node->createHashKey());
    // The same placement without the en-passant state has another key.
    auto other = nodeFromFen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1");
    // Side, placement and rights agree, so only the en-passant key is left. The table is indexed
    // by the file from zero (4), while the node's field holds 5.
    EXPECT_EQ(node->hashKey ^ other->hashKey, hashKeyEnPassant[4]);
    const ChessMove ep = findMove(*node, 27, 20);
    EXPECT_TRUE(ep.enPassantFlag());
    // The target square is empty, yet the move must name the captured pawn so that material and
    // key can be updated.
    EXPECT_EQ(ep.capture(), u32(PAWN));
    node->makeMove(ep);
    EXPECT_EQ(node->enPassant, 0);
    // The captured pawn stood on e4 (28), not on the target e3 (20), so a plain capture would
    // leave it on the board.
    EXPECT_EQ(node->pieceAt[28], EMPTY);
    EXPECT_EQ(node->pieceAt[20], PAWN);
    EXPECT_EQ(node->material[WHITE], 0);
    expectConsistent(*node, "after exf3");
    node->unMakeMove(ep);
    EXPECT_EQ(node->pieceAt[28], PAWN);
    EXPECT_EQ(node->pieceAt[20], EMPTY);
    node->unMakeMove(push);
    EXPECT_EQ(node->hashKey, start);

    // White captures en passant: e5xd6 removes d5.
    auto w = nodeFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const ChessMove wep = findMove(*w, 36, 43);
    w->makeMove(wep);
    EXPECT_EQ(w->pieceAt[35], EMPTY);
    EXPECT_EQ(w->pieceAt[43], PAWN);
    expectConsistent(*w, "after exd6");
    w->unMakeMove(wep);
    EXPECT_EQ(w->pieceAt[35], PAWN);
    EXPECT_EQ(w->pieceAt[43], EMPTY);
}

TEST(MakeMove, PromotionSums) {
    auto node = nodeFromFen("4k3/3P4/8/8/8/8/8/4K3 w - - 0 1");
    const i32 material = node->material[WHITE], phase = node->phaseMaterial[WHITE];
    const u64 signature = node->matCount;
    const ChessMove m = findMove(*node, 51, 59, QUEEN);
    node->makeMove(m);
    // The gain is the queen's value less the pawn's, since the pawn leaves the board.
    EXPECT_EQ(node->material[WHITE], material + 875);
    EXPECT_EQ(node->phaseMaterial[WHITE], phase + 4);
    // The signature is a sum of counters, so a promotion takes one pawn unit off and adds one
    // queen unit.
    EXPECT_EQ(node->matCount, signature - matCountMask[WHITE][PAWN] + matCountMask[WHITE][QUEEN]);
    EXPECT_EQ(node->pieceAt[59], QUEEN);
    node->unMakeMove(m);
    EXPECT_EQ(node->matCount, signature);
    EXPECT_EQ(node->pieceAt[51], PAWN);
}

TEST(MakeMove, RookCapturesAndMovesLoseRights) {
    auto node = nodeFromFen("r3k2r/8/8/8/8/8/8/4K2R w Kkq - 0 1");
    const ChessMove takeRook = findMove(*node, 7, 63);
    node->makeMove(takeRook);
    // One move costs two rights here, one through the square it leaves and one through the square
    // it captures on.
    EXPECT_EQ(node->castle, CASTLE_BLACK_LONG);  // white rook left h1, black lost h8
    EXPECT_EQ(node->hashKey, node->createHashKey());
    node->unMakeMove(takeRook);
    EXPECT_EQ(node->castle, CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG);

    auto black = nodeFromFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    const ChessMove rookMove = findMove(*black, 56, 48);
    black->makeMove(rookMove);
    // Only the a8 rook has moved, so the short right must stay.
    EXPECT_EQ(black->castle, CASTLE_BLACK_SHORT);
}

TEST(MakeMove, HalfMoveClock) {
    auto node = nodeFromFen("4k3/8/8/3p4/8/2N5/4P3/4K3 w - - 7 1");
    EXPECT_EQ(node->halfMoveClock, 7);
    const ChessMove knight = findMove(*node, 18, 33);
    node->makeMove(knight);
    EXPECT_EQ(node->halfMoveClock, 8);
    // A capture or pawn move sets the clock to 0, from which 7 cannot be computed back, so the old
    // value must come from saved state.
    node->unMakeMove(knight);
    const ChessMove capture = findMove(*node, 18, 35);
    node->makeMove(capture);
    EXPECT_EQ(node->halfMoveClock, 0);
    node->unMakeMove(capture);
    const ChessMove pawn = findMove(*node, 12, 20);
    node->makeMove(pawn);
    EXPECT_EQ(node->halfMoveClock, 0);
    node->unMakeMove(pawn);
    EXPECT_EQ(node->halfMoveClock, 7);
}

// A pass flips the side and drops the en-passant state, with the key of that
// position; taking it back restores the node exactly.
TEST(MakeMove, NullMoveRoundTrip) {
    // The first position has an en-passant state to drop, the second has rights to keep and a
    // clock of 7 to restore.
    for (const char* fen : {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 30"}) {
        auto node = nodeFromFen(fen);
        auto snapshot = newNode();
        *snapshot = *node;
        node->makeNullMove();
        EXPECT_EQ(node->side, snapshot->xside) << fen;
        EXPECT_EQ(node->enPassant, 0) << fen;
        EXPECT_EQ(node->halfMoveClock, 0) << fen;
        // The recount proves that both the side key and the en-passant key were changed, while the
        // rights stayed in the key.
        EXPECT_EQ(node->hashKey, node->createHashKey()) << fen;
        EXPECT_EQ(node->undoCount, snapshot->undoCount + 1) << fen;
        node->unMakeNullMove();
        expectSameNode(*node, *snapshot, fen);
    }
}

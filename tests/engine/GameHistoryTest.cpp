/*
 * Checks the position and the game record together: setting up from text, playing, stepping
 * through the moves, and reading the result back as text. The record has a count of stored moves
 * and a cursor telling how many of them stand on the board. Playing advances both, previousMove()
 * and nextMove() shift only the cursor, and takeBack() shortens the record.
 */
#include "engine/EngineFixture.h"

static const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(EngineTest, FreshObjectAndNewGameDefaults) {
    // This object gets neither init() nor newGame(), so these values come from construction alone:
    // the board is empty while castle already has its four low bits set (15).
    auto fresh = std::make_unique<CountingEngine>();
    EXPECT_EQ(fresh->search.multiPV, 1);
    EXPECT_EQ(fresh->useBook, 1);
    EXPECT_EQ(fresh->node.castle, 15);
    EXPECT_EQ(fresh->node.bbOccupied, 0u);

    EXPECT_EQ(fen(), START_FEN);
    EXPECT_EQ(engine->game.count, 0u);
    EXPECT_EQ(engine->search.limits.mode, SearchMode::MOVETIME);
    EXPECT_EQ(engine->search.limits.moveTime, 5000000);
    EXPECT_EQ(engine->search.limits.depth, 8);
    EXPECT_EQ(engine->search.limits.nodes, 2000000);
    EXPECT_EQ(engine->search.limits.movesToGo, 40);
    EXPECT_EQ(engine->search.pollInterval, 30000);
    EXPECT_FLOAT_EQ(engine->search.limits.timeLeft[WHITE], 300000.0f);
    const ChessBoardNode& n = engine->node;
    EXPECT_EQ(n.material[BLACK], 4075);
    EXPECT_EQ(n.material[WHITE], 4075);
    EXPECT_EQ(n.phaseMaterial[BLACK], 12);
    EXPECT_EQ(n.phaseMaterial[WHITE], 12);
    EXPECT_EQ(n.gamePhase, 0);
    // One hex digit per kind of man, white in the upper half: 0x00012228 reads from the right as 8
    // pawns, 2 knights, 2 bishops, 2 rooks and 1 queen. Kings are not counted.
    EXPECT_EQ(n.matCount, 0x0001222800012228ULL);
    EXPECT_EQ(n.kingSquare[BLACK], 60u);
    EXPECT_EQ(n.kingSquare[WHITE], 4u);
    EXPECT_EQ(n.hashKey, n.createHashKey());
}

TEST_F(EngineTest, FenRoundTripsThroughThePosition) {
    const struct {
        const char* fen;
        int fullMove;
    } fens[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1},
        {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3", 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 37 60", 60},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 5 12", 12},
    };
    for (const auto& f : fens) {
        setFen(f.fen);
        EXPECT_EQ(fen(), f.fen);
        EXPECT_EQ(engine->node.hashKey, engine->node.createHashKey());
        char b[64];
        // 77 matches no row, so a call that failed to write the move number would show up.
        int side, castle, ep, fullMove = 77, half;
        engine->getPosition(b, side, castle, ep, fullMove, half);
        EXPECT_EQ(fullMove, f.fullMove);
        EXPECT_EQ(side, int(engine->node.side));
    }
}

// The move number goes up after every black move, back on a take-back, and
// starts at 1 when the text gives none (or 0).
TEST_F(EngineTest, FullMoveNumberCountsFromTheSetUp) {
    const struct {
        const char* fen;
        const char* moves;
        const char* expectedEnd;
    } cases[] = {
        {nullptr, "e2e4", "b KQkq e3 0 1"},
        {nullptr, "e2e4 g8f6", "w KQkq - 1 2"},
        {nullptr, "g1f3 g8f6 f3g1 f6g8 g1f3", "b KQkq - 5 3"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 5 12", "e8g8", "w - - 6 13"},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 5 12", "e8g8 e1e2", "b - - 7 13"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "e1e2", "b - - 1 1"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0", "e8e7", "w - - 1 2"},
    };
    for (const auto& c : cases) {
        if (c.fen)
            setFen(c.fen);
        else
            engine->setStartPosition();
        // The clock and the number follow from the moves: five knight moves from the start bring
        // the clock to 5, and black's two replies raise the number from 1 to 3.
        ASSERT_EQ(engine->setMoveSquareList(c.moves), 1) << c.moves;
        std::string text = fen();
        EXPECT_EQ(text.substr(text.size() - std::strlen(c.expectedEnd)), c.expectedEnd) << c.moves;
    }
    engine->setStartPosition();
    ASSERT_EQ(engine->setMoveSquareList("e2e4 e7e5"), 1);
    ASSERT_EQ(engine->takeBack(), 1);
    EXPECT_EQ(fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
}

TEST_F(EngineTest, RefusedFenLeavesEverythingAsItWas) {
    // One move goes in first, so a refusal that reset the board or emptied the record would be
    // seen.
    ASSERT_EQ(engine->setMoveSquare("e2e4"), 1);
    std::string before = fen();
    const char* refused[] = {
        "not a fen",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",  // no en-passant field
        // An en-passant target behind a pawn of the side to move.
        "4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1",
        // Unreachable material: nine queens beside eight pawns.
        "QQQQQQQQ/QPPPPPPP/8/8/8/8/8/k6K w - - 0 1",
        // No black king.
        "8/8/8/8/8/8/8/K7 w - - 0 1",
        // The side that has just moved is in check.
        "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1",
        // A pawn on the last rank.
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
        nullptr,
    };
    for (const char* f : refused) {
        EXPECT_EQ(engine->setFENPosition(f), 0) << (f ? f : "null");
        EXPECT_EQ(fen(), before);
        EXPECT_EQ(engine->game.count, 1u);
    }
}

TEST_F(EngineTest, InconsistentCastlingAndEnPassantStatesAreDropped) {
    // Rights for rooks that are not there; en passant with no pawn that
    // could just have stepped.
    setFen("4k2r/8/8/8/8/8/8/R3K3 w KQkq e6 0 1");
    // The only rooks stand on a1 and h8, so of KQkq just Q and k survive.
    EXPECT_EQ(fen(), "4k2r/8/8/8/8/8/8/R3K3 w Qk - 0 1");
    setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // Here black's pawn on d5 could have just stepped and white's on e5 can take it, so the target
    // stays; 4 matches the d file counted from one.
    EXPECT_EQ(engine->node.enPassant, 4);
}

TEST_F(EngineTest, TakeBackRestoresTheSetUpPosition) {
    ChessBoardNode* before = new ChessBoardNode(engine->node);
    ASSERT_EQ(engine->setMoveSquare("g1f3"), 1);
    EXPECT_EQ(engine->takeBack(), 1);
    expectSameNode(engine->node, *before, "after the take-back");
    EXPECT_EQ(engine->game.count, 0u);
    EXPECT_EQ(engine->game.cursor, 0u);
    EXPECT_TRUE(engine->lastMove.isEmpty());
    EXPECT_EQ(engine->takeBack(), 0);
    delete before;
}

TEST_F(EngineTest, ReplayAndPlayingAfterPreviousMoveDiscardsTheRest) {
    ASSERT_EQ(engine->setMoveSquareList("e2e4 e7e5 g1f3"), 1);
    ChessMove third = engine->lastMove;
    ChessBoardNode* after = new ChessBoardNode(engine->node);

    EXPECT_EQ(engine->previousMove(), 1);
    EXPECT_EQ(engine->game.cursor, 2u);
    EXPECT_EQ(engine->game.count, 3u);
    // With the cursor at 2, the last move on the board is entry 1, the one just below the cursor.
    EXPECT_EQ(engine->lastMove, engine->game.moves[1].move);
    EXPECT_EQ(engine->nextMove(), 1);
    EXPECT_EQ(engine->nextMove(), 0);
    expectSameNode(engine->node, *after, "after the replay");
    EXPECT_EQ(engine->lastMove, third);

    // Two back, then a different move: the record forgets the undone ones.
    EXPECT_EQ(engine->previousMove(), 1);
    EXPECT_EQ(engine->previousMove(), 1);
    ASSERT_EQ(engine->setMoveSquare("c7c5"), 1);
    // The cursor stood at 1, so c7c5 replaces entry 1 and the count falls from 3 to 2.
    EXPECT_EQ(engine->game.count, 2u);
    EXPECT_EQ(engine->game.cursor, 2u);
    EXPECT_EQ(engine->nextMove(), 0);
    EXPECT_EQ(fen(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2");

    while (engine->previousMove()) {
    }
    EXPECT_EQ(engine->game.cursor, 0u);
    EXPECT_TRUE(engine->lastMove.isEmpty());
    EXPECT_EQ(fen(), START_FEN);
    delete after;
}

TEST_F(EngineTest, GameRecordRefusesMovesBeyondItsCapacity) {
    // Four knight moves bring the pieces back to their squares, so a legal move is at hand however
    // long the record grows, and only its capacity can stop the loop.
    const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    int played = 0;
    while (engine->setMoveSquare(cycle[played % 4])) played++;
    EXPECT_EQ(played, MAX_GAME_MOVES);
    EXPECT_EQ(engine->game.count, u32(MAX_GAME_MOVES));
    EXPECT_EQ(engine->node.undoCount, u32(MAX_GAME_MOVES));
    EXPECT_EQ(engine->setMoveSquareList(cycle[played % 4]), 0);
    EXPECT_EQ(engine->game.count, u32(MAX_GAME_MOVES));
    // A full record still counts, replays and takes back.
    EXPECT_EQ(engine->countLegalMoves(), 20);
    EXPECT_EQ(engine->previousMove(), 1);
    EXPECT_EQ(engine->nextMove(), 1);
    EXPECT_EQ(engine->takeBack(), 1);
    // The take-back freed one slot, and played - 1 picks the very move it removed.
    EXPECT_EQ(engine->setMoveSquare(cycle[(played - 1) % 4]), 1);
}

TEST_F(EngineTest, CountLegalMoves) {
    struct Case {
        const char* fen;
        int legal;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 0},  // checkmate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},                                  // stalemate
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 3},                                 // in check
    };
    // Mate and stalemate both count 0, so the number alone cannot tell them apart. In the check
    // row the king can take the rook on e2 or step to d1 or f1, which makes 3.
    for (const Case& c : cases) {
        setFen(c.fen);
        EXPECT_EQ(engine->countLegalMoves(), c.legal) << c.fen;
    }
}

TEST_F(EngineTest, MovesToMateBehindAMateScore) {
    struct Case {
        // With d = 32000 - |score|, the mate rows fit d / 2 + 1 for a positive score and d / 2 for
        // a negative one: 31744 gives 256 / 2 + 1 = 129, while -31744 gives 128. The mate count
        // carries no sign. The rows 31743, -31743 and 0 are no mate scores and come back
        // unchanged.
        int score, moves;
    } cases[] = {{31999, 1}, {-31998, 1}, {31744, 129}, {31743, 31743}, {-31744, 128},
                 {-31743, -31743}, {31997, 2}, {-32000, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(engine->calcMateValue(c.score), c.moves) << c.score;
}

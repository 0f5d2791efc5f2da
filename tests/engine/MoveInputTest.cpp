/*
 * Feeds the engine moves as text in two notations and checks what it makes of them.
 * setMoveSquare() reads one coordinate move and plays it, and setMoveSquareList() plays a row of
 * them until one fails. createMove() resolves short algebraic text with the help of the move list,
 * which countLegalMoves() has to fill for the current position first, and hands the move back
 * without playing it. A refusal answers 0; a refused single move changes nothing, while a list
 * keeps what it played before the failure.
 */
#include "engine/EngineFixture.h"

namespace {
// Builds the expected move from four lower-case coordinates, with squares numbered rank * 8 + file
// from a1 = 0: e2e4 gives 1 * 8 + 4 = 12 and 3 * 8 + 4 = 28. Nothing is checked, and a promotion
// is passed as a piece, not as a fifth letter.
ChessMove move(const char* coordinate, u32 piece, u32 capture = 0, u32 promotion = 0, u32 flags = 0) {
    u32 from = u32((coordinate[1] - '1') * 8 + (coordinate[0] - 'a'));
    u32 to = u32((coordinate[3] - '1') * 8 + (coordinate[2] - 'a'));
    return ChessMove::make(from, to, piece, capture, promotion, flags);
}
}  // namespace

TEST_F(EngineTest, CoordinateMovesOfEveryKind) {
    struct Case {
        const char* fen;
        const char* text;
        int accepted;
        ChessMove expected;  // the last move on the record when accepted
        const char* after;   // position after the move (or unchanged)
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 1,
         move("e2e4", PAWN, 0, 0, ChessMove::PAWN_DOUBLE),
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 1, ChessMove(0x206184), "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 1, ChessMove(0x206EBC), "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2"},
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", "e1g1", 0, ChessMove(), nullptr},  // f1 occupied
        {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1g1", 0, ChessMove(), nullptr},  // through check
        {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 0, ChessMove(), nullptr},        // e8 occupied
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 1, move("e7e8", PAWN, 0, QUEEN), "k3Q3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 1, move("e7e8", PAWN, 0, KNIGHT), "k3N3/8/8/8/8/8/8/4K3 b - - 0 1"},
        // Interfaces write the promotion letter in either case.
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", 1, move("e7e8", PAWN, 0, QUEEN), "k3Q3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8N", 1, move("e7e8", PAWN, 0, KNIGHT), "k3N3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8K", 0, ChessMove(), nullptr},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8k", 0, ChessMove(), nullptr},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", 0, ChessMove(), nullptr},   // a pawn may not stay on rank 8
        {"3k4/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e3q", 0, ChessMove(), nullptr},  // letter on a plain push
        {"k7/1q2P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", 1, move("e7e8", PAWN, 0, ROOK), "k3R3/1q6/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 1,
         move("e5d6", PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG), "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1e2", 1, move("e1e2", KING), "4k3/8/8/8/8/8/4K3/r7 b - - 1 1"},
        {"4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", "e1e2", 0, ChessMove(), nullptr},      // into the rook's file
        {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", 0, ChessMove(), nullptr},    // pinned knight
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1g5", 0, ChessMove(), nullptr},      // no knight step
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1e2", 1, move("g1e2", KNIGHT), "4k3/8/8/8/8/8/4N3/4K3 b - - 1 1"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "e8e7", 0, ChessMove(), nullptr},      // not the mover's piece
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "e2e4", 0, ChessMove(), nullptr},      // empty origin
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "i1e2", 0, ChessMove(), nullptr},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1e", 0, ChessMove(), nullptr},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "", 0, ChessMove(), nullptr},
    };
    for (const Case& c : cases) {
        // Each set-up also empties the record, which is why the counts below start from 0 in every
        // row.
        setFen(c.fen);
        std::string before = fen();
        EXPECT_EQ(engine->setMoveSquare(c.text), c.accepted) << c.fen << " " << c.text;
        // Accepted or not, no half-entered move may stay behind in inputMove.
        EXPECT_TRUE(engine->inputMove.isEmpty());
        if (c.accepted) {
            EXPECT_EQ(engine->game.count, 1u);
            EXPECT_EQ(engine->lastMove, c.expected) << c.text;
            EXPECT_EQ(engine->game.moves[0].move, c.expected);
            EXPECT_EQ(fen(), c.after) << c.text;
        } else {
            EXPECT_EQ(engine->game.count, 0u);
            // Refused rows have a null after, so the text taken before the call is the yardstick.
            EXPECT_EQ(fen(), before) << c.text;
        }
    }
}

TEST_F(EngineTest, SetMoveSquareIgnoresCharactersAfterTheFourthUnlessFive) {
    EXPECT_EQ(engine->setMoveSquare("e2e4xyz"), 1);
    // At seven characters the tail above was ignored; at exactly five the last one is read as a
    // promotion letter, and x is none, so black's otherwise legal reply is refused.
    EXPECT_EQ(engine->setMoveSquare("e7e5x"), 0);
    EXPECT_EQ(engine->game.count, 1u);
}

TEST_F(EngineTest, CoordinateMoveLists) {
    EXPECT_EQ(engine->setMoveSquareList(""), 1);
    EXPECT_EQ(engine->game.count, 0u);
    EXPECT_EQ(engine->setMoveSquareList("e2e4 e7e5 g1f3"), 1);
    EXPECT_EQ(engine->game.count, 3u);

    engine->setStartPosition();
    EXPECT_EQ(engine->setMoveSquareList("e2e4 e7e5 z1f3"), 0);
    // The list is not undone as a whole: the two good moves before z1f3 stay played although the
    // answer is 0.
    EXPECT_EQ(engine->game.count, 2u);
    EXPECT_EQ(fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");

    // A promotion letter, then the character after it is skipped.
    setFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(engine->setMoveSquareList("e7e8q a8b7"), 1);
    // The pawn move sets the clock to 0 and the king step raises it to 1; black's move makes the
    // number 2.
    EXPECT_EQ(fen(), "4Q3/1k6/8/8/8/8/8/4K3 w - - 1 2");

    struct Case {
        const char* list;
        int answer;
        // Moves played before the list was given up. A second blank is taken as the start of the
        // next move, so e2e4 still stands (1); a comma is refused before e2e4 itself is played
        // (0).
        u32 played;
    } cases[] = {
        {"e2e4 e7e5 g1f", 0, 2},   // last fragment too short
        {"e2e4 e7e5 ", 1, 2},       // the text ends right after a blank
        {"e2e4  e7e5", 0, 1},       // two blanks
        {"e2e4,e7e5", 0, 0},        // not a separator
        {"e2e4 e7e5 e1e2 e8e7", 1, 4},
    };
    for (const Case& c : cases) {
        engine->setStartPosition();
        EXPECT_EQ(engine->setMoveSquareList(c.list), c.answer) << c.list;
        EXPECT_EQ(engine->game.count, c.played) << c.list;
    }
}

TEST_F(EngineTest, ShortAlgebraicMoves) {
    // The origin may be narrowed by file or by rank but not by both (Ng1f3 fails), and a trailing
    // + is allowed on Nf3 but not on O-O. Castling is answered 1 even with the start position's
    // pieces still between king and rook, so 1 does not mean that the move can be played. The side
    // to move decides whose castling it is.
    struct Case {
        const char* fen;
        const char* text;
        int answer;
        ChessMove expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", 1, move("g1f3", KNIGHT)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3+", 1, move("g1f3", KNIGHT)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", 1,
         move("e2e4", PAWN, 0, 0, ChessMove::PAWN_DOUBLE)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Ng1f3", 0, ChessMove()},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf4", 0, ChessMove()},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Xf3", 0, ChessMove()},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "N", 0, ChessMove()},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "O-O", 1, ChessMove(0x206184)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "O-O-O", 1, ChessMove(0x206EBC)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "O-O+", 0, ChessMove()},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", 1, move("b1d2", KNIGHT)},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "N1d2", 1, move("b1d2", KNIGHT)},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", 1, move("f3d2", KNIGHT)},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "N3d2", 1, move("f3d2", KNIGHT)},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", 1, move("e4d5", PAWN, PAWN)},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", 1, move("e7e8", PAWN, 0, QUEEN)},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=N+", 1, move("e7d8", PAWN, ROOK, KNIGHT)},
        {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=K", 0, ChessMove()},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", 1, move("e5d6", PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG)},
        // A king step to g1 is not castling, even when castling to g1 is listed.
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "Kg1", 0, ChessMove()},
    };
    for (const Case& c : cases) {
        setFen(c.fen);
        engine->countLegalMoves();  // fills the move list as the callers do
        std::string before = fen();
        // A marker that must still be in m after a refusal: createMove() may write its result only
        // on success.
        ChessMove m(0xdead);
        char text[32];
        // createMove() gets a copy in a modifiable array; text beyond 31 characters would be cut.
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(engine->createMove(text, m), c.answer) << c.fen << " " << c.text;
        EXPECT_EQ(m, c.answer ? c.expected : ChessMove(0xdead)) << c.text;
        // Reading the text must not play the move.
        EXPECT_EQ(fen(), before);
    }
}

TEST_F(EngineTest, ShortAlgebraicTakesTheFirstListedMatchEvenWhenPinned) {
    // Knights on c3 (pinned by the bishop on a5 to the king on e1) and on g3
    // both reach e2; the list holds c3 first.
    setFen("4k3/8/8/b7/8/2N3N1/8/4K3 w - - 0 1");
    engine->countLegalMoves();
    char text[] = "Ne2";
    ChessMove m;
    // The list holds moves that would expose the king, and the first fit is taken although g3e2
    // would be the legal one, so a caller must still test the result for legality.
    ASSERT_EQ(engine->createMove(text, m), 1);
    EXPECT_EQ(m, move("c3e2", KNIGHT));
}

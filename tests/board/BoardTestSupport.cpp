/*
 * Reads perft positions from disk, checks nodes field by field and walks random games that start
 * from those positions. The two checks complement each other: one recounts a node from its board
 * after a move is made, the other compares it with an untouched twin after the move is taken back.
 * Failures are reported to the running gtest test and not returned, so a caller that must stop has
 * to ask gtest.
 */
#include "board/BoardTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

// Lines without a ';' are skipped, and a file that can't be opened gives an empty list, so callers
// that need cases must check for them.
std::vector<PerftCase> loadPerftFile(const std::string& name) {
    std::vector<PerftCase> cases;
    std::ifstream in(std::string(VARDEK_TEST_DATA) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t semi = line.find(';');
        if (line.size() < 2 || semi == std::string::npos) continue;
        PerftCase c;
        c.fen = line.substr(0, semi);
        // The stream starts at the first ';', so "... 0 1 ;D1 5 ;D2 25" yields the tokens ";D1"
        // and ";D2", each followed by its count, and counts becomes {5, 25}. The depth digit isn't
        // read: counts[d - 1] holds only while a line lists its depths from 1 without gaps.
        std::istringstream rest(line.substr(semi));
        std::string token;
        while (rest >> token) {
            if (token.size() >= 3 && token[0] == ';' && token[1] == 'D') {
                unsigned long long count = 0;
                rest >> count;
                c.counts.push_back(count);
            }
        }
        cases.push_back(c);
    }
    return cases;
}

#include <gtest/gtest.h>

#include "board/BitCount.h"

void expectConsistent(const ChessBoardNode& node, const char* where) {
    SCOPED_TRACE(where);
    u64 color[2] = {0, 0}, occupied = 0, pieces[2][8] = {};
    i32 material[2] = {0, 0}, phase[2] = {0, 0}, mid[2] = {0, 0}, end[2] = {0, 0};
    u64 matCount = 0;
    for (int s = 0; s < 64; s++) {
        const int t = node.pieceAt[s];
        const bool white = node.bbColor[WHITE] & (1ULL << s);
        const bool black = node.bbColor[BLACK] & (1ULL << s);
        // Fatal, because the tallies below are indexed by colour and need exactly one.
        ASSERT_FALSE(white && black) << "square " << s << " in both colours";
        if (!t) {
            ASSERT_FALSE(white || black) << "empty square " << s << " has a colour";
            continue;
        }
        ASSERT_TRUE(white || black) << "square " << s << " has no colour";
        const int c = white ? WHITE : BLACK;
        color[c] |= 1ULL << s;
        occupied |= 1ULL << s;
        pieces[c][t] |= 1ULL << s;
        material[c] += PieceCaptureValue[t];
        phase[c] += PieceGamePhaseValue[t];
        mid[c] += pieceSquareMiddlegame[c][t][s];
        end[c] += pieceSquareEndgame[c][t][s];
        matCount += matCountMask[c][t];
    }
    EXPECT_EQ(node.bbOccupied, occupied);
    for (int c = 0; c < 2; c++) {
        EXPECT_EQ(node.bbColor[c], color[c]);
        // Runs over all eight slots, so a stray bit under a type that no square holds fails too.
        for (int t = 0; t < 8; t++) EXPECT_EQ(node.bbPiece[c][t], pieces[c][t]) << "colour " << c << " type " << t;
        EXPECT_EQ(node.material[c], material[c]);
        EXPECT_EQ(node.phaseMaterial[c], phase[c]);
        EXPECT_EQ(node.pstMid[c], mid[c]);
        EXPECT_EQ(node.pstEnd[c], end[c]);
        // Without a king there is no bit for lsb to find, so kingSquare is left unchecked.
        if (pieces[c][KING]) {
            EXPECT_EQ(node.kingSquare[c], u32(lsb(pieces[c][KING])));
        }
    }
    EXPECT_EQ(node.matCount, matCount);
    EXPECT_EQ(node.gamePhase, gamePhaseOf(phase[0] + phase[1]));
    EXPECT_EQ(node.xside, node.side ^ 1);
    EXPECT_EQ(node.hashKey, node.createHashKey());
}

void expectSameNode(const ChessBoardNode& a, const ChessBoardNode& b, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(a.bbOccupied, b.bbOccupied);
    for (int c = 0; c < 2; c++) {
        EXPECT_EQ(a.bbColor[c], b.bbColor[c]);
        for (int t = 0; t < 8; t++) EXPECT_EQ(a.bbPiece[c][t], b.bbPiece[c][t]);
        EXPECT_EQ(a.material[c], b.material[c]);
        EXPECT_EQ(a.phaseMaterial[c], b.phaseMaterial[c]);
        EXPECT_EQ(a.pstMid[c], b.pstMid[c]);
        EXPECT_EQ(a.pstEnd[c], b.pstEnd[c]);
        EXPECT_EQ(a.kingSquare[c], b.kingSquare[c]);
    }
    EXPECT_EQ(a.hashKey, b.hashKey);
    EXPECT_EQ(a.side, b.side);
    EXPECT_EQ(a.xside, b.xside);
    EXPECT_EQ(a.gamePhase, b.gamePhase);
    EXPECT_EQ(a.matCount, b.matCount);
    EXPECT_EQ(a.castle, b.castle);
    EXPECT_EQ(a.enPassant, b.enPassant);
    EXPECT_EQ(a.halfMoveClock, b.halfMoveClock);
    for (int s = 0; s < 64; s++) EXPECT_EQ(a.pieceAt[s], b.pieceAt[s]) << "square " << s;
    EXPECT_EQ(a.undoCount, b.undoCount);
    EXPECT_EQ(a.historyCount, b.historyCount);
    // Stops at the shorter history; differing lengths have already been reported above.
    for (u32 i = 0; i < a.historyCount && i < b.historyCount; i++) EXPECT_EQ(a.historyKey[i], b.historyKey[i]);
}

void forEachMoveOfRandomGames(std::initializer_list<const char*> files, int plies, unsigned seed,
                              const std::function<void(ChessBoardNode&, ChessMove, const std::string&, int)>& visit) {
    // One generator serves all files, so reordering them or changing `plies` changes the later
    // games. Taking the raw output modulo the move count keeps the games the same on every
    // standard library, which a distribution class would not promise.
    std::mt19937 rng(seed);
    auto node = newNode();
    for (const char* file : files) {
        for (const auto& c : loadPerftFile(file)) {
            ASSERT_TRUE(setupFromFen(*node, c.fen.c_str())) << c.fen;
            for (int ply = 0; ply < plies; ply++) {
                ChessMoveSort list[MAX_LIST_MOVES];
                const unsigned n = node->generateMoves(list, node->inCheck());
                std::vector<ChessMove> legal;
                for (unsigned i = 0; i < n; i++) {
                    const ChessMove m = list[i].move;
                    if (!isLegalMove(*node, m)) continue;
                    legal.push_back(m);
                    visit(*node, m, c.fen, ply);
                    // An ASSERT inside `visit` returns only from `visit`, so the walk has to look
                    // for it here.
                    if (::testing::Test::HasFatalFailure()) return;
                }
                // Mate or stalemate ends the game early, and the modulo below never divides by
                // zero.
                if (legal.empty()) break;
                node->makeMove(legal[rng() % legal.size()]);
            }
        }
    }
}

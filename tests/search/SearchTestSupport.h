#pragma once
// A test engine that records every event the search announces, and helpers
// to set up positions and find moves by their coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ChessBoard.h"
#include "search/HashTable.h"

struct ThinkEvent {
    int line;  // 0 for a single-line report
    int depth;
    int score;
    int bound;
    unsigned count;
    ChessMove first;
    unsigned long long nodes;
};

class RecordingBoard : public ChessBoard, public SearchEvents {
public:
    RecordingBoard() { setEvents(this); }
    int startCalls = 0;               // searches (or book moves) that began
    std::vector<int> finishCodes;     // how each of them ended
    std::vector<ThinkEvent> thinks;
    std::vector<int> infoDepths;
    std::vector<std::pair<ChessMove, int>> rootMoveEvents;
    int pollCalls = 0;
    // Runs at every poll of the main worker.
    std::function<int(RecordingBoard&)> pollHandler;

    // The engine's own, recording how each search ended.
    int computerPlay(const SearchLimits& limits, bool ponder = false) {
        return record(ChessBoard::computerPlay(limits, ponder));
    }
    int finishComputerPlay() { return record(ChessBoard::finishComputerPlay()); }
    int record(int stopCode) {
        if (stopCode != STOP_NONE) {
            startCalls++;
            finishCodes.push_back(stopCode);
        }
        return stopCode;
    }
    void onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double, unsigned, int bound) override {
        thinks.push_back({0, depth, line.moves[0].score, bound, line.count, line.moves[0].move, nodes});
    }
    void onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes, double, unsigned,
                                int bound) override {
        thinks.push_back({lineNumber, depth, line.moves[0].score, bound, line.count, line.moves[0].move, nodes});
    }
    void onSendHashFull(int) override {}
    void onSendInfoDepth(int depth) override { infoDepths.push_back(depth); }
    void onSearchPoll() override {
        pollCalls++;
        if (pollHandler) pollHandler(*this);
    }
    void onSearchRootMove(ChessMove move, int number) override { rootMoveEvents.push_back({move, number}); }

    const ThinkEvent& lastThink() const { return thinks.back(); }
};

// A fresh engine with a small table, a new game and the given position.
inline std::unique_ptr<RecordingBoard> makeBoard(const char* fen = nullptr) {
    auto b = std::make_unique<RecordingBoard>();
    b->init(4);
    b->newGame();
    b->useBook = 0;
    if (fen) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s", fen);
        EXPECT_EQ(b->setFENPosition(buf), 1) << fen;
    }
    // Tests of the search's parts work on the main worker's own position.
    b->searchNode = b->node;
    return b;
}

// The pseudo-legal move of the side to move from coordinates such as "e7e8q".
inline ChessMove findMove(ChessBoard& b, const char* text) {
    ChessMoveSort list[256];
    ChessBoardNode& n = b.node;
    unsigned count = n.generateMovesC(list);
    count += n.generateMovesNC(list + count);
    if (n.isAttacked(n.kingSquare[n.side], int(n.xside))) count = n.generateKingEvasion(list);
    int from = (text[0] - 'a') + 8 * (text[1] - '1');
    int to = (text[2] - 'a') + 8 * (text[3] - '1');
    int promo = 0;
    if (text[4]) promo = int(std::strchr("  nbrq", text[4]) - "  nbrq");
    for (unsigned i = 0; i < count; i++) {
        ChessMove m = list[i].move;
        if (int(m.from()) == from && int(m.to()) == to && int(m.promotion()) == promo) return m;
    }
    ADD_FAILURE() << "no move " << text;
    return ChessMove();
}

inline std::string moveText(ChessMove m) {
    if (m.isEmpty()) return "0000";
    std::string s;
    s += char('a' + m.from() % 8);
    s += char('1' + m.from() / 8);
    s += char('a' + m.to() % 8);
    s += char('1' + m.to() / 8);
    if (m.promotion()) s += " pnbrqk"[m.promotion()];
    return s;
}

// Runs one fixed-depth search from the board's position.
inline void searchToDepth(RecordingBoard& b, int depth) {
    b.search.limits.searchDepth(depth);
    b.computerPlay(b.search.limits);
}

#pragma once
// What one search is asked to do: a value that the protocols fill from "go"
// (or from xboard's level, st, sd, time) and hand to the engine with the
// search. The search keeps its own copy while it runs, so nothing the
// interface sends meanwhile can change the limits under it.
#include "board/BoardLimits.h"
#include "board/ChessMove.h"
#include "board/ChessTypes.h"

// How a search ends by itself; caps below may end it sooner.
enum class SearchMode : int {
    DEPTH,     // after `depth` plies
    NODES,     // after `nodes` nodes
    MOVETIME,  // after `moveTime` microseconds
    CLOCK,     // as the game clock allows (the time manager plans it)
    INFINITE   // only when the interface says so
};

// The limits of a new engine: five seconds a move.
constexpr i32 DEFAULT_MOVE_TIME_US = 5000000;
constexpr i32 DEFAULT_FIXED_DEPTH = 8;
constexpr i64 DEFAULT_NODE_LIMIT = 2000000;
constexpr i32 DEFAULT_MOVES_TO_GO = 40;
constexpr float DEFAULT_CLOCK_MS = 300000.0f;
// A move time cap of this value is no cap.
constexpr i32 NO_MOVE_TIME_CAP = -1;

struct SearchLimits {
    SearchMode mode = SearchMode::MOVETIME;
    i32 depth = DEFAULT_FIXED_DEPTH;   // plies, for DEPTH
    i64 nodes = DEFAULT_NODE_LIMIT;    // for NODES
    i32 moveTime = DEFAULT_MOVE_TIME_US;  // microseconds, for MOVETIME
    // The game clock, for CLOCK: milliseconds left and added per move by
    // colour, and the moves to the next time control (0: the rest of the game).
    float timeLeft[2] = {DEFAULT_CLOCK_MS, DEFAULT_CLOCK_MS};
    i32 increment[2] = {0, 0};
    i32 movesToGo = DEFAULT_MOVES_TO_GO;
    // Limits that cap the mode above instead of replacing it (a clock with a
    // depth, say); none when zero or, for the move time, NO_MOVE_TIME_CAP.
    i32 capDepth = 0;
    i64 capNodes = 0;
    i32 capMoveTime = NO_MOVE_TIME_CAP;  // microseconds
    // A mate in at most this many moves ends the search at once; none when zero.
    i32 mateMoves = 0;
    // The root moves the search may choose from; all of them when empty.
    u32 searchMoveCount = 0;
    ChessMove searchMoves[MAX_LIST_MOVES];

    // No caps, no mate target, every root move.
    void clearCaps() {
        capDepth = 0;
        capNodes = 0;
        capMoveTime = NO_MOVE_TIME_CAP;
        mateMoves = 0;
        searchMoveCount = 0;
    }
    // The mode, with its own limit where it has one.
    void setMode(SearchMode m) { mode = m; }
    void searchDepth(i32 plies) {
        mode = SearchMode::DEPTH;
        depth = plies;
    }
    void searchNodes(i64 count) {
        mode = SearchMode::NODES;
        nodes = count;
    }
    void searchMoveTime(i32 microseconds) {
        mode = SearchMode::MOVETIME;
        moveTime = microseconds;
    }
    // Limits of one mode and no caps.
    static SearchLimits ofDepth(i32 plies) {
        SearchLimits l;
        l.searchDepth(plies);
        return l;
    }
    static SearchLimits ofNodes(i64 count) {
        SearchLimits l;
        l.searchNodes(count);
        return l;
    }
    static SearchLimits ofMoveTime(i32 microseconds) {
        SearchLimits l;
        l.searchMoveTime(microseconds);
        return l;
    }
    // Only the interface ends the search: analysis, and go infinite.
    bool endsOnInterfaceOnly() const { return mode == SearchMode::INFINITE; }
};

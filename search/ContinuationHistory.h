#pragma once
// Continuation history: how well a quiet move did after the move one ply
// before it (the opponent's last) and after the move two plies before (the
// mover's own last). A reply's worth depends on what it answers; the plain
// history, by piece and square alone, cannot tell.
//
// Layout: table[back - 1][side][earlier][move], `side` the mover of `move`,
// `earlier` and `move` historyIndex values (piece and destination square).
#include "board/ChessMove.h"
#include "board/ChessTypes.h"
#include "search/HistoryIndex.h"

class ContinuationHistory {
public:
    // Plies back that count: the opponent's last move and the mover's own.
    static constexpr int PLIES_BACK = 2;

    // The entries are not aged between searches: gravity bounds them, and
    // halving a table this size would cost a few milliseconds a move.
    void clear();
    // The entries of `side`'s moves that follow `earlier`, made `back`
    // plies before them; null when there was no such move (a pass, or the
    // game's first moves).
    i16* row(int back, int side, ChessMove earlier) {
        if (earlier.isEmpty()) return nullptr;
        return table[back - 1][side][historyIndex(earlier)];
    }

private:
    i16 table[PLIES_BACK][2][HISTORY_INDICES][HISTORY_INDICES];
};

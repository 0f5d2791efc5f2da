#pragma once
// Syzygy endgame tablebases, probed through the Fathom library. Fathom's
// tables are one per process: loading them waits until no probe runs, and
// probes of any number of search threads run side by side. Built without
// Fathom (VARDEK_SYZYGY off), nothing is ever loaded and every probe fails.
#include "board/ChessBoardNode.h"
#include "board/ChessMove.h"

namespace Tablebases {

// A probe's result, from the side to move's view. A cursed win is a win
// that the fifty-move rule turns into a draw, a blessed loss the other way.
enum class Wdl : int { LOSS = 0, BLESSED_LOSS = 1, DRAW = 2, CURSED_WIN = 3, WIN = 4, FAILED = -1 };

// Tables an engine can hold, in pieces on the board, kings included.
constexpr int MAX_PIECES = 7;

struct LoadResult {
    bool supported = true;  // the build has Fathom
    bool loaded = false;    // Fathom accepted the path
    int tables = 0;         // WDL table files found along the path
    int largest = 0;        // pieces of the largest table (0: none)
};

// Loads the tables along `path` (directories separated by ':'), dropping
// the ones loaded before; an empty path unloads them.
LoadResult load(const char* path);
// Pieces of the largest table loaded (0 when none is).
int largest();

// WDL of a position with no castling right and the fifty-move counter at 0
// (FAILED for any other, or when its table is missing).
Wdl probeWdl(const ChessBoardNode& node);

struct RootProbe {
    Wdl wdl = Wdl::FAILED;
    int dtz = 0;  // plies to the next capture or pawn move with best play
};
// WDL and DTZ of a position with no castling right; the fifty-move counter
// of the node decides whether a win is cursed.
RootProbe probeRoot(const ChessBoardNode& node);

// The root moves that keep the best tablebase result: the quickest win by
// DTZ, or else a draw, or else the slowest loss. `moves` holds `count`
// legal moves; the ones kept are moved to its front and counted. 0 when the
// position is not in the tables (the moves are then left as they are).
struct RootRanking {
    Wdl wdl = Wdl::FAILED;  // the result of the moves kept
    int dtz = 0;
    int kept = 0;
};
RootRanking rankRootMoves(const ChessBoardNode& node, ChessMove* moves, int count);

}  // namespace Tablebases

#pragma once
// Move-tree counts of an engine's position: the run that holds the counters,
// the move lists and the profiler of one count, the printed tables, and the
// command-line entry points.
#include <memory>
#include <string>

#include "board/BoardLimits.h"
#include "board/ChessMove.h"
#include "tools/Profiler.h"

class ChessBoard;
class ChessBoardNode;

constexpr int PERFT_MAX_DEPTH = 127;  // deepest count: one move list per ply
constexpr int PERFT_SUITE_ENTRIES = 16;
constexpr int DIVIDE_MAX_ROWS = MAX_LIST_MOVES;  // one row per legal root move

struct PerftResult {
    u64 nodes;
    u64 captures;
    u64 enPassants;
    u64 checks;
    u64 mates;
    u64 promotions;
    u64 castles;
};

struct DivideEntry {
    u64 count;
    char moveText[16];
    ChessMove move;
};

// One count on an engine's position. Every run has its own counters and its
// own move list per ply, so runs neither share state nor disturb the
// engine's search; the engine's node is walked and left as it was found.
class PerftRun {
public:
    explicit PerftRun(ChessBoard& engine);
    PerftRun(const PerftRun&) = delete;
    PerftRun& operator=(const PerftRun&) = delete;

    // Leaves of a tree of the given depth added to `leaves` (perftd: and
    // their kinds); the caller zeroes the counters it wants fresh.
    void perft(int depth);
    void perftd(int depth);
    // Leaves of the tree below `node`, counted by making every move.
    u64 searchAllMoves(ChessBoardNode* node, int depth);
    // Leaves below each legal move of `node` into divideRows and divideCount.
    void divide(ChessBoardNode* node, int depth);
    // Counts of every depth up to `depth` into byDepth, printing nothing.
    void countPerft(int depth);
    // The same counts printed as tables, with the time taken.
    void doPerft(int depth);
    void doPerftd(int depth);
    void doDivide(int depth);
    // 1 when every count of the EPD file is right; 0 for a wrong count or a
    // file that cannot be opened (printing nothing then).
    int runSuite(const std::string& file, unsigned depth);

    PerftResult leaves{};
    // Row N - d + 1 holds depth d of a run to depth N; row 0 is not used.
    PerftResult byDepth[PERFT_MAX_DEPTH + 1]{};
    DivideEntry divideRows[DIVIDE_MAX_ROWS];
    int divideCount = 0;
    // Times the run for the report that the debug log receives.
    Profiler profiler;

private:
    struct MoveList {
        ChessMoveSort moves[MAX_LIST_MOVES];
    };
    // The pseudo-legal moves of one counting level, in the list of its depth.
    struct LevelMoves {
        ChessMoveSort* list;
        unsigned count;
        bool inCheck;
    };
    LevelMoves generateLevel(int depth);

    ChessBoard& engine;
    // List d holds the moves of the level with d plies still to count; list 0
    // holds the replies that perftd's mate test tries.
    std::unique_ptr<MoveList[]> lists;
};

// Elapsed time as minutes:seconds:milliseconds into out (at least 32 bytes).
void formatPerftTime(double microseconds, char* out, unsigned outSize);
// Thousands of nodes per second; a zero time counts as 16 ms.
int perftSpeed(u64 nodes, double microseconds);

// The printed counts of the protocols' commands, each on a run of its own.
void doPerft(ChessBoard& engine, int depth);
void doPerftd(ChessBoard& engine, int depth);
void doDivide(ChessBoard& engine, int depth);
// UCI's "go perft": "<move>: <count>" per legal move in coordinates, an empty
// line, then "Nodes searched: <total>", as interfaces and test scripts read it.
void doGoPerft(ChessBoard& engine, int depth);
// PerftRun::runSuite on a run of its own.
int runPerftSuite(ChessBoard& engine, const std::string& file, unsigned depth);

int cmdPerft(int depth, const char* fen);
int cmdPerftd(int depth, const char* fen);
int cmdDivide(int depth, const char* fen);
int cmdRunPerftSuite(char* file, int depth);

#pragma once
// Move-tree counts of an engine's position: the counters they fill, the
// printed tables, and the command-line entry points. The counts use the
// engine's move-picker lists as their per-ply move lists.
#include <string>

#include "board/ChessTypes.h"

class ChessBoard;
class ChessBoardNode;

constexpr int PERFT_MAX_DEPTH = 127;  // deepest count: one picker list per ply
constexpr int PERFT_SUITE_ENTRIES = 16;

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
};

// Row N - d + 1 holds depth d of a run to depth N; row 0 is not used.
extern PerftResult perftNode[PERFT_MAX_DEPTH + 1];
extern u64 countnode, countcapture, countep, countpromotion, countcastle, countcheck, countmate;
extern DivideEntry listDivide[256];
extern i32 nbDivide;

// Elapsed time as minutes:seconds:milliseconds into out (at least 32 bytes).
void formatPerftTime(double microseconds, char* out, unsigned outSize);
// Thousands of nodes per second; a zero time counts as 16 ms.
int perftSpeed(u64 nodes, double microseconds);

// Leaf counts into countnode (perftd: and the other counters) of a tree of the given depth.
void perft(ChessBoard& engine, int depth);
void perftd(ChessBoard& engine, int depth);
// Leaves of the tree below `node`, counted by making every move.
u64 searchAllMoves(ChessBoard& engine, ChessBoardNode* node, int depth);
// Leaves below each legal move of `node` into listDivide and nbDivide.
void divide(ChessBoard& engine, ChessBoardNode* node, int depth);
// Counts of every depth up to `depth` into perftNode, printing nothing.
void countPerft(ChessBoard& engine, int depth);
// The same counts printed as tables, with the time taken.
void doPerft(ChessBoard& engine, int depth);
void doPerftd(ChessBoard& engine, int depth);
void doDivide(ChessBoard& engine, int depth);
// 1 when every count of the EPD file is right; 0 for a wrong count or a file
// that cannot be opened (printing nothing then).
int runPerftSuite(ChessBoard& engine, const std::string& file, unsigned depth);

int cmdPerft(int depth, const char* fen);
int cmdPerftd(int depth, const char* fen);
int cmdDivide(int depth, const char* fen);
int cmdRunPerftSuite(char* file, int depth);

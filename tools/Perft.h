#pragma once
// Move-tree counts: the counters that the counting members of the engine
// fill, and the command-line entry points.
#include "board/ChessTypes.h"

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

int cmdPerft(int depth, const char* fen);
int cmdPerftd(int depth, const char* fen);
int cmdDivide(int depth, const char* fen);
int cmdRunPerftSuite(char* file, int depth);

#pragma once
// Fixed-size records of the search that the node and the engine object embed.
#include "board/BoardLimits.h"
#include "board/ChessMove.h"

constexpr int MAX_LINE_MOVES = 127;   // entries a PLine may hold

struct PLine {
    ChessMoveSort moves[128];
    u32 count = 0;

    void clear() {
        count = 0;
        moves[0].move = ChessMove();
    }
    // This line becomes `move` (with `score`) followed by `child`.
    void extend(ChessMove move, int score, const PLine& child) {
        moves[0].move = move;
        moves[0].score = score;
        u32 n = child.count < MAX_LINE_MOVES ? child.count : MAX_LINE_MOVES - 1;
        for (u32 i = 0; i < n; i++) moves[i + 1] = child.moves[i];
        count = n + 1;
    }
};

struct ChessMoveOrder {
    i32 stage = 0;
    u32 index = 0;
    u32 badIndex = 0;
    ChessMove hashMove;
    u32 count = 0;
    ChessMoveSort moves[MAX_LIST_MOVES];
};

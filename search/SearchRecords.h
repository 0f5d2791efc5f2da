#pragma once
// Fixed-size records of the search: principal variations and move pickers.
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

// The move picker's stages, in the order it walks them. getNextMove answers
// the stage each move came from, and STAGE_DONE when none is left.
enum PickerStage : int {
    STAGE_DONE = 0,
    STAGE_HASH_MOVE = 1,
    STAGE_GENERATE_CAPTURES = 2,
    STAGE_GOOD_CAPTURES = 3,
    STAGE_KILLER_0 = 4,
    STAGE_KILLER_1 = 5,
    STAGE_GENERATE_QUIETS = 6,
    STAGE_QUIETS = 7,
    STAGE_BAD_CAPTURES = 8,  // captures the exchange evaluation expects to lose
    STAGE_EVASION_HASH_MOVE = 9,
    STAGE_GENERATE_EVASIONS = 10,  // also the stage of the first evasion
    STAGE_EVASIONS = 11
};

struct ChessMoveOrder {
    i32 stage = 0;
    u32 index = 0;
    u32 badIndex = 0;
    ChessMove hashMove;
    u32 count = 0;
    ChessMoveSort moves[MAX_LIST_MOVES];
};

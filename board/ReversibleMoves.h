#pragma once
// Every move of a knight, bishop, rook, queen or king between two squares of
// an empty board, found by the change it makes to the position key: the
// search spots a repetition one move before it is on the board.
#include "board/ChessTypes.h"

struct ReversibleMove {
    u64 keyChange = 0;  // the piece's keys on both squares and the side key
    u64 between = 0;    // the squares a slider crosses; empty for a leap
    u8 type = 0, color = 0, from = 0, to = 0;
};

// Number of such moves of both colours: each pair of squares once.
constexpr int REVERSIBLE_MOVE_COUNT = 3668;

// Fills the table; called once at start-up, after the attack tables.
void initReversibleMoves();
// The move that changes a key by `keyChange`, or null.
const ReversibleMove* findReversibleMove(u64 keyChange);
// Entries in the table (REVERSIBLE_MOVE_COUNT once filled).
int reversibleMovesStored();

#pragma once
// A beginning of games: its first half-moves as written, and how many games
// of a collection begin with exactly these moves, with their results.
#include <vector>

#include "board/ChessTypes.h"

constexpr int MAX_OPENING_MOVES = 32;
constexpr int MAX_OPENING_MOVE_TEXT = 15;

struct ChessGameOpening {
    char moves[MAX_OPENING_MOVES][MAX_OPENING_MOVE_TEXT + 1] = {};
    u32 count = 0;
    i32 games = 0;
    i32 blackWins = 0;
    i32 whiteWins = 0;
    i32 draws = 0;
};

// In order of first appearance in the collection.
typedef std::vector<ChessGameOpening> ChessGameOpeningList;

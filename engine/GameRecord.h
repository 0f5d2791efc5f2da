#pragma once
// The moves of the game played so far, from the position it was set up in.
#include <string>

#include "board/ChessMove.h"
#include "board/ChessTypes.h"

constexpr int MAX_GAME_MOVES = 2048;  // the undo stack (MAX_UNDO) holds these and a search

struct PlayedMove {
    ChessMove move;
    char text[8];
};

struct GameRecord {
    PlayedMove moves[MAX_GAME_MOVES];
    u32 count = 0;
    // Moves from `moves[0]` up to the cursor are on the board; a takeback
    // moves it back, and the next recorded move cuts the record there.
    u32 cursor = 0;
    // Move number and side to move of the set-up position: the FEN written
    // later counts full moves on from them.
    i32 setupFullMove = 1;
    i32 setupSide = WHITE;
    std::string playerName[2];

    bool hasRoom() const { return cursor < u32(MAX_GAME_MOVES); }
};

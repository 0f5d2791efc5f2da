#pragma once
// Expected game outcome from a search score and the material left, fitted to
// the engine's own self-play games (vardek-tune --wdl).
#include "board/ChessBoardNode.h"

struct WinDrawLoss {
    int win;  // per mille, for the side whose score it is
    int draw;
    int loss;
};

// Pieces on the board, pawn 1, knight and bishop 3, rook 5, queen 9 (78 at the start).
int materialUnits(const ChessBoardNode& node);

// The three add up to 1000; a mate score is a certain result.
WinDrawLoss winDrawLoss(int score, int material);

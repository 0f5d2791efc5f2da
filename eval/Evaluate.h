#pragma once
// The static evaluation of a position, from the side to move's point of view.
#include "board/ChessBoardNode.h"

// With `lazy`, a material balance that lies far enough outside alpha..beta is
// returned as it is, without the positional terms.
int evaluate(const ChessBoardNode& node, int alpha, int beta, bool lazy);

// Endings decided by the material alone: true with `score` set when the
// position is a draw; otherwise `scale` (in 32nds) is what the side ahead
// keeps of its score.
bool evalEndGames(const ChessBoardNode& node, int& score, int& scale);

// Neither side has a pawn and the pieces left cannot mate.
int evaluateDraw(const ChessBoardNode& node);

#pragma once
// How the game stands by the rules of chess in the engine's position: over
// by mate, stalemate, threefold repetition, the fifty-move rule or material
// that cannot mate, or still going.
#include "engine/ChessBoard.h"

enum class GameEnd { NONE, WHITE_MATES, BLACK_MATES, STALEMATE, REPETITION, FIFTY_MOVES, INSUFFICIENT_MATERIAL };

// A mate on the board counts before the fifty-move rule, as in the rules.
GameEnd gameEndByRule(ChessBoard& engine);

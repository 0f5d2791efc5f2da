#pragma once
// Scores of the search, in centipawns from the side to move's view: the
// scale a mate is told apart from material on, and the score of a draw.

// A mate at the root; a mate n plies away scores MATE_SCORE - n.
constexpr int MATE_SCORE = 32000;
// |score| >= this is a mate score: no evaluation comes near it.
constexpr int MATE_BOUND = 31744;
// Beyond every score: the open window's bounds.
constexpr int INFINITE_SCORE = 32001;
// A draw (repetition, fifty moves, stalemate, bare material) is even for both sides.
constexpr int DRAW_SCORE = 0;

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

// Tablebase results, in a band of their own just below the mates: a win
// that the tables know, n plies from the root, scores TB_WIN_SCORE - n, and
// is never read as a mate (mates are MATE_BOUND and above).
constexpr int TB_WIN_SCORE = MATE_BOUND - 1;
// Plies below the root a tablebase win may be found at (MAX_PLY, and the
// table's own shift of scores by ply).
constexpr int TB_PLY_ROOM = 128;
// |score| >= this and below MATE_BOUND: a tablebase win or loss.
constexpr int TB_WIN_BOUND = TB_WIN_SCORE - TB_PLY_ROOM;
// A win the fifty-move rule spoils, or a loss it saves, when that rule
// counts: a draw, a shade better or worse than a plain one.
constexpr int TB_CURSED_SCORE = 1;

#pragma once
// Material, game-phase and piece-square values that the position node keeps as
// running sums, so the evaluation never recounts them.
#include "board/ChessTypes.h"

extern const i32 PieceCaptureValue[8];
extern const i32 PieceGamePhaseValue[8];
extern const i32 GamePhaseValue[32];
extern const u64 matCountMask[2][8];

// [colour][piece type][square]; filled once at start-up from the default
// evaluation weights (initPieceSquareTables() in eval/EvalWeights.h), which
// the tuner alone re-fills from the weights it tunes.
extern i32 pieceSquareMiddlegame[2][8][64];
extern i32 pieceSquareEndgame[2][8][64];

// Phase classes, by the pieces (not pawns) left on the board.
enum GamePhase : i32 { PHASE_OPENING = 0, PHASE_MIDDLEGAME = 1, PHASE_ENDGAME = 2, PHASE_PAWNS_ONLY = 3 };

// Phase class of a phase-weight sum; sums above 31 only arise after
// promotions and read as 31.
inline i32 gamePhaseOf(int phaseSum) { return GamePhaseValue[phaseSum > 31 ? 31 : phaseSum]; }

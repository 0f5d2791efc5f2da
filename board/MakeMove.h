#pragma once
// Constant tables of making and unmaking moves.
#include "board/ChessTypes.h"

// The rook's squares in a castling, by colour and the king's destination file.
extern const u32 castleTowerFrom[2][8];
extern const u32 castleTowerTo[2][8];
extern const i32 EnPassantOffset[2];
// Rights that survive a move touching the square (king or rook home squares).
extern const u8 castleSquareMask[64];

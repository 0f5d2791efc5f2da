#pragma once
// Constant tables of making and unmaking moves.
#include "board/ChessTypes.h"

extern const i32 EnPassantOffset[2];

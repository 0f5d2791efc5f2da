#pragma once
// The index every move history is kept by: the moving piece and the
// destination square, bits 6..14 of the move's word.
#include "board/ChessMove.h"

inline constexpr int HISTORY_INDICES = 512;

inline int historyIndex(ChessMove m) { return int((m.moveInt >> 6) & (HISTORY_INDICES - 1)); }

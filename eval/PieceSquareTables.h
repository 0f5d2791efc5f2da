#pragma once
// The running-sum tables live in board/ now; engine/ChessBoard.cpp still
// includes them by this name until it is moved over.
#include "board/PieceSquareTables.h"

/*
 * Piece letters for text; PieceName leaves pawns blank, unlike the others.
 */
#include "board/ChessTypes.h"

const char PieceName[8] = "  NBRQK";
const char pieceName[8] = {'0', 'p', 'n', 'b', 'r', 'q', 'k', 0};
const char txtPieceFen[2][8] = {" pnbrqk", " PNBRQK"};

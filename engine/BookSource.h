#pragma once
// An opening book as the engine sees it. Each engine object owns its own (or
// none), so two engines in one process never answer from each other's book;
// the book files and their reading live above the engine, in book/.
#include <vector>

#include "board/ChessMove.h"

class ChessBoard;

// A book move with what the book knows of it.
struct ChessOpeningBookMove {
    ChessMove move;
    u32 weight = 0;  // games through the move
    u8 white = 0;    // percentage of the games through this move won by white
    u8 black = 0;    // percentage won by black
};

class BookSource {
public:
    virtual ~BookSource() = default;
    // A move drawn at random among the book's moves for the engine's
    // position, when it is a legal move there; otherwise the empty move.
    virtual ChessMove drawMove(ChessBoard& engine) = 0;
    // The book's moves for the engine's position that are legal there,
    // heaviest first; none when the book does not know the position.
    virtual std::vector<ChessOpeningBookMove> legalMoves(ChessBoard& engine) = 0;
};

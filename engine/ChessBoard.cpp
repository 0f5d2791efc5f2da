#include "engine/ChessBoard.h"

#include <cstring>

#include "board/BitBoards.h"
#include "eval/PieceSquareTables.h"

static_assert(MAX_UNDO >= MAX_GAME_MOVES + MAX_PLY,
              "the undo stack must hold a full game plus a full search");

ChessBoard::ChessBoard() {
    // The node, the pickers and the move lists are plain records; start them
    // all from zero so that no stale move is ever read back.
    std::memset(static_cast<void*>(&node), 0, sizeof node);
    std::memset(static_cast<void*>(moveOrder), 0, sizeof moveOrder);
    std::memset(static_cast<void*>(gameMoves), 0, sizeof gameMoves);
    std::memset(static_cast<void*>(rootMoves), 0, sizeof rootMoves);
    std::memset(static_cast<void*>(killerMoves), 0, sizeof killerMoves);
    std::memset(static_cast<void*>(historyScore), 0, sizeof historyScore);
    std::memset(static_cast<void*>(excludedMoves), 0, sizeof excludedMoves);
    std::memset(static_cast<void*>(multiPVScore), 0, sizeof multiPVScore);
    std::memset(static_cast<void*>(&lastPV), 0, sizeof lastPV);
    inputMove = ChessMove();
    lastMove = ChessMove();
    ponderMove = ChessMove();
    ponderAllowed = 0;
    multiPV = 1;
    useBook = 1;
    playerName[0].clear();
    playerName[1].clear();
    clearNode();
    // The attack tables never change: fill them for the first engine only.
    static const bool tablesFilled = (initBitBoards(), true);
    (void)tablesFilled;
    initEval();
}

ChessBoard::~ChessBoard() = default;

void ChessBoard::clearNode() {
    node.bbOccupied = 0;
    std::memset(node.bbColor, 0, sizeof node.bbColor);
    std::memset(node.bbPiece, 0, sizeof node.bbPiece);
    node.hashKey = 0;
    node.material[0] = node.material[1] = 0;
    node.phaseMaterial[0] = node.phaseMaterial[1] = 0;
    node.pstMid[0] = node.pstMid[1] = 0;
    node.pstEnd[0] = node.pstEnd[1] = 0;
    node.matCount = 0;
    node.gamePhase = 0;
    std::memset(node.pieceAt, 0, sizeof node.pieceAt);
    node.kingSquare[0] = node.kingSquare[1] = 0;
    node.castle = 15;
    node.side = WHITE;
    node.xside = BLACK;
    node.enPassant = 0;
    node.halfMoveClock = 0;
    node.undoCount = 0;
    node.historyCount = 0;
}

int ChessBoard::init(unsigned hashMegabytes) {
    std::memset(static_cast<void*>(node.undo), 0, sizeof node.undo);
    return hashTable.init(hashMegabytes);
}

void ChessBoard::free() {
    ponderSearch = 0;
    ponderAllowed = 0;
    ponderMove = ChessMove();
    if (searching) stopSearch = 3;
    clearNode();
    hashTable.release();
}

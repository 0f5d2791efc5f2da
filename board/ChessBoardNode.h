#pragma once
// One position with everything needed to walk forward and back from it.
#include "board/ChessMove.h"
#include "search/SearchRecords.h"

constexpr int MAX_UNDO = 640;  // 512 game moves + 128 search plies

struct ChessMoveUndo {
    u64 hashKey;
    ChessMove move;
    u8 castle;
    u8 enPassant;
    u8 halfMoveClock;
    u8 inCheck;
    u8 nullWindow;
};

class ChessBoardNode {
public:
    u64 bbOccupied;
    u64 bbColor[2];
    u64 bbPiece[2][8];
    u64 hashKey;
    i32 material[2];
    u32 side;
    u32 xside;
    i32 gamePhase;
    i32 phaseMaterial[2];
    i32 pstMid[2];
    i32 pstEnd[2];
    u64 matCount;
    u8 castle;
    u8 enPassant;
    u8 halfMoveClock;
    u32 kingSquare[2];
    u8 pieceAt[64];
    u32 undoCount;
    ChessMoveUndo undo[MAX_UNDO];
    PLine pvLine[MAX_PLY];
    u32 historyCount;
    u64 historyKey[MAX_UNDO];

    // Position key computed from scratch.
    u64 createHashKey() const;
    void printPieceAscii() const;
    void printPiece() const {}
    void printPieceArray() const {}

    void makeMove(ChessMove move);
    void unMakeMove(ChessMove move);

    unsigned generateMoves(ChessMoveSort* list, int inCheck);
    unsigned generateMovesC(ChessMoveSort* list);
    unsigned generateMovesNC(ChessMoveSort* list);
    unsigned generateKingEvasion(ChessMoveSort* list);

    int isAttacked(unsigned square, int color) const;
    int isPinned(unsigned square, int color) const;
    u64 findPinnedPieces(int color) const;
    int validMove(const ChessMove& move) const;

    int evaluate(int alpha, int beta, int lazy);
    int evalEndGames(int& score, int& scale);
    int evaluateDraw();
};

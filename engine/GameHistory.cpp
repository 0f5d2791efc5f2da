#include <climits>
#include <cstring>

#include "board/FenString.h"
#include "engine/ChessBoard.h"

namespace {

// Material that no game can reach would let the move generators overflow
// their fixed lists: at most eight pawns, and no more promoted pieces than
// pawns gone.
bool materialReachable(const char* board) {
    for (int c = 0; c < 2; c++) {
        int count[8] = {};
        for (int s = 0; s < 64; s++) {
            int v = board[s];
            if (v == 0 || (v > 0) != (c == WHITE)) continue;
            int t = v < 0 ? -v : v;
            if (t >= PAWN && t <= KING) count[t]++;
        }
        if (count[PAWN] > 8) return false;
        int extra = 0;
        const int initial[8] = {0, 8, 2, 2, 2, 1, 1, 0};
        for (int t = KNIGHT; t <= QUEEN; t++)
            if (count[t] > initial[t]) extra += count[t] - initial[t];
        if (extra > 8 - count[PAWN]) return false;
    }
    for (int f = 0; f < 8; f++)
        if (board[f] == PAWN || board[f] == -PAWN || board[56 + f] == PAWN || board[56 + f] == -PAWN) return false;
    return true;
}

// Scratch node for checking a position before it replaces the current one.
ChessBoardNode scratchNode;

}  // namespace

void ChessBoard::setPosition(const char* board, int side, int castle, int enPassant, int fullMove,
                             int halfMoveClock) {
    // A FEN without a move number (or with 0) starts the count at 1.
    setupFullMove = fullMove < 1 ? 1 : fullMove;
    setupSide = side ? WHITE : BLACK;
    gameMoveCount = 0;
    gameMoveCursor = 0;
    lastMove = ChessMove();
    node.setPosition(board, side, castle, enPassant, halfMoveClock);
}

void ChessBoard::setStartPosition() {
    static const char start[64] = {
        ROOK,  KNIGHT, BISHOP, QUEEN, KING,  BISHOP, KNIGHT, ROOK,   //
        PAWN,  PAWN,   PAWN,   PAWN,  PAWN,  PAWN,   PAWN,   PAWN,   //
        0,     0,      0,      0,     0,     0,      0,      0,      //
        0,     0,      0,      0,     0,     0,      0,      0,      //
        0,     0,      0,      0,     0,     0,      0,      0,      //
        0,     0,      0,      0,     0,     0,      0,      0,      //
        -PAWN, -PAWN,  -PAWN,  -PAWN, -PAWN, -PAWN,  -PAWN,  -PAWN,  //
        -ROOK, -KNIGHT, -BISHOP, -QUEEN, -KING, -BISHOP, -KNIGHT, -ROOK};
    setPosition(start, 1, 15, 0, 1, 0);
}

void ChessBoard::newGame() {
    setStartPosition();
    searchMode = SEARCH_MOVETIME;
    moveTime = 5000000;
    fixedDepth = 8;
    maxDepth = 127;
    nodeLimit = 2000000;
    clearSearchCaps();
    timeLimit = 7500;
    movesToGo = 40;
    increment[0] = increment[1] = 0;
    timeLeft[0] = timeLeft[1] = 300000.0f;
    pollInterval = 30000;
    pollCounter = 0;
    searchCount = 0;
    startTime.tv_sec = 0;
    startTime.tv_usec = 0;
    searching = 0;
    ponderSearch = 0;
    ponderMove = ChessMove();
    lastMove = ChessMove();
    gameMoveCount = 0;
    gameMoveCursor = 0;
    hashTable.clear();
    std::memset(static_cast<void*>(killerMoves), 0, sizeof killerMoves);
    std::memset(historyScore, 0, sizeof historyScore);
}

int ChessBoard::setFENPosition(const char* fen) {
    if (!fen) return 0;
    char b[64];
    int side, castle, ep, fullMove, halfMove;
    if (!setFENString(fen, b, side, castle, ep, fullMove, halfMove)) return 0;
    // One king each and the side that has just moved not in check: moves
    // that capture a king are beyond what the move code can take back.
    if (!materialReachable(b)) return 0;
    scratchNode.setPosition(b, side, castle, ep, halfMove);
    if (!scratchNode.isPlayable()) return 0;
    setPosition(b, side, castle, ep, fullMove, halfMove);
    return 1;
}

void ChessBoard::getPosition(char* board, int& side, int& castle, int& enPassant, int& fullMove,
                             int& halfMoveClock) {
    fullMove = fullMoveNumber();
    for (int s = 0; s < 64; s++) {
        int t = node.pieceAt[s];
        board[s] = char(t == 0 ? 0 : ((node.bbColor[WHITE] >> s) & 1 ? t : -t));
    }
    side = int(node.side);
    castle = node.castle;
    enPassant = node.enPassant;
    halfMoveClock = node.halfMoveClock;
}

int ChessBoard::getFENPosition(char* fen) {
    char b[64];
    int side, castle, ep, fullMove = 0, half;
    getPosition(b, side, castle, ep, fullMove, half);
    return getFENString(fen, b, side, castle, ep, fullMove, half);
}

int ChessBoard::fullMoveNumber() const {
    // Every ply made since the set-up holds one undo record; the number goes
    // up after each black move.
    long long plies = (long long)node.undoCount + (setupSide == BLACK ? 1 : 0);
    long long number = (long long)setupFullMove + plies / 2;
    return number > INT_MAX ? INT_MAX : int(number);
}

int ChessBoard::recordGameMove(ChessMove move) {
    if (gameMoveCursor >= u32(MAX_GAME_MOVES)) return 0;
    gameMoveCount = gameMoveCursor;
    gameMoves[gameMoveCursor].move = move;
    gameMoves[gameMoveCursor].text[0] = 0;
    gameMoveCursor++;
    gameMoveCount = gameMoveCursor;
    lastMove = move;
    return 1;
}

int ChessBoard::nextMove() {
    if (gameMoveCursor >= gameMoveCount || node.undoCount >= u32(MAX_GAME_MOVES)) return 0;
    ChessMove m = gameMoves[gameMoveCursor].move;
    node.makeMove(m);
    gameMoveCursor++;
    lastMove = m;
    onNextPlayer();
    return 1;
}

int ChessBoard::previousMove() {
    if (gameMoveCursor == 0 || node.undoCount == 0) return 0;
    gameMoveCursor--;
    node.unMakeMove(gameMoves[gameMoveCursor].move);
    lastMove = gameMoveCursor ? gameMoves[gameMoveCursor - 1].move : ChessMove();
    onNextPlayer();
    return 1;
}

int ChessBoard::takeBack() {
    if (gameMoveCount == 0 || gameMoveCursor == 0 || node.undoCount == 0) return 0;
    gameMoveCursor--;
    gameMoveCount = gameMoveCursor;
    node.unMakeMove(gameMoves[gameMoveCursor].move);
    lastMove = gameMoveCursor ? gameMoves[gameMoveCursor - 1].move : ChessMove();
    onNextPlayer();
    return 1;
}

int ChessBoard::countLegalMoves() {
    int inCheck = node.isAttacked(node.kingSquare[node.side], int(node.xside));
    unsigned n = node.generateMoves(rootMoves, inCheck);
    rootMoveCount = n;
    int legal = 0;
    for (unsigned i = 0; i < n; i++) {
        ChessMove m = rootMoves[i].move;
        node.makeMove(m);
        if (!node.isAttacked(node.kingSquare[node.xside], int(node.side))) legal++;
        node.unMakeMove(m);
    }
    return legal;
}

int ChessBoard::calcMateValue(int score) {
    if (score >= MATE_BOUND) return (MATE_SCORE - score) / 2 + 1;
    if (score <= -MATE_BOUND) return (score + MATE_SCORE) / 2;
    return score;
}

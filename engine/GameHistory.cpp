#include <climits>
#include <cstring>

#include "board/BitCount.h"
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

}  // namespace

void ChessBoard::setPosition(const char* board, int side, int castle, int enPassant, int fullMove,
                             int halfMoveClock) {
    // A FEN without a move number (or with 0) starts the count at 1.
    game.setupFullMove = fullMove < 1 ? 1 : fullMove;
    game.setupSide = side ? WHITE : BLACK;
    game.count = 0;
    game.cursor = 0;
    lastMove = ChessMove();
    node.setPosition(board, side, chess960 ? castle | CASTLE_CHESS960 : castle, enPassant, halfMoveClock);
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
    search.newGame();
    lastMove = ChessMove();
    game.count = 0;
    game.cursor = 0;
    table.clear();
}

namespace {

// Reads the FEN and checks that it can be played from; the reason it cannot
// (null when it can), with the fields read.
const char* readPlayableFen(const char* fen, char* b, int& side, int& castle, int& ep, int& fullMove, int& halfMove) {
    if (!fen || !setFENString(fen, b, side, castle, ep, fullMove, halfMove)) return "not a FEN";
    if (!materialReachable(b)) return "material no game can reach";
    // One king each and the side that has just moved not in check: moves
    // that capture a king are beyond what the move code can take back. The
    // check runs on a node of its own, so that a refused text leaves the
    // current position alone; setting it up writes none of its undo records.
    ChessBoardNode scratch;
    scratch.setPosition(b, side, castle, ep, halfMove);
    if (popCount(scratch.bbPiece[WHITE][KING]) != 1 || popCount(scratch.bbPiece[BLACK][KING]) != 1)
        return "not one king each";
    if (!scratch.isPlayable()) return "the side not to move is in check";
    return nullptr;
}

}  // namespace

const char* fenRefusal(const char* fen) {
    char b[64];
    int side, castle, ep, fullMove, halfMove;
    return readPlayableFen(fen, b, side, castle, ep, fullMove, halfMove);
}

int ChessBoard::setFENPosition(const char* fen) {
    char b[64];
    int side, castle, ep, fullMove, halfMove;
    if (readPlayableFen(fen, b, side, castle, ep, fullMove, halfMove)) return 0;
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
    castle = node.castleValue();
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
    long long plies = (long long)node.undoCount + (game.setupSide == BLACK ? 1 : 0);
    long long number = (long long)game.setupFullMove + plies / 2;
    return number > INT_MAX ? INT_MAX : int(number);
}

int ChessBoard::recordGameMove(ChessMove move) {
    if (game.cursor >= u32(MAX_GAME_MOVES)) return 0;
    game.count = game.cursor;
    game.moves[game.cursor].move = move;
    game.moves[game.cursor].text[0] = 0;
    game.cursor++;
    game.count = game.cursor;
    lastMove = move;
    return 1;
}

int ChessBoard::nextMove() {
    if (game.cursor >= game.count || node.undoCount >= u32(MAX_GAME_MOVES)) return 0;
    ChessMove m = game.moves[game.cursor].move;
    node.makeMove(m);
    game.cursor++;
    lastMove = m;
    return 1;
}

int ChessBoard::previousMove() {
    if (game.cursor == 0 || node.undoCount == 0) return 0;
    game.cursor--;
    node.unMakeMove(game.moves[game.cursor].move);
    lastMove = game.cursor ? game.moves[game.cursor - 1].move : ChessMove();
    return 1;
}

int ChessBoard::takeBack() {
    if (game.count == 0 || game.cursor == 0 || node.undoCount == 0) return 0;
    game.cursor--;
    game.count = game.cursor;
    node.unMakeMove(game.moves[game.cursor].move);
    lastMove = game.cursor ? game.moves[game.cursor - 1].move : ChessMove();
    return 1;
}

int ChessBoard::calcMateValue(int score) {
    if (score >= MATE_BOUND) return (MATE_SCORE - score) / 2 + 1;
    if (score <= -MATE_BOUND) return (score + MATE_SCORE) / 2;
    return score;
}

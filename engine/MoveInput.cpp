#include <cctype>
#include <cstring>

#include "engine/ChessBoard.h"

namespace {

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

// Origin and destination from four characters such as "e2e4"; stops at the
// first character that does not fit, so a short text never reads past its end.
bool readSquares(const char* t, int& from, int& to) {
    if (!isFile(t[0]) || !isRank(t[1]) || !isFile(t[2]) || !isRank(t[3])) return false;
    from = (t[1] - '1') * 8 + (t[0] - 'a');
    to = (t[3] - '1') * 8 + (t[2] - 'a');
    return true;
}

// Interfaces write the promotion piece in either case (a7a8q, a7a8Q).
int promotionFromLetter(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'q': return QUEEN;
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return -1;
    }
}

// Capture, double-step and en-passant parts shared by both notations.
ChessMove assembleMove(const ChessBoardNode& n, int from, int to, int piece, int promotion) {
    u32 flags = 0;
    // The king taking its own rook is castling, as Chess960 writes it: the
    // move goes to the king's destination.
    if (piece == KING && n.pieceAt[to] == ROOK && (n.bbColor[n.side] & (1ULL << to)) && (to >> 3) == (from >> 3)) {
        const int sideOfKing = (to & 7) > (from & 7) ? CASTLE_SHORT : CASTLE_LONG;
        const CastleRule& rule = n.castling[n.side][sideOfKing];
        if (!rule.right || int(rule.rookSquare) != to) return ChessMove();
        return rule.move;
    }
    int captured = n.pieceAt[to];
    if (piece == KING && (from & 7) - (to & 7) == 2) flags |= ChessMove::CASTLE_FLAG;
    if (piece == KING && (to & 7) - (from & 7) == 2) flags |= ChessMove::CASTLE_FLAG;
    if (piece == PAWN && ((from >> 3) - (to >> 3) == 2 || (to >> 3) - (from >> 3) == 2)) flags |= ChessMove::PAWN_DOUBLE;
    if (piece == PAWN && n.pieceAt[to] == 0 && (to & 7) != (from & 7) && n.enPassant != 0) {
        flags |= ChessMove::EN_PASSANT_FLAG;
        captured = PAWN;
    }
    return ChessMove::make(u32(from), u32(to), u32(piece), u32(captured), u32(promotion), flags);
}

}  // namespace

// Checks a move assembled in inputMove and, when it is legal, plays it on the
// node and enters it into the game record.
static int playInputMove(ChessBoard& b) {
    ChessBoardNode& n = b.node;
    ChessMove m = b.inputMove;
    b.inputMove = ChessMove();
    if (!b.gameRecordHasRoom()) return 0;
    if (!n.validMove(m)) return 0;
    // validMove leaves the geometry of pawn, knight and king steps and the
    // promotion field to the generator; a text move must be one it produces.
    ChessMoveSort list[MAX_LIST_MOVES];
    int inCheck = n.isAttacked(n.kingSquare[n.side], int(n.xside));
    unsigned count = n.generateMoves(list, inCheck);
    bool generated = false;
    for (unsigned i = 0; i < count && !generated; i++) generated = list[i].move == m;
    if (!generated) return 0;
    n.makeMove(m);
    if (moverKingAttacked(n)) {
        n.unMakeMove(m);
        return 0;
    }
    b.recordGameMove(m);
    return 1;
}

int ChessBoard::setMoveSquare(const char* text) {
    if (!text) return 0;
    // xboard's fischerandom castles with O-O and O-O-O (0-0 too).
    if (node.chess960) {
        const bool shortCastle = std::strcmp(text, "O-O") == 0 || std::strcmp(text, "0-0") == 0;
        if (shortCastle || std::strcmp(text, "O-O-O") == 0 || std::strcmp(text, "0-0-0") == 0) {
            inputMove = node.castling[node.side][shortCastle ? CASTLE_SHORT : CASTLE_LONG].move;
            return playInputMove(*this);
        }
    }
    int from, to;
    if (!readSquares(text, from, to)) return 0;
    int promotion = 0;
    if (std::strlen(text) == 5) {
        promotion = promotionFromLetter(text[4]);
        if (promotion < 0) return 0;
    }
    inputMove = assembleMove(node, from, to, node.pieceAt[from], promotion);
    return playInputMove(*this);
}

int ChessBoard::setMoveSquareList(const char* text) {
    if (!text) return 0;
    size_t len = std::strlen(text);
    size_t i = 0;
    while (i < len) {
        int from, to;
        if (!readSquares(text + i, from, to)) return 0;
        int promotion = 0;
        char next = text[i + 4];
        if (next == 0) {
            i += 4;
        } else if (next == ' ') {
            i += 5;
        } else {
            promotion = promotionFromLetter(next);
            if (promotion < 0) return 0;
            i += 6;
        }
        inputMove = assembleMove(node, from, to, node.pieceAt[from], promotion);
        if (!playInputMove(*this)) return 0;
    }
    return 1;
}

int ChessBoard::createMove(char* text, ChessMove& move) {
    if (!text) return 0;
    // In Chess960 the game's own castlings; none when the right was never there.
    const bool shortCastle = std::strcmp(text, "O-O") == 0;
    if (shortCastle || std::strcmp(text, "O-O-O") == 0) {
        const bool white = node.side == WHITE;
        if (node.chess960) move = node.castling[node.side][shortCastle ? CASTLE_SHORT : CASTLE_LONG].move;
        else if (shortCastle) move = white ? WHITE_SHORT_CASTLE : BLACK_SHORT_CASTLE;
        else move = white ? WHITE_LONG_CASTLE : BLACK_LONG_CASTLE;
        return 1;
    }

    int piece;
    size_t pos = 1;
    switch (text[0]) {
        case 'B': piece = BISHOP; break;
        case 'K': piece = KING; break;
        case 'N': piece = KNIGHT; break;
        case 'Q': piece = QUEEN; break;
        case 'R': piece = ROOK; break;
        default:
            if (!isFile(text[0])) return 0;
            piece = PAWN;
            pos = 0;
    }

    int originFile = -1, originRank = -1;
    char c = text[pos];
    if (isRank(c)) {
        originRank = c - '1';
        pos++;
    } else if (isFile(c) && (isFile(text[pos + 1]) || text[pos + 1] == 'x')) {
        originFile = c - 'a';
        pos++;
    }
    if (text[pos] == 'x') pos++;
    if (!isFile(text[pos]) || !isRank(text[pos + 1])) return 0;
    int to = (text[pos + 1] - '1') * 8 + (text[pos] - 'a');
    pos += 2;

    // Castling entries are skipped: "Kg1" names a king step, and only the two
    // castling texts above produce a castling move.
    int from = -1;
    const u32 generated = moveListCount;
    u32 count = generated < u32(MAX_LIST_MOVES) ? generated : u32(MAX_LIST_MOVES);
    for (u32 i = 0; i < count && from < 0; i++) {
        ChessMove m = moveList[i].move;
        if (int(m.piece()) != piece || int(m.to()) != to || m.castleFlag()) continue;
        if (originFile >= 0 && int(m.from() & 7) != originFile) continue;
        if (originRank >= 0 && int(m.from() >> 3) != originRank) continue;
        from = int(m.from());
    }
    if (from < 0) return 0;

    int promotion = 0;
    if (text[pos] == '=') {
        switch (text[pos + 1]) {
            case 'Q': promotion = QUEEN; break;
            case 'R': promotion = ROOK; break;
            case 'B': promotion = BISHOP; break;
            case 'N': promotion = KNIGHT; break;
            default: return 0;
        }
    }
    move = assembleMove(node, from, to, piece, promotion);
    return 1;
}

#include "board/FenString.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "board/Castling.h"
#include "board/ChessTypes.h"

namespace {

enum FenState { BOARD, RANK_END, SEPARATOR, SIDE, CASTLING, EN_PASSANT, HALF_MOVE, FULL_MOVE, REST };

constexpr int MAX_NUMBER_DIGITS = 30;

int findIndex(const char* letters, char ch) {
    for (int i = 0; i < 7; i++)
        if (letters[i] == ch) return i;
    return -1;
}

// Decimal digits to int, saturating instead of overflowing.
int digitsToInt(const char* digits, int count) {
    long long v = 0;
    for (int i = 0; i < count; i++) {
        v = v * 10 + (digits[i] - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return int(v);
}

// The castle value of the letters read. A standard game's KQkq gives the
// four right bits alone, byte for byte as before; rook files and the
// Chess960 flag come in when a letter names a file, or when a KQkq rook or
// its king is not where standard chess starts them.
int castleFromLetters(const char* board, const bool (&outermost)[2][2], const u8 (&namedFiles)[2]) {
    int castle = 0;
    int files[2][2] = {{-1, -1}, {-1, -1}};
    bool chess960 = false;
    for (int c = BLACK; c <= WHITE; c++) {
        const int base = c == WHITE ? SQ_A1 : SQ_A8;
        const char king = char(c == WHITE ? KING : -KING), rook = char(c == WHITE ? ROOK : -ROOK);
        int kingFile = -1;
        for (int f = 0; f < 8; f++)
            if (board[base + f] == king) kingFile = f;
        for (int side = CASTLE_SHORT; side <= CASTLE_LONG; side++) {
            const int right = castleRightOf(c, side);
            if (outermost[c][side]) {
                castle |= right;
                if (kingFile < 0) continue;
                const int step = side == CASTLE_SHORT ? 1 : -1;
                for (int f = side == CASTLE_SHORT ? 7 : 0; f != kingFile; f -= step)
                    if (board[base + f] == rook) {
                        files[c][side] = f;
                        break;
                    }
                const int standardFile = side == CASTLE_SHORT ? 7 : 0;
                if (files[c][side] >= 0 && (kingFile != 4 || files[c][side] != standardFile)) chess960 = true;
            }
        }
        if (kingFile < 0) continue;
        for (int f = 0; f < 8; f++) {
            if (!(namedFiles[c] & (1 << f)) || f == kingFile) continue;
            const int side = f > kingFile ? CASTLE_SHORT : CASTLE_LONG;
            castle |= castleRightOf(c, side);
            files[c][side] = f;
            chess960 = true;
        }
    }
    if (!chess960) return castle;
    castle |= CASTLE_CHESS960;
    for (int c = BLACK; c <= WHITE; c++)
        for (int side = CASTLE_SHORT; side <= CASTLE_LONG; side++)
            if (files[c][side] >= 0) castle = castleWithRookFile(castle, castleRightOf(c, side), files[c][side]);
    return castle;
}

// One reader for both entry points: board == nullptr only validates, and then
// also refuses pawns on the first and last rank.
bool readFen(const char* fen, char* board, int& side, int& castle, int& ep, int& fullMove, int& halfMove) {
    if (!fen) return false;
    const bool validateOnly = board == nullptr;
    char ownBoard[64];
    if (!board) board = ownBoard;
    std::memset(board, 0, 64);
    // Castling letters as read: KQkq (X-FEN: the outermost rook) and the
    // rook files of Shredder-FEN, A-H for white and a-h for black.
    bool outermost[2][2] = {};
    u8 namedFiles[2] = {};
    side = 1;
    castle = 0;
    ep = -1;
    fullMove = 0;
    halfMove = 0;

    int rank = 7, file = 0;
    int counts[2][7] = {};
    FenState state = BOARD, afterSeparator = SIDE;
    char epChars[2] = {0, 0};
    int epCount = 0;
    char digits[MAX_NUMBER_DIGITS];
    int digitCount = 0;

    // The target square lies behind the pawn that has just made its double
    // step: rank 6 with white to move, rank 3 with black. Any other rank names
    // no capture that the position allows.
    auto closeEnPassant = [&]() {
        if (epCount == 2 && epChars[1] != (side ? '6' : '3')) return false;
        if (ep < 0) ep = epCount ? epChars[0] - 'a' + 1 : 0;
        return true;
    };

    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(fen); *p; p++) {
        const unsigned char ch = *p;
        if (ch < ' ') return false;
        switch (state) {
        case BOARD: {
            int color = BLACK;
            int type = findIndex(txtPieceFen[BLACK], char(ch));
            if (type < 0) {
                color = WHITE;
                type = findIndex(txtPieceFen[WHITE], char(ch));
            }
            if (type >= 0) {
                const int n = ++counts[color][type];
                if ((type == KING && n >= 2) || (type == PAWN && n >= 9) || n >= 10) return false;
                if (file > 7 || rank < 0) return false;
                if (validateOnly && type == PAWN && (rank == 7 || rank == 0)) return false;
                board[rank * 8 + file] = char(color == WHITE ? type : -type);
                file++;
            } else if (ch >= '1' && ch <= '8') {
                file += ch - '0';
                if (file > 8) return false;
            } else if (ch == '/') {
                rank--;
                file = 0;
            } else {
                return false;
            }
            if (file == 8) {
                if (rank == 0) {
                    state = SEPARATOR;
                    afterSeparator = SIDE;
                } else {
                    state = RANK_END;
                }
            }
            break;
        }
        case RANK_END:
            if (ch == '/') {
                rank--;
                file = 0;
                state = BOARD;
            } else if (ch == ' ') {
                state = SIDE;
            } else {
                return false;
            }
            break;
        case SEPARATOR:
            if (ch != ' ') return false;
            state = afterSeparator;
            break;
        case SIDE:
            if (ch == 'w') side = 1;
            else if (ch == 'b') side = 0;
            else return false;
            state = SEPARATOR;
            afterSeparator = CASTLING;
            break;
        case CASTLING:
            if (ch == 'K') outermost[WHITE][CASTLE_SHORT] = true;
            else if (ch == 'Q') outermost[WHITE][CASTLE_LONG] = true;
            else if (ch == 'k') outermost[BLACK][CASTLE_SHORT] = true;
            else if (ch == 'q') outermost[BLACK][CASTLE_LONG] = true;
            else if (ch >= 'A' && ch <= 'H') namedFiles[WHITE] |= u8(1 << (ch - 'A'));
            else if (ch >= 'a' && ch <= 'h') namedFiles[BLACK] |= u8(1 << (ch - 'a'));
            else if (ch == ' ') state = EN_PASSANT;
            else if (ch != '-') return false;
            break;
        case EN_PASSANT:
            if (ch == '-') {
                ep = 0;
            } else if (ch == ';') {
            } else if (ch >= 'a' && ch <= 'h' && epCount == 0) {
                epChars[epCount++] = char(ch);
            } else if (ch >= '1' && ch <= '8' && epCount == 1) {
                epChars[epCount++] = char(ch);
            } else if (ch == ' ') {
                if (!closeEnPassant()) return false;
                state = HALF_MOVE;
            } else {
                return false;
            }
            break;
        case HALF_MOVE:
            if (ch >= '0' && ch <= '9') {
                if (digitCount >= MAX_NUMBER_DIGITS) return false;
                digits[digitCount++] = char(ch);
            } else if (ch == ' ') {
                halfMove = digitsToInt(digits, digitCount);
                digitCount = 0;
                state = FULL_MOVE;
            } else {
                state = REST;
            }
            break;
        case FULL_MOVE:
            if (ch >= '0' && ch <= '9') {
                if (digitCount >= MAX_NUMBER_DIGITS) return false;
                digits[digitCount++] = char(ch);
            } else {
                if (ch == ' ') fullMove = digitsToInt(digits, digitCount);
                state = REST;
            }
            break;
        case REST:
            break;
        }
    }
    // Four fields, as EPD writes them, are a whole position: the clocks start
    // at 0 and move 1.
    const bool fourFields = state == EN_PASSANT && (ep == 0 || epCount > 0);
    if (fourFields && !closeEnPassant()) return false;
    if (!fourFields && state != HALF_MOVE && state != FULL_MOVE && state != REST) return false;
    // A FEN line usually ends with its last number: it counts as much as one
    // that a blank closes.
    if (state == HALF_MOVE && digitCount > 0) halfMove = digitsToInt(digits, digitCount);
    if (state == FULL_MOVE && digitCount > 0) fullMove = digitsToInt(digits, digitCount);
    castle = castleFromLetters(board, outermost, namedFiles);
    return true;
}

char swapCase(char ch) {
    if (ch >= 'a' && ch <= 'z') return char(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z') return char(ch - 'A' + 'a');
    return ch;
}

}  // namespace

bool setFENString(const char* fen, char* board, int& side, int& castle, int& ep, int& fullMove, int& halfMove) {
    if (!board) return false;
    char scratch[64];
    int s, c, e, fm, hm;
    if (!readFen(fen, scratch, s, c, e, fm, hm)) return false;
    std::memcpy(board, scratch, 64);
    side = s;
    castle = c;
    ep = e;
    fullMove = fm;
    halfMove = hm;
    return true;
}

bool checkFENString(const char* fen) {
    int s, c, e, fm, hm;
    return readFen(fen, nullptr, s, c, e, fm, hm);
}

int getFENString(char* out, const char* board, int side, int castle, int ep, int fullMove, int halfMove) {
    char* p = out;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const int v = board[rank * 8 + file];
            const int type = v < 0 ? -v : v;
            if (type < PAWN || type > KING) {
                empty++;
                continue;
            }
            if (empty) *p++ = char('0' + empty);
            empty = 0;
            *p++ = txtPieceFen[v > 0 ? WHITE : BLACK][type];
        }
        if (empty) *p++ = char('0' + empty);
        if (rank) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = side ? 'w' : 'b';
    *p++ = ' ';
    if ((castle & CASTLE_ALL) && (castle & CASTLE_CHESS960)) {
        // Shredder-FEN: the rook's file, upper case for white; a right
        // whose rook is not known keeps its X-FEN letter.
        static constexpr int order[4] = {CASTLE_WHITE_SHORT, CASTLE_WHITE_LONG, CASTLE_BLACK_SHORT, CASTLE_BLACK_LONG};
        for (int right : order) {
            if (!(castle & right)) continue;
            const int file = castleRookFile(castle, right);
            const bool white = right == CASTLE_WHITE_SHORT || right == CASTLE_WHITE_LONG;
            const bool shortSide = right == CASTLE_WHITE_SHORT || right == CASTLE_BLACK_SHORT;
            if (file >= 0) *p++ = char((white ? 'A' : 'a') + file);
            else *p++ = white ? (shortSide ? 'K' : 'Q') : (shortSide ? 'k' : 'q');
        }
    } else if (castle & CASTLE_ALL) {
        if (castle & CASTLE_WHITE_SHORT) *p++ = 'K';
        if (castle & CASTLE_WHITE_LONG) *p++ = 'Q';
        if (castle & CASTLE_BLACK_SHORT) *p++ = 'k';
        if (castle & CASTLE_BLACK_LONG) *p++ = 'q';
    } else {
        *p++ = '-';
    }
    *p++ = ' ';
    if (ep >= 1 && ep <= 8) {
        *p++ = char('a' + ep - 1);
        *p++ = side ? '6' : '3';
    } else {
        *p++ = '-';
    }
    std::snprintf(p, size_t(FEN_BUFFER_SIZE - (p - out)), " %d %d", halfMove, fullMove);
    return 1;
}

bool reverseFENString(const char* fen, char* out) {
    if (!fen || !out) return false;
    // Board field: up to the first blank after the seventh '/'.
    const char* rankStart[9];
    int slashes = 0;
    rankStart[0] = fen;
    const char* p = fen;
    for (; *p; p++) {
        if (*p == '/' && slashes < 7) rankStart[++slashes] = p + 1;
        else if (*p == ' ' && slashes == 7) break;
    }
    if (*p != ' ') return false;
    rankStart[8] = p + 1;  // one past the blank, so every rank ends one before the next start

    char* q = out;
    for (int r = 7; r >= 0; r--) {
        for (const char* s = rankStart[r]; s < rankStart[r + 1] - 1; s++) *q++ = swapCase(*s);
        if (r) *q++ = '/';
    }
    // The blank and the rest: side, castling letters and the en-passant rank change colour.
    int field = -1;
    for (; *p; p++) {
        char ch = *p;
        if (ch == ' ') field++;
        else if (field == 0) ch = ch == 'w' ? 'b' : ch == 'b' ? 'w' : ch;
        else if (field == 1 && ch != '-') ch = swapCase(ch);
        else if (field == 2 && ch >= '1' && ch <= '8') ch = char('1' + '8' - ch);  // the target rank mirrors too
        *q++ = ch;
    }
    *q = 0;
    return true;
}

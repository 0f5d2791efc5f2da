// FEN text: reading, checking, mirroring, writing back, and setting it up on
// an engine whose moves are then generated and counted.
#include <cstring>
#include <vector>

#include "board/FenString.h"
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"

int fuzzFen(const uint8_t* data, size_t size) {
    const std::string text = fuzzText(data, size);
    const char* fen = text.c_str();

    checkFENString(fen);
    std::vector<char> mirrored(std::strlen(fen) + 1);
    reverseFENString(fen, mirrored.data());

    char board[64];
    int side, castle, ep, fullMove, halfMove;
    if (setFENString(fen, board, side, castle, ep, fullMove, halfMove)) {
        // What was read must be written and read back to the same position.
        char out[FEN_BUFFER_SIZE + 16];
        std::memset(out, 0, sizeof out);
        getFENString(out, board, side, castle, ep, fullMove, halfMove);
        fuzzCheck(std::strlen(out) < FEN_BUFFER_SIZE, "written FEN longer than its buffer");
        char again[64];
        int side2, castle2, ep2, fullMove2, halfMove2;
        fuzzCheck(setFENString(out, again, side2, castle2, ep2, fullMove2, halfMove2) == 1,
                  "written FEN not read back");
        fuzzCheck(std::memcmp(board, again, 64) == 0 && side == side2, "FEN round trip changed the position");
    }

    ChessBoard& engine = fuzzEngine();
    if (engine.setFENPosition(fen)) {
        char out[FEN_BUFFER_SIZE];
        engine.getFENPosition(out);
        engine.countLegalMoves();
    }
    return 0;
}

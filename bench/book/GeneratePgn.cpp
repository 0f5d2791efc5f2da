// Writes a PGN collection of random legal games to standard output:
//   GeneratePgn <games> <seed>
// Each game is a random playout of 20 to 80 half-moves (shorter when it ends
// in mate or stalemate) in standard algebraic notation, with a result. The
// same arguments always give the same file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/book/SanText.h"
#include "tests/support/BoardSupport.h"

namespace {

// The only source of randomness, seeded once in main and carried on from game to game. Adding,
// removing or reordering a draw changes every later game for the same seed.
u64 rngState;

u64 nextRandom() {  // splitmix64
    u64 z = (rngState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <games> <seed>\n", argv[0]);
        return 2;
    }
    const long games = std::atol(argv[1]);
    rngState = std::strtoull(argv[2], nullptr, 10);
    // Square 0 is a1 and 63 is h8. White pieces are positive and Black's negative, from 1 for a
    // pawn to 6 for the king.
    static const char start[64] = {4, 2, 3, 5, 6, 3, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -4, -2, -3, -5, -6, -3, -2, -4};
    static const char* results[3] = {"1-0", "0-1", "1/2-1/2"};
    auto node = newNode();
    std::string text;
    for (long g = 1; g <= games; g++) {
        node->setPosition(start, WHITE, CASTLE_ALL, 0, 0);
        // The remainder is 0 to 60, which gives 20 to 80 half-moves.
        const unsigned length = 20 + nextRandom() % 61;
        // Provisional: it stands when the playout reaches its length, and is replaced when the
        // side to move has no legal move.
        const char* result = results[nextRandom() % 3];
        text.clear();
        std::string line;
        ChessMove legal[MAX_LIST_MOVES];
        for (unsigned ply = 0; ply < length; ply++) {
            const unsigned count = listLegalMoves(*node, legal);
            if (count == 0) {
                // The side to move is the one mated, so White in check without a move gives "0-1".
                result = node->inCheck() ? (node->side == WHITE ? "0-1" : "1-0") : "1/2-1/2";
                break;
            }
            const ChessMove m = legal[nextRandom() % count];
            std::string token;
            if (ply % 2 == 0) token = std::to_string(ply / 2 + 1) + ". ";
            // The text must be made before makeMove, since it depends on the position and legal
            // list the move is chosen from.
            token += san(*node, m, legal, count);
            // The 1 is the joining space: 74 characters plus a token of 4 make 79 and fit, 75
            // would start a new line.
            if (line.size() + token.size() + 1 > 79) {
                text += line + "\n";
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += token;
            node->makeMove(m);
        }
        if (line.size() + std::strlen(result) + 1 > 79) {
            text += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += result;
        text += line + "\n";
        std::printf("[Event \"Random playout\"]\n[Site \"Bench\"]\n[Date \"2024.01.01\"]\n[Round \"%ld\"]\n"
                    "[White \"Random A\"]\n[Black \"Random B\"]\n[Result \"%s\"]\n\n%s\n",
                    g, result, text.c_str());
    }
    return 0;
}

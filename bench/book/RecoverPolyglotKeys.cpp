// Recovers Polyglot's table of 781 key numbers from books the polyglot
// program makes, treating the program as a black box:
//   RecoverPolyglotKeys <games> <seed> <work directory>  > PolyglotRandom.cpp
// For each random legal game it writes a PGN file, has "polyglot make-book"
// turn it into a book, and matches the book's entries to the game's
// positions by their move (an entry whose move the game played from
// positions of different features is left out). Every match is an equation
// over GF(2): the entry's key is the XOR of the numbers of the position's
// features (book/PolyglotKey.h). Solving them gives every number a legal
// position can involve, up to one freedom no legal key can show: a constant
// XORed into all white and all black king numbers (every position has one
// king of each colour). Pawns on the first or last rank never occur either.
// Both are fixed from pgn-extract's Polyglot hash comments ("--hashcomments"),
// which it also writes for positions polyglot refuses: a lone black king,
// and a pawn on each of those squares beside two kings.
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/book/SanText.h"
#include "book/PolyglotKey.h"
#include "tests/support/BoardSupport.h"

namespace {

constexpr int UNKNOWNS = POLYGLOT_RANDOM_COUNT;
constexpr unsigned MAX_GAME_PLIES = 300;
constexpr unsigned PAWN_MOVE_PERCENT = 40;  // pawns pushed more often: promotions, en passant
constexpr int BOOK_ENTRY_SIZE = 16;

u64 rngState;
u64 nextRandom() {  // splitmix64
    u64 z = (rngState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

using Row = std::bitset<UNKNOWNS>;

struct Position {
    Row features;
    u16 move;
};

// Row echelon form grown one equation at a time; pivots[c] holds the row
// whose lowest set column is c.
struct Solver {
    std::vector<Row> rows;
    std::vector<u64> values;
    std::vector<int> pivotRow = std::vector<int>(UNKNOWNS, -1);
    long equations = 0, contradictions = 0;

    void add(Row r, u64 v) {
        equations++;
        for (int c = 0; c < UNKNOWNS; c++) {
            if (!r[c]) continue;
            if (pivotRow[c] < 0) {
                pivotRow[c] = int(rows.size());
                rows.push_back(r);
                values.push_back(v);
                return;
            }
            r ^= rows[size_t(pivotRow[c])];
            v ^= values[size_t(pivotRow[c])];
        }
        if (v != 0) contradictions++;
    }

    // Back substitution with every free unknown set to `freeValue[c]`.
    std::vector<u64> solve(const std::vector<u64>& freeValue) {
        std::vector<u64> x(freeValue);
        for (int c = UNKNOWNS - 1; c >= 0; c--) {
            if (pivotRow[c] < 0) continue;
            const Row& r = rows[size_t(pivotRow[c])];
            u64 v = values[size_t(pivotRow[c])];
            for (int k = c + 1; k < UNKNOWNS; k++)
                if (r[k]) v ^= x[size_t(k)];
            x[size_t(c)] = v;
        }
        return x;
    }
};

u64 bigEndian(const unsigned char* p, int bytes) {
    u64 v = 0;
    for (int i = 0; i < bytes; i++) v = (v << 8) | p[i];
    return v;
}

// Polyglot keys that pgn-extract writes after the one move of each game
// (FEN, SAN move) pair, in their order; empty on failure.
std::vector<u64> pgnExtractKeys(const std::vector<std::pair<std::string, std::string>>& games,
                                const std::string& work) {
    const std::string pgn = work + "/unseen.pgn", out = work + "/unseen.out";
    {
        std::ofstream f(pgn);
        for (const auto& [fen, move] : games)
            f << "[Event \"Key recovery\"]\n[SetUp \"1\"]\n[FEN \"" << fen << "\"]\n[Result \"*\"]\n\n"
              << move << " *\n\n";
    }
    const std::string command = "pgn-extract --hashcomments -o " + out + " " + pgn + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::vector<u64> keys;
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find("{ ");
        if (open != std::string::npos) keys.push_back(std::strtoull(line.c_str() + open + 2, nullptr, 16));
    }
    return keys.size() == games.size() ? keys : std::vector<u64>();
}

// Sets the king numbers' shared constant and the back-rank pawns' numbers.
bool fixUnseen(std::vector<u64>& x, const std::string& work) {
    constexpr int D7 = 51, A5 = 32, H3 = 23;
    std::vector<std::pair<std::string, std::string>> games = {{"4k3/8/8/8/8/8/8/8 b - - 0 1", "1... Kd7"}};
    std::vector<int> pawnFeatures;
    for (int color = BLACK; color <= WHITE; color++)
        for (int rank : {0, 7})
            for (int file = 0; file < 8; file++) {
                // Kings on a6 and h3, the pawn on its square; black's king steps to a5.
                std::string row(1, char('0' + file));
                row += color == WHITE ? 'P' : 'p';
                if (file < 7) row += char('0' + 7 - file);
                if (row[0] == '0') row.erase(0, 1);
                const std::string first = rank == 7 ? row : "8", last = rank == 0 ? row : "8";
                games.push_back({first + "/8/k7/8/8/7K/8/" + last + " b - - 0 1", "1... Ka5"});
                pawnFeatures.push_back(polyglotPieceFeature(color, PAWN, 8 * rank + file));
            }
    const std::vector<u64> keys = pgnExtractKeys(games, work);
    if (keys.empty()) return false;
    // The lone king on d7, white to move.
    const u64 shift = x[size_t(polyglotPieceFeature(BLACK, KING, D7))] ^ keys[0] ^ x[POLYGLOT_TURN_OFFSET];
    for (int sq = 0; sq < 64; sq++) {
        x[size_t(polyglotPieceFeature(BLACK, KING, sq))] ^= shift;
        x[size_t(polyglotPieceFeature(WHITE, KING, sq))] ^= shift;
    }
    const u64 kings = x[size_t(polyglotPieceFeature(BLACK, KING, A5))] ^
                      x[size_t(polyglotPieceFeature(WHITE, KING, H3))] ^ x[POLYGLOT_TURN_OFFSET];
    for (size_t i = 0; i < pawnFeatures.size(); i++) x[size_t(pawnFeatures[i])] = keys[i + 1] ^ kings;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <games> <seed> <work directory>\n", argv[0]);
        return 2;
    }
    const long games = std::atol(argv[1]);
    rngState = std::strtoull(argv[2], nullptr, 10);
    const std::string work = argv[3];
    static const char start[64] = {4, 2, 3, 5, 6, 3, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -4, -2, -3, -5, -6, -3, -2, -4};
    Solver solver;
    long matched = 0, skipped = 0;
    auto node = newNode();
    for (long g = 0; g < games; g++) {
        node->setPosition(start, WHITE, CASTLE_ALL, 0, 0);
        std::vector<Position> positions;
        std::string text;
        ChessMove legal[MAX_LIST_MOVES];
        for (unsigned ply = 0; ply < MAX_GAME_PLIES; ply++) {
            const unsigned count = listLegalMoves(*node, legal);
            if (count == 0) break;
            ChessMove m = legal[nextRandom() % count];
            if (nextRandom() % 100 < PAWN_MOVE_PERCENT) {
                unsigned pawnMoves[MAX_LIST_MOVES], n = 0;
                for (unsigned i = 0; i < count; i++)
                    if (legal[i].piece() == PAWN) pawnMoves[n++] = i;
                if (n) m = legal[pawnMoves[nextRandom() % n]];
            }
            Position p;
            u16 f[POLYGLOT_MAX_FEATURES];
            const int nf = polyglotFeatures(*node, f);
            for (int i = 0; i < nf; i++) p.features.set(f[i]);
            p.move = polyglotMoveCode(m);
            positions.push_back(p);
            if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ". ";
            text += san(*node, m, legal, count) + (ply % 10 == 9 ? "\n" : " ");
            node->makeMove(m);
        }
        const std::string pgn = work + "/game.pgn", bin = work + "/game.bin";
        {
            std::ofstream out(pgn);
            out << "[Event \"Key recovery\"]\n[Result \"1/2-1/2\"]\n\n" << text << " 1/2-1/2\n";
        }
        const std::string command = "polyglot make-book -pgn " + pgn + " -bin " + bin +
                                    " -min-game 1 -max-ply 1000 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "polyglot make-book failed on game %ld\n", g);
            return 1;
        }
        std::ifstream in(bin, std::ios::binary);
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = 0; at + BOOK_ENTRY_SIZE <= data.size(); at += BOOK_ENTRY_SIZE) {
            const u64 key = bigEndian(&data[at], 8);
            const u16 move = u16(bigEndian(&data[at + 8], 2));
            const Row* found = nullptr;
            bool ambiguous = false;
            for (const Position& p : positions) {
                if (p.move != move) continue;
                if (found && *found != p.features) ambiguous = true;
                found = &p.features;
            }
            if (!found || ambiguous) {
                skipped++;
                continue;
            }
            matched++;
            solver.add(*found, key);
        }
    }

    std::vector<u64> freeValue(UNKNOWNS, 0);
    std::vector<int> unreached;
    for (int c = 0; c < UNKNOWNS; c++)
        if (solver.pivotRow[c] < 0) unreached.push_back(c);
    std::vector<u64> x = solver.solve(freeValue);
    if (!fixUnseen(x, work)) {
        std::fprintf(stderr, "pgn-extract could not fix the king numbers and the back-rank pawns\n");
        return 1;
    }
    std::fprintf(stderr, "%ld games, %ld entries matched, %ld ambiguous, %ld contradictions, rank %zu\n", games,
                 matched, skipped, solver.contradictions, solver.rows.size());
    std::fprintf(stderr, "numbers no book entry reaches, taken from pgn-extract (%zu):", unreached.size());
    for (int c : unreached) std::fprintf(stderr, " %d", c);
    std::fprintf(stderr, "\n");

    std::printf("// Generated by bench/book/recover-polyglot-keys.sh; see book/PolyglotRandom.h.\n");
    std::printf("#include \"book/PolyglotRandom.h\"\n\nconst u64 POLYGLOT_RANDOM[781] = {\n");
    for (int c = 0; c < UNKNOWNS; c++)
        std::printf("%s0x%016llXULL,%s", c % 4 == 0 ? "    " : " ", (unsigned long long)x[size_t(c)],
                    c % 4 == 3 || c == UNKNOWNS - 1 ? "\n" : "");
    std::printf("};\n");
    return solver.contradictions == 0 ? 0 : 1;
}

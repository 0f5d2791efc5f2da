// Self-play games at a fixed node count, written as training positions for
// the tuner: one line per quiet position, "<fen> | <result> | <score>", the
// result 1, 0.5 or 0 for white and the search score in centipawns from
// white's point of view.
//
//   vardek-datagen <openings.epd> <out-prefix> [workers=2] [seconds=60] [nodes=5000] [seed=1]
//
// Each worker is a process of its own (the engine's tables are global) and
// writes <out-prefix>.<worker>.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ChessBoard.h"
#include "eval/Evaluate.h"
#include "search/HashTable.h"
#include "tests/support/BoardSupport.h"
#include "tools/ToolEngine.h"

namespace {

constexpr int RANDOM_PLIES_MIN = 2;
constexpr int RANDOM_PLIES_MAX = 6;
// Positions before this game ply are the opening's, not the engine's.
constexpr int FIRST_RECORDED_PLY = 16;
constexpr int MAX_GAME_PLIES = 400;
// Adjudication: a side this far ahead for that many plies in a row has won;
// a game this quiet after that many plies is drawn.
constexpr int WIN_SCORE = 1000;
constexpr int WIN_PLIES = 6;
constexpr int DRAW_SCORE = 10;
constexpr int DRAW_PLIES = 12;
constexpr int DRAW_AFTER_PLY = 80;
constexpr unsigned HASH_MB = 8;

// Remembers the score of the last line the search reported.
class ScoreEvents : public SearchEvents {
public:
    int score = 0;
    void onComputerThinkPV(int, PLine& line, unsigned long long, double, unsigned, int) override {
        if (line.count > 0) score = line.moves[0].score;
    }
};

struct Recorded {
    std::string fen;
    int whiteScore;
};

// The first four fields of an EPD line with the move counters after them.
std::vector<std::string> readOpenings(const char* path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string f[4];
        if (!(fields >> f[0] >> f[1] >> f[2] >> f[3])) continue;
        out.push_back(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " 0 1");
    }
    return out;
}

// The opening plus a few random plies; empty when the random plies end the game.
std::string startingPosition(const std::string& opening, std::mt19937& rng) {
    auto node = newNode();
    if (!setupFromFen(*node, opening.c_str())) return "";
    const int plies = RANDOM_PLIES_MIN + int(rng() % (RANDOM_PLIES_MAX - RANDOM_PLIES_MIN + 1));
    for (int i = 0; i < plies; i++)
        if (!playRandomMove(*node, rng)) return "";
    ChessMove legal[MAX_LIST_MOVES];
    if (listLegalMoves(*node, legal) == 0) return "";
    char board[64];
    for (int s = 0; s < 64; s++) {
        const int t = node->pieceAt[s];
        board[s] = char((node->bbColor[WHITE] >> s) & 1 ? t : -t);
    }
    char fen[FEN_BUFFER_SIZE];
    getFENString(fen, board, int(node->side), node->castle, node->enPassant, 1, node->halfMoveClock);
    return fen;
}

// Plays one game; appends its recorded positions with the result to `out`.
// Returns the number of positions written.
int playGame(ChessBoard& engine, ScoreEvents& events, const std::string& start, int nodes, std::string& out) {
    engine.newGame();
    engine.clearHash();
    char fen[FEN_BUFFER_SIZE];
    std::snprintf(fen, sizeof fen, "%s", start.c_str());
    if (!engine.setFENPosition(fen)) return 0;
    engine.useBook = false;

    std::vector<Recorded> recorded;
    std::vector<u64> keys;  // since the last irreversible move
    double result = 0.5;
    int winStreak = 0, drawStreak = 0;
    for (int ply = 0;; ply++) {
        ChessBoardNode& node = engine.node;
        if (node.halfMoveClock == 0) keys.clear();
        keys.push_back(node.hashKey);
        int seen = 0;
        for (u64 k : keys) seen += k == node.hashKey;
        if (seen >= 3 || node.halfMoveClock >= 100 || insufficientMaterial(node) || ply >= MAX_GAME_PLIES) break;
        const bool inCheck = node.inCheck();
        if (engine.countLegalMoves() == 0) {
            if (inCheck) result = node.side == WHITE ? 0.0 : 1.0;
            break;
        }

        engine.getFENPosition(fen);
        const int side = int(node.side);
        engine.computerPlay(SearchLimits::ofNodes(nodes));
        const ChessMove move = engine.lastMove;
        const int score = events.score;
        const int whiteScore = side == WHITE ? score : -score;
        const bool mateScore = score >= MATE_BOUND || score <= -MATE_BOUND;
        if (ply >= FIRST_RECORDED_PLY && !inCheck && !mateScore && !move.capture() && !move.promotion())
            recorded.push_back({fen, whiteScore});

        winStreak = (whiteScore >= WIN_SCORE) ? (winStreak > 0 ? winStreak + 1 : 1)
                    : (whiteScore <= -WIN_SCORE) ? (winStreak < 0 ? winStreak - 1 : -1)
                                                  : 0;
        if (winStreak >= WIN_PLIES || winStreak <= -WIN_PLIES) {
            result = winStreak > 0 ? 1.0 : 0.0;
            break;
        }
        drawStreak = (whiteScore <= DRAW_SCORE && whiteScore >= -DRAW_SCORE) ? drawStreak + 1 : 0;
        if (ply >= DRAW_AFTER_PLY && drawStreak >= DRAW_PLIES) break;
        if (!engine.gameRecordHasRoom()) break;
    }
    const char* text = result == 1.0 ? "1" : result == 0.0 ? "0" : "0.5";
    for (const Recorded& r : recorded) {
        out += r.fen;
        out += " | ";
        out += text;
        out += " | ";
        out += std::to_string(r.whiteScore);
        out += '\n';
    }
    return int(recorded.size());
}

// One worker's run: games until the time is up. Returns the positions written.
long runWorker(const std::vector<std::string>& openings, const std::string& path, double seconds, int nodes,
               unsigned seed) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return -1;
    ScoreEvents events;
    std::unique_ptr<ChessBoard> engine = createToolEngine(HASH_MB, &events);
    std::mt19937 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    long positions = 0;
    std::string out;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        const std::string position = startingPosition(openings[rng() % openings.size()], rng);
        if (position.empty()) continue;
        out.clear();
        positions += playGame(*engine, events, position, nodes, out);
        std::fputs(out.c_str(), f);
    }
    std::fclose(f);
    releaseToolEngine(std::move(engine));
    return positions;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <openings.epd> <out-prefix> [workers] [seconds] [nodes] [seed]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> openings = readOpenings(argv[1]);
    if (openings.empty()) {
        std::fprintf(stderr, "no openings in %s\n", argv[1]);
        return 1;
    }
    const int workers = argc > 3 ? std::atoi(argv[3]) : 2;
    const double seconds = argc > 4 ? std::atof(argv[4]) : 60.0;
    const int nodes = argc > 5 ? std::atoi(argv[5]) : 5000;
    const unsigned seed = argc > 6 ? unsigned(std::atoi(argv[6])) : 1u;

    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int w = 0; w < workers; w++) {
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            const std::string path = std::string(argv[2]) + "." + std::to_string(w);
            _exit(runWorker(openings, path, seconds, nodes, seed * 1000003u + unsigned(w)) < 0 ? 1 : 0);
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long total = 0;
    for (int w = 0; w < workers; w++) {
        std::ifstream in(std::string(argv[2]) + "." + std::to_string(w));
        std::string line;
        while (std::getline(in, line)) total++;
    }
    std::printf("%ld positions in %.1f s with %d workers at %d nodes: %.0f positions/hour\n", total, elapsed, workers,
                nodes, elapsed > 0 ? double(total) * 3600.0 / elapsed : 0.0);
    return ok ? 0 : 1;
}

// Self-play games at a fixed node count, written as training positions:
// quiet ones only (not in check, the move played neither a capture nor a
// promotion, no mate score), each with the search score and the game's
// result. Two formats:
//   text (the tuner's): one line per position, "<fen> | <result> | <score>",
//     the result 1, 0.5 or 0 for white and the score in centipawns from
//     white's point of view; the file <out-prefix>.<worker> is written anew.
//   binary (the network trainer's): 32-byte records (tune/TrainingRecord.h)
//     appended to <out-prefix>.<worker>.bin, so that runs add up.
//
//   vardek-datagen <openings.epd|startpos> <out-prefix> [workers=2] [seconds=60] [nodes=5000] [seed=1]
//                  [--binary] [--eval-file <net.vnn> | --hand-crafted] [--flush <positions>]
//
// Games start from an opening of the EPD file (or the start position) and a
// few random plies. Games are played with the engine's default evaluation
// (the built-in network when there is one); --eval-file plays with that
// network, --hand-crafted with the hand-crafted one. Every --flush
// positions (1024 by default) the worker appends what it has and flushes
// it, so an interrupted run loses at most the last chunk. Each worker is a
// process of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "eval/NetworkFile.h"
#include "tools/ToolEngine.h"
#include "tune/TrainingRecord.h"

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
constexpr int DEFAULT_FLUSH_POSITIONS = 1024;
constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* BINARY_SUFFIX = ".bin";

struct Options {
    bool binary = false;
    std::string evalFile;
    bool handCrafted = false;  // play with the hand-crafted evaluation even when a network is built in
    int flushPositions = DEFAULT_FLUSH_POSITIONS;
};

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
    TrainingRecord record;  // result filled in at the game's end
};

// What a worker has recorded and not yet written.
struct Pending {
    std::string text;
    std::vector<TrainingRecord> records;
    int positions = 0;
};

// The first four fields of an EPD line with the move counters after them.
std::vector<std::string> readOpenings(const char* path) {
    std::vector<std::string> out;
    if (std::strcmp(path, "startpos") == 0) return {START_POSITION};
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
int playGame(ChessBoard& engine, ScoreEvents& events, const std::string& start, int nodes, Pending& out) {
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
        TrainingRecord record;
        const bool fits = encodeTrainingRecord(node, 0, RESULT_DRAW, ply, record);
        const int side = int(node.side);
        engine.computerPlay(SearchLimits::ofNodes(nodes));
        const ChessMove move = engine.lastMove;
        const int score = events.score;
        const int whiteScore = side == WHITE ? score : -score;
        const bool mateScore = score >= MATE_BOUND || score <= -MATE_BOUND;
        if (ply >= FIRST_RECORDED_PLY && !inCheck && !mateScore && !move.capture() && !move.promotion()) {
            setRecordScore(record, whiteScore);
            if (fits) recorded.push_back({fen, whiteScore, record});
        }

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
    const u8 code = result == 1.0 ? RESULT_WIN : result == 0.0 ? RESULT_LOSS : RESULT_DRAW;
    for (Recorded& r : recorded) {
        out.text += r.fen;
        out.text += " | ";
        out.text += text;
        out.text += " | ";
        out.text += std::to_string(r.whiteScore);
        out.text += '\n';
        setRecordResult(r.record, code);
        out.records.push_back(r.record);
    }
    out.positions += int(recorded.size());
    return int(recorded.size());
}

// Appends what is pending to the file and flushes it.
void writePending(std::FILE* f, Pending& pending, bool binary) {
    if (binary && !pending.records.empty())
        std::fwrite(pending.records.data(), TRAINING_RECORD_BYTES, pending.records.size(), f);
    else
        std::fputs(pending.text.c_str(), f);
    std::fflush(f);
    pending = Pending{};
}

std::string outputPath(const char* prefix, int worker, bool binary) {
    return std::string(prefix) + "." + std::to_string(worker) + (binary ? BINARY_SUFFIX : "");
}

// One worker's run: games until the time is up. Returns the positions written.
long runWorker(const std::vector<std::string>& openings, const std::string& path, double seconds, int nodes,
               unsigned seed, const Options& options, std::shared_ptr<const nnue::Network> network) {
    std::FILE* f = std::fopen(path.c_str(), options.binary ? "ab" : "w");
    if (!f) return -1;
    ScoreEvents events;
    std::unique_ptr<ChessBoard> engine = createToolEngine(HASH_MB, &events);
    if (network || options.handCrafted) engine->setEvaluation(network, network != nullptr);
    std::mt19937 rng(seed);
    const auto start = std::chrono::steady_clock::now();
    long positions = 0;
    Pending pending;
    pending.records.reserve(std::size_t(options.flushPositions) + MAX_GAME_PLIES);
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        const std::string position = startingPosition(openings[rng() % openings.size()], rng);
        if (position.empty()) continue;
        positions += playGame(*engine, events, position, nodes, pending);
        if (pending.positions >= options.flushPositions) writePending(f, pending, options.binary);
    }
    writePending(f, pending, options.binary);
    std::fclose(f);
    releaseToolEngine(std::move(engine));
    return positions;
}

// Positions in a worker's file: lines of text, or whole records.
long countPositions(const std::string& path, bool binary) {
    std::ifstream in(path, std::ios::binary);
    if (binary) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        return size > 0 ? long(size / std::streamoff(TRAINING_RECORD_BYTES)) : 0;
    }
    long lines = 0;
    for (std::string line; std::getline(in, line);) lines++;
    return lines;
}

}  // namespace

int main(int rawArgc, char** rawArgv) {
    // The options may stand anywhere; the rest are the positional arguments.
    Options options;
    std::vector<char*> positional;
    for (int i = 0; i < rawArgc; i++) {
        const std::string a = rawArgv[i];
        if (a == "--binary") {
            options.binary = true;
        } else if (a == "--eval-file" && i + 1 < rawArgc) {
            options.evalFile = rawArgv[++i];
        } else if (a == "--hand-crafted") {
            options.handCrafted = true;
        } else if (a == "--flush" && i + 1 < rawArgc) {
            options.flushPositions = std::max(1, std::atoi(rawArgv[++i]));
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        } else {
            positional.push_back(rawArgv[i]);
        }
    }
    const int argc = int(positional.size());
    char** argv = positional.data();
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <openings.epd|startpos> <out-prefix> [workers] [seconds] [nodes] [seed] [--binary] "
                     "[--eval-file <net.vnn> | --hand-crafted] [--flush <positions>]\n",
                     rawArgv[0]);
        return 2;
    }
    std::shared_ptr<const nnue::Network> network;
    if (!options.evalFile.empty()) {
        std::string why;
        network = nnue::loadNetwork(options.evalFile, why);
        if (!network) {
            std::fprintf(stderr, "network %s refused: %s\n", options.evalFile.c_str(), why.c_str());
            return 1;
        }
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

    // Binary files grow run after run: count what this run adds.
    std::vector<long> before;
    for (int w = 0; w < workers; w++)
        before.push_back(options.binary ? countPositions(outputPath(argv[2], w, true), true) : 0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int w = 0; w < workers; w++) {
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            const std::string path = outputPath(argv[2], w, options.binary);
            // Games are deterministic from their seed: a run that appends to a file seeds
            // itself by what the file holds, so it adds new games, not the old ones again.
            const unsigned workerSeed = seed * 1000003u + unsigned(w) + unsigned(before[std::size_t(w)]) * 2654435761u;
            _exit(runWorker(openings, path, seconds, nodes, workerSeed, options, network) < 0 ? 1 : 0);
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
    for (int w = 0; w < workers; w++)
        total += countPositions(outputPath(argv[2], w, options.binary), options.binary) - before[std::size_t(w)];
    std::printf("%ld positions in %.1f s with %d workers at %d nodes: %.0f positions/hour\n", total, elapsed, workers,
                nodes, elapsed > 0 ? double(total) * 3600.0 / elapsed : 0.0);
    return ok ? 0 : 1;
}

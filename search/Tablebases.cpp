#include "search/Tablebases.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <system_error>

#include "board/BitCount.h"
#include "board/ChessTypes.h"

#ifdef VARDEK_SYZYGY
#include <tbprobe.h>
#endif

namespace Tablebases {

namespace {

// Probes share the tables; loading them takes them all for itself.
std::shared_mutex tablesLock;
// Fathom's root probe keeps state of its own: one at a time.
std::mutex rootProbeLock;
std::atomic<int> largestLoaded{0};

constexpr const char* WDL_SUFFIX = ".rtbw";
constexpr char PATH_SEPARATOR = ':';

// WDL table files in the directories of `path`.
int countTables(const char* path) {
    int tables = 0;
    std::string rest(path);
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find(PATH_SEPARATOR, start);
        if (end == std::string::npos) end = rest.size();
        const std::string dir = rest.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        std::error_code error;
        for (std::filesystem::directory_iterator it(dir, error), last; !error && it != last; it.increment(error))
            if (it->path().extension() == WDL_SUFFIX) tables++;
    }
    return tables;
}

#ifdef VARDEK_SYZYGY

// Fathom's square numbers are ours (a1 = 0 .. h8 = 63); its promotion codes are not.
u32 promotionPiece(unsigned fathomCode) {
    switch (fathomCode) {
    case TB_PROMOTES_QUEEN: return QUEEN;
    case TB_PROMOTES_ROOK: return ROOK;
    case TB_PROMOTES_BISHOP: return BISHOP;
    case TB_PROMOTES_KNIGHT: return KNIGHT;
    default: return EMPTY;
    }
}

struct Pieces {
    u64 white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned ep;
    bool whiteToMove;
};

Pieces piecesOf(const ChessBoardNode& n) {
    auto both = [&n](int type) { return n.bbPiece[WHITE][type] | n.bbPiece[BLACK][type]; };
    Pieces p{n.bbColor[WHITE], n.bbColor[BLACK], both(KING),  both(QUEEN), both(ROOK),
             both(BISHOP),     both(KNIGHT),      both(PAWN), 0,           n.side == WHITE};
    // The en-passant target: the sixth rank for white to move, the third for black.
    constexpr int WHITE_TARGET_RANK = 5, BLACK_TARGET_RANK = 2, FILES = 8;
    if (n.enPassant) p.ep = unsigned((p.whiteToMove ? WHITE_TARGET_RANK : BLACK_TARGET_RANK) * FILES + n.enPassant - 1);
    return p;
}

bool probeable(const ChessBoardNode& n) {
    return n.castle == 0 && popCount(n.bbOccupied) <= largestLoaded.load(std::memory_order_relaxed);
}

#endif

}  // namespace

int largest() { return largestLoaded.load(std::memory_order_relaxed); }

#ifdef VARDEK_SYZYGY

namespace {

// The path Fathom holds: its initialisation is costly and noisy, and
// freeing its tables does not survive a second load, so the tables of a
// path stay with it until another path replaces them; "no tables" only
// stops the probes.
std::string fathomPath;
bool fathomLoaded = false;

}  // namespace

LoadResult load(const char* path) {
    std::unique_lock<std::shared_mutex> exclusive(tablesLock);
    std::lock_guard<std::mutex> root(rootProbeLock);
    LoadResult result;
    largestLoaded = 0;
    if (path[0] == '\0') {
        result.loaded = true;
        return result;
    }
    if (!fathomLoaded || fathomPath != path) {
        fathomLoaded = tb_init(path);
        fathomPath = fathomLoaded ? path : "";
    }
    result.loaded = fathomLoaded;
    if (!result.loaded) return result;
    result.largest = int(TB_LARGEST);
    result.tables = result.largest > 0 ? countTables(path) : 0;
    largestLoaded = result.largest;
    return result;
}

Wdl probeWdl(const ChessBoardNode& n) {
    if (!probeable(n) || n.halfMoveClock != 0) return Wdl::FAILED;
    const Pieces p = piecesOf(n);
    std::shared_lock<std::shared_mutex> shared(tablesLock);
    const unsigned r = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0,
                                    p.ep, p.whiteToMove);
    return r == TB_RESULT_FAILED ? Wdl::FAILED : Wdl(int(r));
}

namespace {

// The root probe: the position's result, and with `moves` one per legal move.
unsigned rootResult(const ChessBoardNode& n, unsigned* moves) {
    const Pieces p = piecesOf(n);
    std::shared_lock<std::shared_mutex> shared(tablesLock);
    std::lock_guard<std::mutex> root(rootProbeLock);
    return tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                         n.halfMoveClock, 0, p.ep, p.whiteToMove, moves);
}

RootProbe rootProbeOf(unsigned r) {
    RootProbe probe;
    if (r == TB_RESULT_FAILED) return probe;
    probe.wdl = Wdl(int(TB_GET_WDL(r)));
    probe.dtz = int(TB_GET_DTZ(r));
    return probe;
}

// Higher is better for the side to move: wins by shortest DTZ, losses by longest.
constexpr int RANK_SPAN = 1 << 12;  // beyond every DTZ
int rankOf(const RootProbe& p) {
    switch (p.wdl) {
    case Wdl::WIN: return 2 * RANK_SPAN - p.dtz;
    case Wdl::CURSED_WIN: return RANK_SPAN - p.dtz;
    case Wdl::BLESSED_LOSS: return -RANK_SPAN + p.dtz;
    case Wdl::LOSS: return -2 * RANK_SPAN + p.dtz;
    default: return 0;
    }
}

}  // namespace

RootProbe probeRoot(const ChessBoardNode& n) {
    if (!probeable(n)) return RootProbe();
    return rootProbeOf(rootResult(n, nullptr));
}

// The root probe's result for `m` (FAILED when it has none).
RootProbe probeOfMove(const unsigned* results, ChessMove m) {
    for (int k = 0; k < TB_MAX_MOVES && results[k] != TB_RESULT_FAILED; k++) {
        const unsigned r = results[k];
        if (TB_GET_FROM(r) == m.from() && TB_GET_TO(r) == m.to() && promotionPiece(TB_GET_PROMOTES(r)) == m.promotion())
            return rootProbeOf(r);
    }
    return RootProbe();
}

RootRanking rankRootMoves(const ChessBoardNode& n, ChessMove* moves, int count) {
    if (!probeable(n) || count <= 0 || count > TB_MAX_MOVES) return RootRanking();
    unsigned results[TB_MAX_MOVES];
    if (rootResult(n, results) == TB_RESULT_FAILED) return RootRanking();
    RootProbe probes[TB_MAX_MOVES];
    int best = 0;
    for (int i = 0; i < count; i++) {
        probes[i] = probeOfMove(results, moves[i]);
        // A legal move the tables cannot rank leaves the choice to the search.
        if (probes[i].wdl == Wdl::FAILED) return RootRanking();
        if (i == 0 || rankOf(probes[i]) > rankOf(probes[best])) best = i;
    }
    RootRanking ranking;
    ranking.wdl = probes[best].wdl;
    ranking.dtz = probes[best].dtz;
    const int bestRank = rankOf(probes[best]);
    for (int i = 0; i < count; i++) {
        if (rankOf(probes[i]) != bestRank) continue;
        const ChessMove kept = moves[i];
        moves[i] = moves[ranking.kept];
        moves[ranking.kept++] = kept;
    }
    return ranking;
}

#else

LoadResult load(const char* path) {
    LoadResult result;
    result.supported = false;
    result.tables = path && *path ? countTables(path) : 0;
    return result;
}

Wdl probeWdl(const ChessBoardNode&) { return Wdl::FAILED; }
RootProbe probeRoot(const ChessBoardNode&) { return RootProbe(); }
RootRanking rankRootMoves(const ChessBoardNode&, ChessMove*, int) { return RootRanking(); }

#endif

}  // namespace Tablebases

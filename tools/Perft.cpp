/*
 * Counts the leaves of legal-move trees by recursion on one board node. Each level generates moves
 * into the list of its remaining depth, makes a move, drops it if the mover's king is attacked,
 * recurses and takes it back. perft and perftd add to `leaves`, which the callers in this class
 * reset before each depth and copy into byDepth. searchAllMoves returns its sum instead, and
 * divide stores one such sum per root move. The last ply of perft has a shortcut that makes only
 * en-passant captures.
 */
#include "tools/Perft.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "engine/ChessBoard.h"
#include "common/Console.h"

namespace {

double elapsedMicroseconds(const timeval& start, const timeval& stop) {
    return double(stop.tv_sec - start.tv_sec) * 1000000.0 + double(stop.tv_usec - start.tv_usec);
}

// Caps the depth at the last index of `lists`; values below 1 pass through, so each caller deals
// with them itself.
int clampDepth(int depth) { return depth > PERFT_MAX_DEPTH ? PERFT_MAX_DEPTH : depth; }

void printTimeLine(u64 nodes, double elapsed) {
    char text[32];
    formatPerftTime(elapsed, text, sizeof text);
    sendCommandf("\nTime = %s, speed = %6d", text, perftSpeed(nodes, elapsed));
}

// Own pieces that stand alone between their king and an enemy slider on the
// same line: taking one off the board reveals that slider to the king.
u64 pinnedPieces(const ChessBoardNode& n) {
    const int c = int(n.side), o = c ^ 1;
    const unsigned k = n.kingSquare[c];
    const u64 occ = n.bbOccupied, own = n.bbColor[c];
    const u64* enemy = n.bbPiece[o];
    u64 pinned = 0;
    const u64 rookSeen = rookMagicAttack(k, occ);
    for (u64 b = rookSeen & own; b;) {
        const u64 piece = 1ULL << popLsb(b);
        // Lifting the piece extends the line behind it. Masking with ~rookSeen keeps only newly
        // visible squares, so a rook or queen that the king already sees does not mark this piece
        // as pinned.
        if (rookMagicAttack(k, occ ^ piece) & ~rookSeen & (enemy[ROOK] | enemy[QUEEN])) pinned |= piece;
    }
    const u64 bishopSeen = bishopMagicAttack(k, occ);
    for (u64 b = bishopSeen & own; b;) {
        const u64 piece = 1ULL << popLsb(b);
        if (bishopMagicAttack(k, occ ^ piece) & ~bishopSeen & (enemy[BISHOP] | enemy[QUEEN])) pinned |= piece;
    }
    return pinned;
}

// Legal moves among `count` generated ones of a position whose side to move
// is not in check, for the last ply of a count: a move is legal unless it
// walks the king onto an attacked square or takes a pinned piece off its
// line; only en-passant captures, which may uncover the king along the rank
// of both pawns, are made and taken back.
u64 countLegalLeaves(ChessBoardNode& n, const ChessMoveSort* list, unsigned count) {
    const u64 pinned = pinnedPieces(n);
    const unsigned k = n.kingSquare[n.side];
    u64 legal = 0;
    for (unsigned i = 0; i < count; i++) {
        const ChessMove m = list[i].move;
        const unsigned from = m.from(), to = m.to();
        if (m.piece() == KING) {
            if (m.castleFlag()) {  // generated only when fully legal
                legal++;
                continue;
            }
            // Not in check, no slider's line runs through the king, so the
            // king on its square hides no attack on its destination.
            legal += n.isAttacked(to, int(n.xside)) ? 0 : 1;
        } else if (m.enPassantFlag()) {
            legal += isLegalMove(n, m) ? 1 : 0;
        } else if (pinned & (1ULL << from)) {
            // A pinned piece may move along the line, up to and onto the pinning piece. With the
            // king on e1 and a rook on e2 pinned from e8, e2-e5 keeps its direction to the king
            // and counts, while e2-d2 does not.
            legal += direction[from][k] == direction[to][k] ? 1 : 0;
        } else {
            legal++;
        }
    }
    return legal;
}

}  // namespace

void formatPerftTime(double microseconds, char* out, unsigned outSize) {
    // Minutes are not carried into hours: 3725042 ms is 62 minutes, 5 seconds and 42 ms, printed
    // as 62:05:042. Zero, negative and NaN times print as 00:00:000.
    unsigned long long ms = microseconds > 0 ? (unsigned long long)(microseconds * 0.001) : 0;
    std::snprintf(out, outSize, "%02d:%02d:%03d", int(ms / 60000), int((ms % 60000) / 1000),
                  int((ms % 60000) % 1000));
}

int perftSpeed(u64 nodes, double microseconds) {
    if (microseconds == 0) microseconds = 16000;
    // Nodes per microsecond times 1000 is thousands per second: 1000000 nodes in 500000
    // microseconds give 2000.
    return int(float(double(nodes) * 1000.0 / microseconds));
}


PerftRun::PerftRun(ChessBoard& owner) : engine(owner), lists(new MoveList[PERFT_MAX_DEPTH + 1]) {}

// The returned pointer leads into `lists`, so the moves stay valid only until the next generation
// at the same depth; recursion goes to smaller depths and leaves them alone.
PerftRun::LevelMoves PerftRun::generateLevel(int depth) {
    ChessMoveSort* list = lists[depth].moves;
    const bool inCheck = engine.node.inCheck();
    return {list, engine.node.generateMoves(list, inCheck), inCheck};
}

// Every counting level keeps a move only when the mover's king is not left attacked.
void PerftRun::perft(int depth) {
    if (depth < 1) return;
    depth = clampDepth(depth);
    ChessBoardNode& node = engine.node;
    const auto [list, n, inCheck] = generateLevel(depth);
    // The last ply is most of the tree: count it without making the moves.
    if (depth == 1 && !inCheck) {
        leaves.nodes += countLegalLeaves(node, list, n);
        return;
    }
    for (unsigned i = 0; i < n; i++) {
        ChessMove m = list[i].move;
        node.makeMove(m);
        if (!moverKingAttacked(node)) {
            if (depth == 1)
                leaves.nodes++;
            else
                perft(depth - 1);
        }
        node.unMakeMove(m);
    }
}

// Unlike perft, this makes every last-ply move, since checks and mates are read from the position
// after the move. One leaf can raise several counters, as a capturing promotion that gives check
// does.
void PerftRun::perftd(int depth) {
    if (depth < 1) return;
    depth = clampDepth(depth);
    ChessBoardNode& node = engine.node;
    const auto [list, n, inCheck] = generateLevel(depth);
    for (unsigned i = 0; i < n; i++) {
        ChessMove m = list[i].move;
        node.makeMove(m);
        if (!moverKingAttacked(node)) {
            if (depth > 1) {
                perftd(depth - 1);
            } else {
                leaves.nodes++;
                if (m.capture()) leaves.captures++;
                if (m.enPassantFlag()) leaves.enPassants++;
                if (m.promotion()) leaves.promotions++;
                if (m.castleFlag()) leaves.castles++;
                if (node.inCheck()) {
                    leaves.checks++;
                    // List 0 is free here because counting levels use depths from 1 up; using
                    // lists[depth] would overwrite the moves still being looped over.
                    ChessMoveSort* replies = lists[0].moves;
                    unsigned r = node.generateKingEvasion(replies);
                    bool escape = false;
                    // One legal reply disproves mate, so the test stops there; with no replies at
                    // all the check counts as a mate.
                    for (unsigned j = 0; j < r && !escape; j++) {
                        ChessMove e = replies[j].move;
                        escape = isLegalMove(node, e);
                    }
                    if (!escape) leaves.mates++;
                }
            }
        }
        node.unMakeMove(m);
    }
}

// Depths below 1 count as 1, whereas perft adds nothing for them. The recursion ends at depth 1,
// so list 0 is not touched.
u64 PerftRun::searchAllMoves(ChessBoardNode* n, int depth) {
    depth = clampDepth(depth < 1 ? 1 : depth);
    ChessMoveSort* list = lists[depth].moves;
    int inCheck = n->isAttacked(n->kingSquare[n->side], int(n->xside));
    unsigned count = n->generateMoves(list, inCheck);
    u64 total = 0;
    for (unsigned i = 0; i < count; i++) {
        ChessMove m = list[i].move;
        n->makeMove(m);
        if (!moverKingAttacked(*n)) total += depth < 2 ? 1 : searchAllMoves(n, depth - 1);
        n->unMakeMove(m);
    }
    return total;
}

// The root's moves sit in list listDepth and searchAllMoves starts one lower, so the root list
// survives the whole loop. At depth 1 or less each legal move counts 1. Rows keep the order of
// generation.
void PerftRun::divide(ChessBoardNode* n, int depth) {
    int listDepth = clampDepth(depth < 1 ? 1 : depth);
    ChessMoveSort* list = lists[listDepth].moves;
    int inCheck = n->isAttacked(n->kingSquare[n->side], int(n->xside));
    unsigned count = n->generateMoves(list, inCheck);
    divideCount = 0;
    for (unsigned i = 0; i < count && divideCount < DIVIDE_MAX_ROWS; i++) {
        ChessMove m = list[i].move;
        n->makeMove(m);
        if (!moverKingAttacked(*n)) {
            DivideEntry& row = divideRows[divideCount++];
            row.count = depth >= 2 ? searchAllMoves(n, listDepth - 1) : 1;
            m.text(row.moveText);
            row.move = m;
        }
        n->unMakeMove(m);
    }
}

void PerftRun::countPerft(int depth) {
    std::memset(byDepth, 0, sizeof byDepth);
    depth = clampDepth(depth);
    for (int d = 1; d <= depth; d++) {
        leaves.nodes = 0;
        perft(d);
        byDepth[depth - d + 1].nodes = leaves.nodes;
    }
    profiler.stopTimer("perft");
    profiler.dump();
}

void PerftRun::doPerft(int depth) {
    std::memset(byDepth, 0, sizeof byDepth);
    depth = clampDepth(depth);
    timeval start, stop;
    gettimeofday(&start, nullptr);
    std::puts("depth           nodes \n");
    for (int d = 1; d <= depth; d++) {
        leaves.nodes = 0;
        perft(d);
        byDepth[depth - d + 1].nodes = leaves.nodes;
        sendCommandf(" %2d. %16llu", d, (unsigned long long)leaves.nodes);
    }
    gettimeofday(&stop, nullptr);
    // Row 1 holds the deepest count, or 0 from the memset when depth is below 1. The time covers
    // all depths and the printing of their rows.
    printTimeLine(byDepth[1].nodes, elapsedMicroseconds(start, stop));
}

void PerftRun::doPerftd(int depth) {
    std::memset(byDepth, 0, sizeof byDepth);
    depth = clampDepth(depth);
    timeval start, stop;
    gettimeofday(&start, nullptr);
    std::puts("depth          nodes         captures              e.p            check             mate        "
              "promotion           castle \n");
    for (int d = 1; d <= depth; d++) {
        // Clears the kinds as well as the nodes, since perftd accumulates all seven.
        leaves = PerftResult{};
        perftd(d);
        const PerftResult& row = byDepth[depth - d + 1] = leaves;
        sendCommandf("% 2d. %16llu %16llu %16llu %16llu %16llu %16llu %16llu", d,
                     (unsigned long long)row.nodes, (unsigned long long)row.captures,
                     (unsigned long long)row.enPassants, (unsigned long long)row.checks,
                     (unsigned long long)row.mates, (unsigned long long)row.promotions,
                     (unsigned long long)row.castles);
    }
    gettimeofday(&stop, nullptr);
    printTimeLine(byDepth[1].nodes, elapsedMicroseconds(start, stop));
}

void PerftRun::doDivide(int depth) {
    timeval start, stop;
    gettimeofday(&start, nullptr);
    divide(&engine.node, depth);
    // The clock stops before the rows are printed, so console output is not part of the time.
    gettimeofday(&stop, nullptr);
    u64 total = 0;
    for (int i = 0; i < divideCount; i++) {
        sendCommandf("%10s : %16llu", divideRows[i].moveText, (unsigned long long)divideRows[i].count);
        total += divideRows[i].count;
    }
    sendCommandf("\n     total : %16llu", (unsigned long long)total);
    printTimeLine(total, elapsedMicroseconds(start, stop));
}

// Interior nodes of the principal-variation search.
#include "eval/TuneValues.h"
#include "search/SearchHelpers.h"

namespace {

constexpr int MAX_TABLE_DEPTH = 511;  // the table keeps 9 bits of depth
// Moves searched at full depth before the quiet ones get reduced.
constexpr int FULL_DEPTH_MOVES = 4;

inline int tableDepth(int depth) { return depth < MAX_TABLE_DEPTH ? depth : MAX_TABLE_DEPTH; }

}  // namespace

int Search::search(int depth, int alpha, int beta, bool allowNull, int ply) {
    ChessBoardNode& n = node;
    pvLine[ply].clear();

    if (!checkSearchTime() || ply >= MAX_PLY - 1 || insufficientMaterial(n)) return drawValue[n.side];

    ChessMoveUndo& self = n.undo[n.undoCount];
    if (n.halfMoveClock >= 100) {
        // Fifty moves: a draw unless this very position is mate, which the
        // move loop below then scores.
        if (self.inCheck != 1 || !n.inCheck() || countLegalMoves() != 0) return drawValue[n.side];
    }
    if (isRepetition(n)) return drawValue[n.side];

    if (ply > selDepth) selDepth = ply;

    // Neither side can do better than mating at once.
    if (beta > MATE_SCORE - ply) beta = MATE_SCORE - ply;
    if (alpha < ply - MATE_SCORE) alpha = ply - MATE_SCORE;
    if (alpha >= beta) return alpha;

    const u64 key = n.hashKey;
    ChessMove hashMove;
    {
        HashHit hit;
        if (hashTable.probe(key, ply, hit)) {
            hashMove = hit.move;
            if (hit.depth >= depth) {
                const int v = hit.score;
                switch (hit.bound) {
                case HASH_EXACT:
                    return v;
                case HASH_UPPER:
                    if (v <= alpha) return v;
                    break;
                case HASH_LOWER:
                    if (v >= beta) return v;
                    break;
                default:
                    break;
                }
            }
        }
    }

    const bool inCheck = self.inCheck != 0;
    const u8 nullWindow = self.nullWindow;
    int threatExtension = 0;

    if (!inCheck && allowNull && nullWindow == 1 && n.phaseMaterial[n.side] != 0 && depth >= 2 * ONE_PLY &&
        beta >= -(MATE_BOUND - 1) && beta <= MATE_BOUND - 1) {
        // Pass the move. The record keeps this node's own flags untouched.
        self.hashKey = n.hashKey;
        self.enPassant = n.enPassant;
        self.halfMoveClock = n.halfMoveClock;
        self.move = emptyMove;
        n.undoCount++;
        n.halfMoveClock = 0;
        if (n.enPassant) {
            n.hashKey ^= hashkey_enpassant[n.enPassant - 1];
            n.enPassant = 0;
        }
        n.hashKey ^= hashkey_side;
        n.side ^= 1;
        n.xside ^= 1;
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = 0;
        child.nullWindow = 1;

        const int reduction = depth >= 6 * ONE_PLY ? 3 * ONE_PLY : 2 * ONE_PLY;
        int score;
        if (depth - reduction >= 2 * ONE_PLY)
            score = -search(depth - ONE_PLY - reduction, -beta, 1 - beta, 0, ply + 1);
        else
            score = -search_quiescent(ply + 1, -beta, 1 - beta, 0, 0);

        n.side ^= 1;
        n.xside ^= 1;
        n.undoCount--;
        n.hashKey = self.hashKey;
        n.enPassant = self.enPassant;
        n.halfMoveClock = self.halfMoveClock;

        // A stopped search returns made-up scores; none may reach the table.
        if (stopSearch != STOP_NONE) return 0;
        if (score >= beta) {
            // Passing proves no mate: in zugzwang no real move reproduces one.
            if (score >= MATE_BOUND) score = beta;
            hashTable.store(key, emptyMove, score, tableDepth(depth), HASH_LOWER, ply);
            return score;
        }
        // Moving twice, the opponent mates at once: look deeper at every move.
        if (score == ply - (MATE_SCORE - 2)) threatExtension = ONE_PLY / 2;
    }

    pvLine[ply].clear();

    if (hashMove.isEmpty() && allowNull && !inCheck && nullWindow == 0 && depth > 5 * ONE_PLY) {
        // No move to try first on a principal line: find one with a shallower search.
        const ChessMoveUndo saved = self;
        search(depth - 2 * ONE_PLY, alpha, beta, 1, ply);
        self = saved;
        HashHit hit;
        hashMove = hashTable.probe(key, ply, hit) ? hit.move : emptyMove;
    }

    bool futile = false;
    int futilityValue = 0;
    if (depth < 4 * ONE_PLY && !inCheck && nullWindow == 1 && n.gamePhase <= 1) {
        futilityValue = evaluate(n, alpha, beta, 1) + FUTILITY_MARGIN[depth / ONE_PLY];
        futile = futilityValue <= alpha;
    }

    ChessMoveOrder& order = moveOrder[ply];
    order.stage = inCheck ? STAGE_EVASION_HASH_MOVE : STAGE_HASH_MOVE;
    order.hashMove = hashMove;
    int bound = HASH_UPPER;
    int moveCount = 0;
    ChessMoveSort current;

    while (getNextMove(order, current, ply)) {
        if (stopSearch != STOP_NONE) return 0;
        const ChessMove move = current.move;
        n.makeMove(move);
        if (moverKingAttacked(n)) {
            n.unMakeMove(move);
            continue;
        }
        countNode();
        const bool givesCheck = n.inCheck();
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = givesCheck ? 1 : 0;

        int ext = (givesCheck ? ONE_PLY : 0) | threatExtension;
        if (move.piece() == PAWN) {
            int rank = squareRank(int(move.to()));
            if (rank == 1 || rank == 6) ext += ONE_PLY;
        }
        if (ext > ONE_PLY) ext = ONE_PLY;
        const int newDepth = depth - ONE_PLY + ext;
        const bool quiet = move.capture() == 0 && move.promotion() == 0;

        if (futile && !givesCheck && moveCount != 0 && ext == 0 && quiet && futilityValue <= alpha) {
            n.unMakeMove(move);
            moveCount++;
            continue;
        }

        int score;
        if (moveCount == 0) {
            child.nullWindow = nullWindow;
            if (newDepth >= ONE_PLY)
                score = -search(newDepth, -beta, -alpha, 1, ply + 1);
            else
                score = -search_quiescent(ply + 1, -beta, -alpha, nullWindow == 0 ? 1 : 0, 1);
        } else {
            if (moveCount >= FULL_DEPTH_MOVES && depth >= 3 * ONE_PLY && !givesCheck && !inCheck && ext == 0 &&
                nullWindow == 1 && quiet && !isKillerScore(current.score)) {
                child.nullWindow = 1;
                score = -search(depth - 2 * ONE_PLY, -alpha - 1, -alpha, 1, ply + 1);
            } else {
                score = alpha + 1;
            }
            if (score > alpha) {
                child.nullWindow = 1;
                if (newDepth >= ONE_PLY)
                    score = -search(newDepth, -alpha - 1, -alpha, 1, ply + 1);
                else
                    score = -search_quiescent(ply + 1, -alpha - 1, -alpha, 0, 1);
            }
            if (score > alpha && score < beta) {
                child.nullWindow = 0;
                if (newDepth >= ONE_PLY)
                    score = -search(newDepth, -beta, -alpha, 1, ply + 1);
                else
                    score = -search_quiescent(ply + 1, -beta, -alpha, 1, 1);
            }
        }
        n.unMakeMove(move);
        moveCount++;
        if (stopSearch != STOP_NONE) return 0;

        if (score > alpha) {
            if (score >= beta) {
                hashTable.store(key, move, score, tableDepth(depth), HASH_LOWER, ply);
                if (quiet && !inCheck) updateKillerMoves(move, depth, ply);
                return score;
            }
            pvLine[ply].extend(move, score, pvLine[ply + 1]);
            bound = HASH_EXACT;
            alpha = score;
        }
    }

    if (moveCount == 0) {
        pvLine[ply].clear();
        return inCheck ? ply - MATE_SCORE : drawValue[n.side];
    }
    hashTable.store(key, pvLine[ply].moves[0].move, alpha, tableDepth(depth), bound, ply);
    return alpha;
}

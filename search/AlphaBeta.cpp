// Interior nodes of the principal-variation search.
#include "search/LateMoveReduction.h"
#include "search/SearchHelpers.h"
#include "search/SearchParameters.h"
#include "search/Tablebases.h"

namespace SP = SearchParameters;

namespace {

constexpr int MAX_QUIETS_TRIED = 64;
inline bool isMateScore(int score) { return score >= MATE_BOUND || score <= -MATE_BOUND; }

}  // namespace

Search::SingularVerdict Search::singularity(int depth, int beta, int ply, const HashHit& hit, bool pvNode, bool cutNode) {
    const int depthPlies = depth / ONE_PLY;
    const int singularBeta = hit.score - SP::SINGULAR_MARGIN_PER_PLY * depthPlies;
    stack[ply].excludedMove = hit.move;
    const int score = search((depthPlies - 1) / 2 * ONE_PLY, singularBeta - 1, singularBeta, false, cutNode, ply);
    stack[ply].excludedMove = ChessMove();
    if (score < singularBeta) return {ONE_PLY, false, 0};
    // Principal-variation nodes search on, to keep their line.
    if (!pvNode && singularBeta >= beta) return {0, true, singularBeta};
    if (hit.score >= beta) return {-ONE_PLY, false, 0};
    return {};
}

void Search::updateCorrection(int depthPlies, int rawEval, int eval, int score, int bound) {
    // Tablebase and mate scores say nothing about the evaluation's bias.
    if (score >= TB_WIN_BOUND || score <= -TB_WIN_BOUND) return;
    // A bound on the wrong side of the evaluation does not say it was off.
    if ((bound == HASH_LOWER && score <= eval) || (bound == HASH_UPPER && score >= eval)) return;
    correction.update(node, depthPlies, rawEval, score);
}

int Search::search(int depth, int alpha, int beta, bool allowNull, bool cutNode, int ply) {
    ChessBoardNode& n = node;
    pvLine[ply].clear();

    if (!checkSearchTime() || ply >= MAX_PLY - 1 || insufficientMaterial(n)) return DRAW_SCORE;

    ChessMoveUndo& self = n.undo[n.undoCount];
    if (n.halfMoveClock >= FIFTY_MOVE_PLIES) {
        // Fifty moves: a draw unless this very position is mate, which the
        // move loop below then scores.
        if (self.inCheck != 1 || !n.inCheck() || countLegalMoves() != 0) return DRAW_SCORE;
    }
    if (isRepetition(n)) return DRAW_SCORE;
    // 0. A move of ours repeats a position of the line: at least a draw.
    if (alpha < DRAW_SCORE && upcomingRepetition(n, ply)) {
        alpha = DRAW_SCORE;
        if (alpha >= beta) return alpha;
    }

    if (ply > selDepth) selDepth = ply;

    // 1. Mate distance: neither side can do better than mating at once.
    if (beta > MATE_SCORE - ply) beta = MATE_SCORE - ply;
    if (alpha < ply - MATE_SCORE) alpha = ply - MATE_SCORE;
    if (alpha >= beta) return alpha;

    const bool pvNode = beta - alpha > 1;
    const bool inCheck = self.inCheck != 0;
    const int depthPlies = depth / ONE_PLY;
    // Set while a singularity test searches this node without its table move:
    // that search proves nothing about the node itself, so it takes no
    // cutoff from the table, prunes nothing before its moves and stores nothing.
    const ChessMove excluded = stack[ply].excludedMove;
    const bool singularTest = !excluded.isEmpty();

    // 2. Table probe; principal-variation nodes take no cutoff, to keep their line.
    const u64 key = n.hashKey;
    ChessMove hashMove;
    HashHit hit;
    const bool tableHit = table.probe(key, ply, hit);
    if (tableHit) {
        hashMove = hit.move;
        if (!pvNode && !singularTest && hit.depth >= depth &&
            (hit.bound == HASH_EXACT || (hit.bound == HASH_UPPER && hit.score <= alpha) ||
             (hit.bound == HASH_LOWER && hit.score >= beta)))
            return hit.score;
    }

    // 2b. Tablebases, right after a capture or pawn move: a result that
    // bounds the window ends the node; a principal-variation node keeps
    // searching for its line within what the tables allow.
    int tbFloor = -INFINITE_SCORE, tbCeiling = INFINITE_SCORE;
    if (tbPieces != 0 && !singularTest && n.halfMoveClock == 0 && n.castle == 0 && depth >= tbSettings.probeDepth * ONE_PLY &&
        popCount(n.bbOccupied) <= tbPieces) {
        const Tablebases::Wdl wdl = Tablebases::probeWdl(n);
        if (wdl != Tablebases::Wdl::FAILED) {
            countTbHit();
            int tbScore, tbBound;
            tablebaseScore(int(wdl), ply, tbScore, tbBound);
            if (tbBound == HASH_EXACT || (tbBound == HASH_LOWER ? tbScore >= beta : tbScore <= alpha)) {
                table.store(key, emptyMove, tbScore, depth, tbBound, ply);
                return tbScore;
            }
            if (tbBound == HASH_LOWER) {
                tbFloor = tbScore;
                if (tbScore > alpha) alpha = tbScore;
            } else {
                tbCeiling = tbScore;
            }
        }
    }

    // 3. Static evaluation, and whether it improves on our last turn.
    // 3a. Correction history: the evaluation gets the bias that searches of
    // nodes with the same pawns and pieces found. The table keeps the raw
    // evaluation and the bias is added afresh, as it may have moved since.
    int rawEval = EVAL_NONE;
    int eval = EVAL_NONE;
    bool improving = false;
    if (!inCheck) {
        rawEval = tableHit && hit.eval != EVAL_NONE ? hit.eval : staticEvaluation(ply, -INFINITE_SCORE, INFINITE_SCORE, false);
        eval = correctedEvaluation(rawEval);
        stack[ply].staticEval = eval;
        // A table bound is a better guess than the evaluation when it points the same way.
        if (tableHit && !isMateScore(hit.score) &&
            (hit.bound == HASH_EXACT || (hit.bound == HASH_LOWER && hit.score > eval) ||
             (hit.bound == HASH_UPPER && hit.score < eval)))
            eval = hit.score;
        improving = ply >= 2 && stack[ply - 2].staticEval != EVAL_NONE && stack[ply].staticEval > stack[ply - 2].staticEval;
    } else {
        stack[ply].staticEval = EVAL_NONE;
    }

    if (!pvNode && !inCheck && !singularTest && !isMateScore(beta)) {
        // 4. Reverse futility (static null move): far enough above beta, stand.
        if (depthPlies <= SP::RFP_MAX_DEPTH &&
            eval - tuned->margins.reverseFutilityPerPly * (depthPlies - (improving ? 1 : 0)) >= beta)
            return eval;

        // 5. Null move: pass; if the opponent still cannot reach beta, cut.
        if (allowNull && eval >= beta && depthPlies >= SP::NMP_MIN_DEPTH && n.phaseMaterial[n.side] != 0) {
            int evalReduction = (eval - beta) / tuned->margins.nullMoveEvalStep;
            if (evalReduction > SP::NMP_MAX_EVAL_REDUCTION) evalReduction = SP::NMP_MAX_EVAL_REDUCTION;
            const int r = SP::NMP_BASE_REDUCTION + depthPlies / SP::NMP_DEPTH_DIVISOR + evalReduction;
            const int nullDepth = depth - r * ONE_PLY;
            n.makeNullMove();
            noteNullMove(ply + 1);
            ChessMoveUndo& child = n.undo[n.undoCount];
            child.inCheck = 0;
            const int score = nullDepth >= ONE_PLY ? -search(nullDepth, -beta, 1 - beta, false, !cutNode, ply + 1)
                                                   : -quiescence(ply + 1, -beta, 1 - beta, false, false);
            n.unMakeNullMove();
            // A stopped search returns made-up scores; none may reach the table.
            if (stopSearch != STOP_NONE) return 0;
            if (score >= beta) {
                // Passing proves no mate: in zugzwang no real move reproduces one.
                const int bounded = score >= MATE_BOUND ? beta : score;
                table.store(key, emptyMove, bounded, depth, HASH_LOWER, ply, rawEval);
                return bounded;
            }
        }
    }

    pvLine[ply].clear();

    // 6. Internal iterative deepening: a principal line without a move to try first finds one.
    if (hashMove.isEmpty() && pvNode && !inCheck && depthPlies >= SP::IID_MIN_DEPTH) {
        const ChessMoveUndo saved = self;
        search(depth - SP::IID_REDUCTION * ONE_PLY, alpha, beta, true, cutNode, ply);
        self = saved;
        HashHit shallow;
        hashMove = table.probe(key, ply, shallow) ? shallow.move : emptyMove;
        pvLine[ply].clear();
    }

    // 6a. Singular extension: when the table move's lower bound is deep
    // enough and every other move fails below it by a margin, searched a bit
    // more than half as deep, the table move is the node's only good one and
    // gets a ply more. When even the others beat beta, several moves refute
    // the node (multi-cut); when only the table move's bound does, it gets
    // a ply less, as the node does not hang on it.
    int singularExtension = 0;
    if (!singularTest && tableHit && !hit.move.isEmpty() && hit.move == hashMove && depthPlies >= SP::SINGULAR_MIN_DEPTH &&
        hit.bound != HASH_UPPER && hit.depth >= depth - SP::SINGULAR_TABLE_DEPTH_LAG * ONE_PLY &&
        !isMateScore(hit.score) && ply < SP::SINGULAR_MAX_PLY_PER_ROOT_PLY * (rootDepth / ONE_PLY)) {
        const SingularVerdict verdict = singularity(depth, beta, ply, hit, pvNode, cutNode);
        if (stopSearch != STOP_NONE) return 0;
        if (verdict.multiCut) return verdict.cutScore;
        singularExtension = verdict.extension;
    }

    killerMoves[ply + 1][0] = killerMoves[ply + 1][1] = ChessMove();
    const bool tableCapture = !hashMove.isEmpty() && hashMove.capture() != 0;

    ChessMoveOrder& order = moveOrder[ply];
    order.stage = inCheck ? STAGE_EVASION_HASH_MOVE : STAGE_HASH_MOVE;
    order.hashMove = hashMove;
    int bound = HASH_UPPER;
    int moveCount = 0;
    int bestScore = -INFINITE_SCORE;
    ChessMove quietsTried[MAX_QUIETS_TRIED];
    int quietCount = 0;
    ChessMoveSort current;
    int stage;
    // 6b. Continuation history: quiet moves are judged after the opponent's
    // last move and the mover's own as well as by piece and square.
    const QuietRows rows = quietRows();

    while ((stage = getNextMove(order, current, ply)) != STAGE_DONE) {
        if (stopSearch != STOP_NONE) return 0;
        const ChessMove move = current.move;
        if (singularTest && move == excluded) continue;
        const bool quiet = move.capture() == 0 && move.promotion() == 0;
        const int moveHistory = quiet ? quietHistory(rows, move) : 0;

        // 7. Pruning of late moves, once a line that escapes mate is known.
        const bool mayPrune = !inCheck && bestScore > -MATE_BOUND && n.phaseMaterial[n.side] != 0;
        if (mayPrune && !quiet && depthPlies <= SP::SEE_MAX_DEPTH && stage == STAGE_BAD_CAPTURES &&
            staticExchangeEvaluation(move) < -SP::SEE_CAPTURE_PER_PLY * depthPlies)
            continue;
        // 7b. History pruning: a late quiet move, not a killer, that keeps
        // failing elsewhere is not tried at low depth.
        if (mayPrune && quiet && moveCount != 0 && !isKillerScore(current.score) &&
            historyPrunes(depthPlies, moveHistory))
            continue;
        // SEE pruning of quiet moves that lose material; checks are spared below.
        const bool quietLoses = mayPrune && quiet && depthPlies <= SP::SEE_MAX_DEPTH &&
                                staticExchangeEvaluation(move) < -SP::SEE_QUIET_PER_PLY * depthPlies;

        // 7c. Pruned before made: whether the move checks is read off the
        // board, so every pruning up to futility skips it unmade.
        const bool givesCheck = n.givesCheck(move);
        if (mayPrune && quiet && !givesCheck) {
            // Late-move pruning: past a count that grows with depth, quiet moves are skipped.
            if (quietLoses || (depthPlies <= SP::LMP_MAX_DEPTH &&
                               moveCount >= (SP::LMP_BASE + depthPlies * depthPlies) / (improving ? 1 : 2)))
                continue;
        }

        // 8. Extensions: checks and pawns reaching the seventh rank; the
        // table move's singularity test overrules them.
        int ext = givesCheck ? ONE_PLY : 0;
        if (move.piece() == PAWN) {
            int rank = squareRank(int(move.to()));
            if (isRankBeforePromotion(rank)) ext = ONE_PLY;
        }
        if (singularExtension != 0 && move == hashMove) ext = singularExtension;
        const int newDepth = depth - ONE_PLY + ext;

        // 8b. Node types: the late-move reduction this move would get, in
        // plies, is a ply more at an expected cut node and for a quiet move
        // where the table move is a capture.
        int r = 0;
        if (moveCount >= (pvNode ? SP::LMR_FULL_DEPTH_MOVES_PV : SP::LMR_FULL_DEPTH_MOVES) &&
            depthPlies >= SP::LMR_MIN_DEPTH && (quiet || stage == STAGE_BAD_CAPTURES)) {
            r = lateMoveReduction({.depthPlies = depthPlies,
                                   .moveNumber = moveCount + 1,
                                   .newDepthPlies = newDepth / ONE_PLY,
                                   .pvNode = pvNode,
                                   .cutNode = cutNode,
                                   .improving = improving,
                                   .checks = givesCheck || inCheck,
                                   .killer = isKillerScore(current.score),
                                   .tableCaptureQuiet = quiet && tableCapture,
                                   .history = moveHistory});
        }

        // 9. Futility: a quiet move at a shallow reduced depth cannot lift a low evaluation to alpha.
        if (quiet && !inCheck && !givesCheck && ext == 0 && moveCount != 0 && bestScore > -MATE_BOUND) {
            const int lmrDepth = depthPlies - 1 - r;
            if (lmrDepth <= SP::FUTILITY_MAX_DEPTH && eval + tuned->margins.futility[lmrDepth > 0 ? lmrDepth : 0] <= alpha)
                continue;
        }

        n.makeMove(move);
        if (moverKingAttacked(n)) {
            n.unMakeMove(move);
            continue;
        }
        noteMove(ply + 1, move);
        countNode();
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = givesCheck ? 1 : 0;

        int score;
        if (moveCount == 0) {
            // The first move keeps the line: a principal one stays one, and
            // below a cut node it is the expected refutation's all node.
            score = newDepth >= ONE_PLY ? -search(newDepth, -beta, -alpha, true, !pvNode && !cutNode, ply + 1)
                                        : -quiescence(ply + 1, -beta, -alpha, pvNode, true);
        } else {
            // 10. Late-move reduction, then the full depth on a fail high, then the full window.
            const int reducedDepth = newDepth - r * ONE_PLY;
            // A later move's null-window search expects a cutoff below it,
            // unless it is the full-depth search of an expected cut node's move.
            if (reducedDepth >= ONE_PLY)
                score = -search(reducedDepth, -alpha - 1, -alpha, true, r > 0 || !cutNode, ply + 1);
            else
                score = -quiescence(ply + 1, -alpha - 1, -alpha, false, true);
            if (score > alpha && r > 0) {
                score = newDepth >= ONE_PLY ? -search(newDepth, -alpha - 1, -alpha, true, !cutNode, ply + 1)
                                            : -quiescence(ply + 1, -alpha - 1, -alpha, false, true);
            }
            if (pvNode && score > alpha && score < beta) {
                score = newDepth >= ONE_PLY ? -search(newDepth, -beta, -alpha, true, false, ply + 1)
                                            : -quiescence(ply + 1, -beta, -alpha, true, true);
            }
        }
        n.unMakeMove(move);
        moveCount++;
        if (stopSearch != STOP_NONE) return 0;

        if (score > bestScore) bestScore = score;
        if (score > alpha) {
            if (score >= beta) {
                if (!singularTest) {
                    table.store(key, move, score, depth, HASH_LOWER, ply, rawEval);
                    if (quiet && !inCheck) updateCorrection(depthPlies, rawEval, stack[ply].staticEval, score, HASH_LOWER);
                }
                if (quiet && !inCheck) updateQuietStats(move, quietsTried, quietCount, depth, ply);
                return score;
            }
            pvLine[ply].extend(move, score, pvLine[ply + 1]);
            bound = HASH_EXACT;
            alpha = score;
        }
        if (quiet && quietCount < MAX_QUIETS_TRIED) quietsTried[quietCount++] = move;
    }

    if (moveCount == 0) {
        pvLine[ply].clear();
        // Without its table move a node may have none: that move is singular.
        if (singularTest) return alpha;
        return inCheck ? ply - MATE_SCORE : DRAW_SCORE;
    }
    if (singularTest) return alpha;
    // No move beat the tables' win: it is what the node is worth at least.
    if (bound == HASH_UPPER && tbFloor != -INFINITE_SCORE && alpha == tbFloor) bound = HASH_LOWER;
    if (alpha > tbCeiling) alpha = tbCeiling;
    const ChessMove best = pvLine[ply].moves[0].move;
    table.store(key, best, alpha, depth, bound, ply, rawEval);
    if (!inCheck && (bound == HASH_UPPER || (best.capture() == 0 && best.promotion() == 0)))
        updateCorrection(depthPlies, rawEval, stack[ply].staticEval, alpha, bound);
    return alpha;
}

#pragma once
// Positions for the evaluation tests: an engine object set up from FEN, its
// colour mirror, and the single passes of the evaluation run in isolation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "board/BoardTestSupport.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"
#include "eval/Evaluate.h"

namespace evaltest {

constexpr int FULL_WINDOW = 32000;

// Middlegame and endgame parts of a term, white's point of view.
struct Terms {
    int mid;
    int end;
    bool operator==(const Terms&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Terms& t) {
    return os << "{" << t.mid << ", " << t.end << "}";
}

// A position and the weights it is scored with: the defaults, or the set
// given, copied, so that a test may change any of them for this board alone.
class EvalBoard {
public:
    explicit EvalBoard(const EvalWeights& w = defaultEvalWeights) : weights(w), node_(newNode()) {}

    EvalWeights weights;

    ChessBoardNode& node() { return *node_; }

    // Sets the position or fails the calling test.
    void load(const std::string& fen) {
        ASSERT_TRUE(setupFromFen(*node_, fen.c_str())) << fen;
        fen_ = fen;
    }
    const std::string& fen() const { return fen_; }

    // The colour mirror of another board's position: ranks reflected,
    // colours swapped, the other side to move.
    void loadMirrorOf(const ChessBoardNode& n) {
        char board[64];
        for (int s = 0; s < 64; s++) {
            const int t = n.pieceAt[s];
            board[s ^ 56] = char((n.bbColor[WHITE] >> s) & 1 ? -t : t);
        }
        const int castle = ((n.castle & 3) << 2) | ((n.castle >> 2) & 3);
        node_->setPosition(board, int(n.side ^ 1), castle, n.enPassant, n.halfMoveClock);
        fen_ = currentFen();
    }

    std::string currentFen() const {
        char board[64];
        for (int s = 0; s < 64; s++) {
            const int t = node_->pieceAt[s];
            board[s] = char((node_->bbColor[WHITE] >> s) & 1 ? t : -t);
        }
        char out[FEN_BUFFER_SIZE];
        getFENString(out, board, int(node_->side), node_->castle, node_->enPassant, 0, node_->halfMoveClock);
        return out;
    }

    int eval() { return evaluate(*node_, weights, -FULL_WINDOW, FULL_WINDOW, 0); }

    // Sets one of this board's weights, {middlegame, endgame}.
    void setWeight(int w, i32 mid, i32 end) {
        weights[w][MG] = mid;
        weights[w][EG] = end;
    }

private:
    std::unique_ptr<ChessBoardNode> node_;
    std::string fen_;
};

// An empty context that scores with the board's weights.
inline EvalContext freshContext(const EvalBoard& b) {
    EvalContext ctx;
    std::memset(&ctx, 0, sizeof ctx);
    ctx.weights = &b.weights;
    return ctx;
}

// The pawn pass alone.
inline Terms pawnTerms(EvalBoard& b) {
    EvalContext ctx = freshContext(b);
    evalPawnStructure(b.node(), ctx);
    return {ctx.midScore, ctx.endScore};
}

// The piece pass alone (after the pawn pass has gathered the pawn attacks).
inline Terms pieceTerms(EvalBoard& b) {
    EvalContext ctx = freshContext(b);
    evalPawnStructure(b.node(), ctx);
    ctx.midScore = ctx.endScore = 0;
    evalPieces(b.node(), ctx);
    return {ctx.midScore, ctx.endScore};
}

// Blocked patterns: middlegame only.
inline int blockedTerm(EvalBoard& b) {
    EvalContext ctx = freshContext(b);
    evalBlockedPieces(b.node(), ctx);
    EXPECT_EQ(ctx.endScore, 0);
    return ctx.midScore;
}

// King safety of both kings (white's minus black's), middlegame only.
inline int kingTerm(EvalBoard& b) {
    EvalContext ctx = freshContext(b);
    evalMaterial(b.node(), ctx);
    evalPawnStructure(b.node(), ctx);
    evalPieces(b.node(), ctx);
    ctx.midScore = ctx.endScore = 0;
    evalKingSafety(b.node(), ctx);
    EXPECT_EQ(ctx.endScore, 0);
    return ctx.midScore;
}

// The hand-set weights that the worked examples were counted with.
extern const EvalWeights referenceWeights;

// For its life the piece-square tables hold referenceWeights' values, whatever
// the tuner wrote into the defaults; the defaults' come back after. Boards
// that score with the reference take its weights(). Load positions after
// making it: a node adds up its piece-square values as it is set up.
class ReferenceWeights {
public:
    ReferenceWeights() { initPieceSquareTables(referenceWeights); }
    ~ReferenceWeights() { initPieceSquareTables(); }
    ReferenceWeights(const ReferenceWeights&) = delete;
    ReferenceWeights& operator=(const ReferenceWeights&) = delete;

    const EvalWeights& weights() const { return referenceWeights; }
};

}  // namespace evaltest

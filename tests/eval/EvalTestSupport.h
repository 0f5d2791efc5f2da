#pragma once
// Positions for the evaluation tests: an engine object set up from FEN, its
// colour mirror, and the single passes of the evaluation run in isolation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/Fen.h"
#include "eval/EvalContext.h"
#include "eval/TuneValues.h"
#include "protocol/ChessBoardUCI.h"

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

class EvalBoard {
public:
    EvalBoard() : engine_(new ChessBoardUCI) { engine_->newGame(); }
    ~EvalBoard() { engine_->free(); }

    ChessBoardNode& node() { return engine_->node; }
    ChessBoard& engine() { return *engine_; }

    // Sets the position or fails the calling test.
    void load(const std::string& fen) {
        ASSERT_EQ(engine_->setFENPosition(fen.c_str()), 1) << fen;
        fen_ = fen;
    }
    const std::string& fen() const { return fen_; }

    // The colour mirror: ranks reflected, colours swapped, other side to move.
    void loadMirror(const std::string& fen) {
        char out[256];
        ASSERT_EQ(reverseFENString(fen.c_str(), out), 1) << fen;
        load(out);
    }

    std::string currentFen() {
        char out[256];
        engine_->getFENPosition(out);
        return out;
    }

    int eval() { return node().evaluate(-FULL_WINDOW, FULL_WINDOW, 0); }

private:
    std::unique_ptr<ChessBoard> engine_;
    std::string fen_;
};

inline EvalContext freshContext() {
    EvalContext ctx;
    std::memset(&ctx, 0, sizeof ctx);
    return ctx;
}

// The pawn pass alone.
inline Terms pawnTerms(EvalBoard& b) {
    EvalContext ctx = freshContext();
    evalPawnStructure(b.node(), ctx);
    return {ctx.midScore, ctx.endScore};
}

// The piece pass alone (after the pawn pass has gathered the pawn attacks).
inline Terms pieceTerms(EvalBoard& b) {
    EvalContext ctx = freshContext();
    evalPawnStructure(b.node(), ctx);
    ctx.midScore = ctx.endScore = 0;
    evalPieces(b.node(), ctx);
    return {ctx.midScore, ctx.endScore};
}

// Blocked patterns: middlegame only.
inline int blockedTerm(EvalBoard& b) {
    EvalContext ctx = freshContext();
    evalBlockedPieces(b.node(), ctx);
    EXPECT_EQ(ctx.endScore, 0);
    return ctx.midScore;
}

// King safety of both kings (white's minus black's), middlegame only.
inline int kingTerm(EvalBoard& b) {
    EvalContext ctx = freshContext();
    evalMaterial(b.node(), ctx);
    evalPawnStructure(b.node(), ctx);
    evalPieces(b.node(), ctx);
    ctx.midScore = ctx.endScore = 0;
    evalKingSafety(b.node(), ctx);
    EXPECT_EQ(ctx.endScore, 0);
    return ctx.midScore;
}

// Sets a run-time weight for one test and puts the old value back.
class WeightOverride {
public:
    WeightOverride(i32* weight, i32 mid, i32 end) : weight_(weight), old_{weight[0], weight[1]} {
        weight_[0] = mid;
        weight_[1] = end;
    }
    ~WeightOverride() {
        weight_[0] = old_[0];
        weight_[1] = old_[1];
    }

private:
    i32* weight_;
    i32 old_[2];
};

}  // namespace evaltest

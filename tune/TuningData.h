#pragma once
// Training positions for the tuner, each reduced to what the evaluation
// does with the weights: how often every weight counts for white less how
// often for black, the phase and the scale, and the sums the evaluation gave
// at the weights it was read with. The tuner's model moves those sums
// linearly with the weights.
#include <cstdint>
#include <string>
#include <vector>

#include "board/ChessBoardNode.h"
#include "eval/EvalWeights.h"

struct TuningEntry {
    std::uint16_t weight;
    float uses;  // white's count less black's
};

struct TuningPosition {
    float result;       // 1, 0.5 or 0, for white
    float searchScore;  // centipawns, white's point of view
    std::int32_t phase;
    std::int32_t scale;
    float mid;  // white's middlegame and endgame sums at the base weights
    float end;
    std::uint32_t first;  // its entries in TuningSet::entries
    std::uint32_t count;
    std::int32_t material;  // pieces on the board, pawn 1, minor 3, rook 5, queen 9
};

struct TuningSet {
    std::vector<TuningPosition> positions;
    std::vector<TuningEntry> entries;
    EvalWeights weights;           // the weights the positions are evaluated with
    double base[WEIGHT_COUNT][2];  // the same, as the model reads them
    long skipped = 0;              // lines that were no position or a drawn ending

    // The piece-square sums come from the node's tables: weights other than
    // the defaults need initPieceSquareTables(at) before positions are added.
    explicit TuningSet(const EvalWeights& at = defaultEvalWeights);
    // Reads "<fen> | <result> | <score>" lines, or the binary records of
    // vardek-datagen --binary from a file named *.bin; returns false when the
    // file cannot be opened.
    bool load(const std::string& path);
    // One line; false (and counted as skipped) when it is no position the evaluation scores.
    bool add(ChessBoardNode& node, const std::string& line);
};

// The model: white's evaluation with the weights w, before rounding.
double modelEvaluation(const TuningSet& set, const TuningPosition& p, const double (*w)[2]);

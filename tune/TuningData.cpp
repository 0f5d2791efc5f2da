/*
 * Turns text lines or binary records into sparse linear descriptions of the evaluation and
 * evaluates them under changed weights. load feeds both formats through add, which traces each
 * position once at the set's weights; modelEvaluation then needs only the stored sums and entries,
 * not the board.
 */
#include "tune/TuningData.h"

#include <cstdlib>
#include <fstream>

#include "eval/EvalTrace.h"
#include "eval/Evaluate.h"
#include "search/WinDrawLoss.h"
#include "tune/TrainingRecord.h"
#include "tests/support/BoardSupport.h"

// The stored sums are valid only relative to base, so it must not change once positions are added.
TuningSet::TuningSet(const EvalWeights& at) : weights(at) {
    for (int w = 0; w < WEIGHT_COUNT; w++)
        for (int s : {MG, EG}) base[w][s] = weights[w][s];
}

bool TuningSet::add(ChessBoardNode& node, const std::string& line) {
    const size_t bar = line.find('|');
    const size_t bar2 = bar == std::string::npos ? bar : line.find('|', bar + 1);
    // Both bars are checked before the board is set up. strtof later stops at the second bar, so "
    // 0.5 | 34" yields 0.5.
    if (bar2 == std::string::npos || !setupFromFen(node, line.substr(0, bar).c_str())) {
        skipped++;
        return false;
    }
    EvalTrace trace;
    traceEvaluation(node, weights, trace);
    if (trace.scale == 0) {  // drawn by the material: no weight can move it
        skipped++;
        return false;
    }
    TuningPosition p;
    p.result = std::strtof(line.c_str() + bar + 1, nullptr);
    p.searchScore = std::strtof(line.c_str() + bar2 + 1, nullptr);
    p.phase = trace.phase;
    p.scale = trace.scale;
    p.mid = float(trace.midScore);
    p.end = float(trace.endScore);
    p.first = std::uint32_t(entries.size());
    for (int w = 0; w < WEIGHT_COUNT; w++) {
        // Equal use cancels and needs no entry; 3 for white against 1 for black is stored as 2.
        const float uses = trace.uses[w][WHITE] - trace.uses[w][BLACK];
        if (uses != 0.0f) entries.push_back({std::uint16_t(w), uses});
    }
    p.count = std::uint32_t(entries.size()) - p.first;
    p.material = materialUnits(node);
    positions.push_back(p);
    return true;
}

bool TuningSet::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    auto node = newNode();
    if (path.ends_with(".bin")) {
        std::size_t trailing = 0;  // a partial last record: an interrupted run, skipped
        for (const TrainingRecord& r : readTrainingRecords(path, trailing)) {
            const DecodedRecord d = decodeTrainingRecord(r);
            // The record's result is 0, 1, 2 for loss, draw, win; a line's is 0, 0.5, 1.
            const char* result = d.whiteResult == RESULT_WIN ? "1" : d.whiteResult == RESULT_DRAW ? "0.5" : "0";
            // Writing the record as a line gives both formats the same checks and skip counting.
            add(*node, recordFen(d) + " | " + result + " | " + std::to_string(d.whiteScore));
        }
        return true;
    }
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) add(*node, line);
    return true;
}

double modelEvaluation(const TuningSet& set, const TuningPosition& p, const double (*w)[2]) {
    double mid = p.mid, end = p.end;
    for (std::uint32_t i = p.first; i < p.first + p.count; i++) {
        const TuningEntry& e = set.entries[i];
        // Only the change from base counts: 2 uses of a weight moved from 30 to 33 add 6. At the
        // base weights the stored sums remain as they are.
        mid += e.uses * (w[e.weight][MG] - set.base[e.weight][MG]);
        end += e.uses * (w[e.weight][EG] - set.base[e.weight][EG]);
    }
    return (p.phase * mid + (maxGamePhase - p.phase) * end) / maxGamePhase * p.scale / FULL_SCALE;
}

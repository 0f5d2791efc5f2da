/*
 * Lays out the terms recorded during one evaluation as a plain text table, one row per term with
 * middlegame, endgame and blended figures for white, black and their difference, followed by the
 * sums, the phase and the final value.
 */
#include "eval/EvalTrace.h"

#include <cstdio>

#include "eval/Evaluate.h"

// Indexed by EvalTerm, so the order here must follow that enum.
const char* const evalTermNames[TERM_COUNT] = {
    "material", "piece-square", "tempo",   "blocked", "pawns",
    "passed",   "mobility",     "outposts", "rooks/queens", "king safety", "threats",
};

namespace {

// Blends by phase: at maxGamePhase only mid counts, at 0 only end. Halfway, 40 and 10 give 25.
// Working in double keeps the fraction for the table.
double tapered(i32 mid, i32 end, i32 phase) {
    return (double(phase) * mid + double(maxGamePhase - phase) * end) / maxGamePhase;
}

}  // namespace

std::string formatEvalTrace(const EvalTrace& t, int sideToMove) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%-14s %23s   %23s   %23s\n", "", "white", "black", "white - black");
    out += line;
    std::snprintf(line, sizeof line, "%-14s %7s %7s %7s   %7s %7s %7s   %7s %7s %7s\n", "term", "mg", "eg", "total", "mg",
                  "eg", "total", "mg", "eg", "total");
    out += line;
    for (int term = 0; term < TERM_COUNT; term++) {
        const i32(&w)[2] = t.terms[term][WHITE];
        const i32(&b)[2] = t.terms[term][BLACK];
        std::snprintf(line, sizeof line, "%-14s %7d %7d %7.1f   %7d %7d %7.1f   %7d %7d %7.1f\n", evalTermNames[term],
                      w[MG], w[EG], tapered(w[MG], w[EG], t.phase), b[MG], b[EG], tapered(b[MG], b[EG], t.phase),
                      w[MG] - b[MG], w[EG] - b[EG], tapered(w[MG] - b[MG], w[EG] - b[EG], t.phase));
        out += line;
    }
    // These are the sums the trace carries, not a total of the rows above, so the two can be
    // compared.
    std::snprintf(line, sizeof line, "%-14s %7s %7s %7s   %7s %7s %7s   %7d %7d %7.1f\n", "sum", "", "", "", "", "", "",
                  t.midScore, t.endScore, tapered(t.midScore, t.endScore, t.phase));
    out += line;
    std::snprintf(line, sizeof line, "phase %d of %d (%d: middlegame only), scale %d/%d%s\n", t.phase, maxGamePhase,
                  maxGamePhase, t.scale, FULL_SCALE, t.scale == 0 ? " (drawn ending)" : "");
    out += line;
    std::snprintf(line, sizeof line, "evaluation %d (white's view), %d for %s to move\n", t.white, t.score,
                  sideToMove == WHITE ? "white" : "black");
    out += line;
    return out;
}

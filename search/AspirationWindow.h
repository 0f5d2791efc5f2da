#pragma once
// The window of an iteration's root search: from ASPIRATION_MIN_DEPTH on,
// ASPIRATION_DELTA around the last iteration's score; each fail widens the
// failed side by the step and doubles it, and past the largest step, or on a
// mate score, the window opens fully.
#include "search/HashTable.h"
#include "search/Score.h"
#include "search/SearchParameters.h"

struct AspirationWindow {
    int alpha = -INFINITE_SCORE;
    int beta = INFINITE_SCORE;
    int delta = SearchParameters::ASPIRATION_DELTA;

    AspirationWindow(int depth, int previous) {
        if (depth < SearchParameters::ASPIRATION_MIN_DEPTH) return;
        alpha = previous - delta > -INFINITE_SCORE ? previous - delta : -INFINITE_SCORE;
        beta = previous + delta < INFINITE_SCORE ? previous + delta : INFINITE_SCORE;
    }

    // A root search in the window scored `score`: HASH_EXACT when it fell
    // inside, else the bound it proved (HASH_UPPER, HASH_LOWER), with the
    // window widened for the next try.
    int widen(int score) {
        int bound;
        if (score <= alpha) {
            alpha -= delta;
            delta *= 2;
            if (delta > SearchParameters::ASPIRATION_MAX_DELTA || alpha < -INFINITE_SCORE) alpha = -INFINITE_SCORE;
            bound = HASH_UPPER;
        } else if (score >= beta) {
            beta += delta;
            delta *= 2;
            if (delta > SearchParameters::ASPIRATION_MAX_DELTA || beta > INFINITE_SCORE) beta = INFINITE_SCORE;
            bound = HASH_LOWER;
        } else {
            return HASH_EXACT;
        }
        // A mate score has no neighbourhood worth a window.
        if (score >= MATE_BOUND || score <= -MATE_BOUND) {
            alpha = -INFINITE_SCORE;
            beta = INFINITE_SCORE;
            delta = SearchParameters::ASPIRATION_MAX_DELTA + 1;
        }
        return bound;
    }
};

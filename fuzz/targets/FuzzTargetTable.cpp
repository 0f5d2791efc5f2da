/*
 * Pairs the fuzz entry functions with their names, so that one loop can find or run them.
 */
#include "fuzz/targets/FuzzTargets.h"

const FuzzTarget fuzzTargets[] = {
    {"fen", fuzzFen},
    {"moveinput", fuzzMoveInput},
    {"pgn", fuzzPgn},
    {"bookfile", fuzzBookFile},
    {"config", fuzzConfig},
    {"perftsuite", fuzzPerftSuite},
    {"epdsuite", fuzzEpdSuite},
    {"uci", fuzzUci},
    {"xboard", fuzzXboard},
    {nullptr, nullptr},
};

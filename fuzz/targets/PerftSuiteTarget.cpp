// A perft suite file run to depth 1: line reading, expectation parsing and
// position set-up.
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "tools/Perft.h"

int fuzzPerftSuite(const uint8_t* data, size_t size) {
    const std::string file = fuzzScratchFile("suite.epd", data, size);
    runPerftSuite(fuzzEngine(), file, 1);
    return 0;
}

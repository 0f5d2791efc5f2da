// An EPD suite file: the line reader, and the record reader on every
// "bm"/"am" of every line, as the best-move suite scans them.
#include <cstdio>
#include <cstring>

#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "tools/TestSuites.h"

int fuzzEpdSuite(const uint8_t* data, size_t size) {
    const std::string file = fuzzScratchFile("suite.epd", data, size);

    std::FILE* f = std::fopen(file.c_str(), "r");
    fuzzCheck(f != nullptr, "scratch suite not readable");
    char line[SUITE_LINE];
    static EpdRecord record;
    while (readSuiteLine(f, line)) {
        const int length = int(std::strlen(line));
        fuzzCheck(length < SUITE_LINE, "suite line longer than its buffer");
        for (int i = 0; i < length - 1; i++) {
            if (!((line[i] == 'a' || line[i] == 'b') && line[i + 1] == 'm')) continue;
            readEpdRecord(line, length, i, record);
            fuzzCheck(std::memchr(record.position, 0, SUITE_LINE) && std::memchr(record.moves, 0, SUITE_LINE) &&
                          std::memchr(record.id, 0, SUITE_LINE),
                      "record text not terminated");
            fuzzCheck(record.next > i, "record scan does not advance");
            i = record.next - 1;
        }
    }
    std::fclose(f);
    // The suite commands themselves are left out: each builds an engine with
    // a full-size table, seconds per input under the sanitizers.
    return 0;
}

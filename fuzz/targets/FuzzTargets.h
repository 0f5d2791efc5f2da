#pragma once
// Entry points of the fuzz targets. Each takes one input of arbitrary bytes
// and must return normally whatever the bytes are; a crash, a sanitizer
// report or an abort() from a broken invariant is a finding. The libFuzzer
// drivers and the corpus replay test call the same functions.
#include <cstddef>
#include <cstdint>

int fuzzFen(const uint8_t* data, size_t size);
int fuzzMoveInput(const uint8_t* data, size_t size);
int fuzzPgn(const uint8_t* data, size_t size);
int fuzzBookFile(const uint8_t* data, size_t size);
int fuzzConfig(const uint8_t* data, size_t size);
int fuzzPerftSuite(const uint8_t* data, size_t size);
int fuzzEpdSuite(const uint8_t* data, size_t size);
int fuzzUci(const uint8_t* data, size_t size);
int fuzzXboard(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the corpus directory fuzz/corpus/<name>
    int (*run)(const uint8_t* data, size_t size);
};

// Every target, ended by an entry with a null name.
extern const FuzzTarget fuzzTargets[];

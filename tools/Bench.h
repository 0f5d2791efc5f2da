#pragma once
// The search signature: a fixed set of positions searched to a fixed depth
// from a fresh table. Its total node count changes only when search
// behaviour does, so it proves that a refactor changed nothing.

constexpr int BENCH_DEFAULT_DEPTH = 9;
constexpr unsigned BENCH_HASH_MB = 16;

// Prints one line per position, then "<total nodes> nodes <nps> nps".
// Returns the exit status: 0 after a full run, 1 when the engine cannot start.
int cmdBench(int depth);

// "bench" or "bench <depth>" typed as a command line (under UCI, or before a
// protocol is chosen): true when the line is one, with the depth it asks for.
bool readBenchCommand(const char* line, int& depth);

#!/usr/bin/env bash
# Builds every fuzz target into fuzz/build (clang, libFuzzer, ASan, UBSan).
set -euo pipefail
cd "$(dirname "$0")"
command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install -y clang" >&2; exit 1; }
CXX=clang++ cmake -S . -B build -DCMAKE_BUILD_TYPE=None >/dev/null
nice cmake --build build -j "${JOBS:-2}"

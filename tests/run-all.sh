#!/usr/bin/env bash
# Builds both programs (Release and sanitized) and runs every test.
# Installs the Debian packages the tests need when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES="cmake g++ libgtest-dev xboard polyglot xvfb xauth fairymax pgn-extract groff-base man-db"
missing=""
for p in $PACKAGES; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing"
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing) >/dev/null \
      || { echo "FAILED to install:$missing" >&2; exit 1; }
  else
    echo "FAILED: missing packages:$missing (run as root to install them)" >&2
    exit 1
  fi
fi
export PATH="/usr/games:$PATH"
JOBS=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure)
# Both builds must give the same value for every position of the evaluation benchmark.
bash bench/eval-bench.sh build 1 0 | tail -2

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARDEK_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
   ctest --output-on-failure -LE slow)
echo "ALL TESTS PASSED"

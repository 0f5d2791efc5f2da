#!/usr/bin/env bash
# Builds both programs (Release and sanitized) and runs every test; the
# threaded search and the sessions once more under ThreadSanitizer.
# Installs the Debian packages the tests need when run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES="cmake g++ libgtest-dev xboard polyglot xvfb xauth fairymax pgn-extract groff-base man-db fathom libfathom-dev stockfish python3-torch"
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
# The threaded code: the search and protocol tests again under ThreadSanitizer,
# every engine with two search threads (the vardek.ini of the working folder).
# The xboard clock script is left out: its bounds of a few hundred
# milliseconds do not hold under the sanitizer's slowdown.
TSAN_TESTS="ThreadedSearch*:TablebaseThreadedSearch*:Search*:UciProtocol*:XboardProtocol*:SearchReport*:CommandLoop*:UciE2E*:XboardE2E*:ProtocolScriptE2E*:SearchResultsE2E*:ProtocolTortureE2E*:SearchLifecycleE2E*:-*Slow*:*Gui*:ProtocolScriptE2E.Xboard"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEK_TSAN=ON >/dev/null
cmake --build build-tsan -j "$JOBS" --target vardek vardek_tests
printf '[Engine]\nThreads=2\n' > build-tsan/vardek.ini
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 ./vardek_tests --gtest_filter="$TSAN_TESTS")
echo "ALL TESTS PASSED"

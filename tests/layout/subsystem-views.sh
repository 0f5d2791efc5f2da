#!/usr/bin/env bash
# Each subsystem library compiles against a view of the tree that holds only
# the folders it may use. For every pair of subsystems, a file compiled in
# one view includes a header of the other: it must build exactly when the
# dependency runs downward, common <- board <- eval <- search <- engine <-
# {book, tools} <- protocol.
# Usage: tests/layout/subsystem-views.sh <build-dir>
set -euo pipefail
BUILD=${1:?build directory}
CXX=${CXX:-c++}

declare -A HEADER=(
  [common]=common/Log.h [board]=board/ChessMove.h [eval]=eval/EvalWeights.h [search]=search/Search.h
  [engine]=engine/ChessBoard.h [book]=book/OpeningBook.h [tools]=tools/Perft.h [protocol]=protocol/Session.h)
declare -A SEES=(
  [common]="common"
  [board]="common board"
  [eval]="common board eval"
  [search]="common board eval search"
  [engine]="common board eval search engine"
  [book]="common board eval search engine book"
  [tools]="common board eval search engine tools"
  [protocol]="common board eval search engine book tools protocol")

failures=0
for sub in common board eval search engine book tools protocol; do
  view="$BUILD/subsystem-views/$sub"
  [ -d "$view" ] || { echo "FAIL: no view $view"; exit 1; }
  for other in common board eval search engine book tools protocol; do
    expected=no
    case " ${SEES[$sub]} " in *" $other "*) expected=yes ;; esac
    if printf '#include "%s"\n' "${HEADER[$other]}" |
        "$CXX" -std=c++20 -fsyntax-only -I "$view" -x c++ - 2>/dev/null; then
      built=yes
    else
      built=no
    fi
    if [ "$built" != "$expected" ]; then
      echo "FAIL: $sub including ${HEADER[$other]}: builds=$built, expected $expected"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" = 0 ] && echo "subsystem views: every dependency direction as expected"
exit "$failures"

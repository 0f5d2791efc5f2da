#!/usr/bin/env bash
# Longer match under a real GUI: xboard drives vardek as a UCI engine through
# polyglot against fairymax, over several time controls, with and without
# pondering. Prints each block's report and a summary; exit status 0 when no
# game ended by an illegal move, a crash, a loss on time or without a result.
# usage: bench/uci_match.sh [path to vardek]   (default build/vardek)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
engine=$(readlink -f "${1:-$here/build/vardek}")
check="$here/tests/protocol/gui_match.sh"

# games | xboard options
blocks=(
  "16|-tc 0:05 -inc 0.1"
  "14|-tc 0:10 -mps 20"
  "12|-tc 0:05 -inc 0.2 -ponder true"
  "10|-tc 0:15 -mps 40 -ponder true"
)
failed=0
total=0
for b in "${blocks[@]}"; do
  games=${b%%|*}
  opts=${b#*|}
  echo "=== $games games, $opts"
  # shellcheck disable=SC2086
  if ! bash "$check" "$engine" "$games" -fUCI $opts; then failed=$((failed + 1)); fi
  total=$((total + games))
done
echo "=== $total games in ${#blocks[@]} blocks, $failed block(s) failed"
exit $((failed > 0))

#!/usr/bin/env bash
# Longer match under a real GUI: xboard drives vardek as a UCI engine through
# polyglot against fairymax, over several time controls, with and without
# pondering. Prints each block's report and a summary; exit status 0 when no
# game ended by an illegal move, a crash, a loss on time or without a result.
# usage: bench/uci_match.sh [path to vardek [pattern]]   (default build/vardek)
#   pattern: run only the blocks whose options match it (grep -E)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
engine=$(readlink -f "${1:-$here/build/vardek}")
check="$here/tests/protocol/gui_match.sh"

# Varied starts: opening lines of at least four moves from pgn-extract's ECO
# file, shuffled with a fixed seed; each game begins with the next one.
openings=$(mktemp "${TMPDIR:-/tmp}/vardek-openings.XXXXXX.pgn")
trap 'rm -f "$openings"' EXIT
eco=/usr/share/pgn-extract/eco.pgn
if [ -r "$eco" ]; then
  awk -v RS= 'NR > 1 && / 4\. / { gsub(/\n/, "\\n"); srand(NR * 7919 % 1000003); print rand() "\t" $0 }' "$eco" \
    | sort -k1,1 | cut -f2- | head -200 | sed 's/\\n/\n/g; s/$/\n/' >"$openings"
  start=(-lgf "$openings" -lgi -1)
else
  echo "no $eco: every game starts from the initial position"
  start=()
fi

# games | xboard options
blocks=(
  "16|-tc 0:05 -inc 0.1"
  "14|-tc 0:10 -mps 20"
  "12|-tc 0:05 -inc 0.2 -ponder"
  "10|-tc 0:15 -mps 40 -ponder"
)
failed=0
total=0
only=${2:-}
for b in "${blocks[@]}"; do
  games=${b%%|*}
  opts=${b#*|}
  if [ -n "$only" ] && ! grep -qE -- "$only" <<<"$opts"; then continue; fi
  echo "=== $games games, $opts"
  # shellcheck disable=SC2086
  if ! bash "$check" "$engine" "$games" -fUCI $opts "${start[@]}"; then failed=$((failed + 1)); fi
  total=$((total + games))
done
echo "=== $total games, $failed block(s) failed"
exit $((failed > 0))

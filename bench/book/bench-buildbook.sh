#!/usr/bin/env bash
# Book-building speed: Vardek's "-buildbook" against polyglot's "make-book" on
# the same generated PGN collection (random legal playouts, fixed seed).
#   bench/book/bench-buildbook.sh [games] [runs]
# Needs a Release build in build/ (vardek and libvardek_core.a) and the Debian
# package polyglot. Prints the best of `runs` timings for each and the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
GAMES=${1:-100000}
RUNS=${2:-3}
SEED=20240101
export PATH="/usr/games:$PATH"
command -v polyglot >/dev/null || { echo "polyglot not installed (apt-get install polyglot)" >&2; exit 1; }

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vardek vardek_core -j2 >/dev/null

WORK=$(mktemp -d /tmp/vardek-bookbench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
g++ -std=c++20 -O2 -I. bench/book/GeneratePgn.cpp build/libvardek_core.a -o "$WORK/generate-pgn"
PGN="$WORK/games.pgn"
"$WORK/generate-pgn" "$GAMES" "$SEED" > "$PGN"
echo "PGN: $GAMES games, $(du -m "$PGN" | cut -f1) MB"

now() { date +%s%N; }
best_vardek=""
best_polyglot=""
for run in $(seq "$RUNS"); do
  t0=$(now)
  echo quit | build/vardek -buildbook "$PGN" "$WORK/vardek.bin" 12 2 >/dev/null
  t1=$(now)
  polyglot make-book -pgn "$PGN" -bin "$WORK/polyglot.bin" -max-ply 12 -min-game 2 >/dev/null
  t2=$(now)
  v=$(( (t1 - t0) / 1000000 )); p=$(( (t2 - t1) / 1000000 ))
  echo "run $run: vardek ${v} ms, polyglot ${p} ms"
  if [ -z "$best_vardek" ] || [ "$v" -lt "$best_vardek" ]; then best_vardek=$v; fi
  if [ -z "$best_polyglot" ] || [ "$p" -lt "$best_polyglot" ]; then best_polyglot=$p; fi
done

positions=$(od -An -tu4 -j8 -N4 "$WORK/vardek.bin" | tr -d ' ')
entries=$(( $(stat -c %s "$WORK/polyglot.bin") / 16 ))
echo "vardek book: $positions positions; polyglot book: $entries entries"
echo "best vardek: ${best_vardek} ms, best polyglot: ${best_polyglot} ms"
awk -v v="$best_vardek" -v p="$best_polyglot" \
  'BEGIN { printf "time ratio vardek/polyglot: %.2f (goal <= 1.00)\n", (p > 0 ? v / p : 0) }'

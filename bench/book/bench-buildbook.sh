#!/usr/bin/env bash
# Book-building speed: Vardek's "-buildbook" against polyglot's "make-book" on
# the same generated PGN collection (random legal playouts, fixed seed).
#   bench/book/bench-buildbook.sh [games] [runs]
# Builds vardek in build/ (Release) and needs the Debian package polyglot.
# Prints the best of `runs` timings (wall clock and processor time) and the
# ratios; on a busy machine the processor-time ratio is the steadier figure.
# Vardek's time includes its fixed start-up: the 128 MB hash table it clears.
set -euo pipefail
cd "$(dirname "$0")/../.."
GAMES=${1:-100000}
RUNS=${2:-3}
SEED=20240101
export PATH="/usr/games:$PATH"
command -v polyglot >/dev/null || { echo "polyglot not installed (apt-get install polyglot)" >&2; exit 1; }

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vardek vardek_protocol -j2 >/dev/null

WORK=$(mktemp -d /tmp/vardek-bookbench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
g++ -std=c++20 -O2 -I. bench/book/GeneratePgn.cpp "build/libvardek_protocol.a" "build/libvardek_book.a" "build/libvardek_tools.a" "build/libvardek_engine.a" "build/libvardek_search.a" "build/libvardek_eval.a" "build/libvardek_board.a" "build/libvardek_common.a" -o "$WORK/generate-pgn"
PGN="$WORK/games.pgn"
"$WORK/generate-pgn" "$GAMES" "$SEED" > "$PGN"
echo "PGN: $GAMES games, $(du -m "$PGN" | cut -f1) MB"

# Seconds of wall-clock and of processor time (user + system) of one command.
measure() {
  /usr/bin/time -f "%e %U %S" -o "$WORK/time" "$@" >/dev/null || true
  tail -n 1 "$WORK/time" | awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }'
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
bvw=""; bvc=""; bpw=""; bpc=""
for run in $(seq "$RUNS"); do
  read -r vw vc < <(measure sh -c "echo quit | build/vardek -buildbook '$PGN' '$WORK/vardek.bin' 12 2")
  read -r pw pc < <(measure polyglot make-book -pgn "$PGN" -bin "$WORK/polyglot.bin" -max-ply 12 -min-game 2)
  echo "run $run: vardek ${vw} s wall ${vc} s cpu; polyglot ${pw} s wall ${pc} s cpu"
  bvw=$(best "$bvw" "$vw"); bvc=$(best "$bvc" "$vc"); bpw=$(best "$bpw" "$pw"); bpc=$(best "$bpc" "$pc")
done

positions=$(od -An -tu4 -j8 -N4 "$WORK/vardek.bin" | tr -d ' ')
entries=$(( $(stat -c %s "$WORK/polyglot.bin") / 16 ))
echo "vardek book: $positions positions; polyglot book: $entries entries"
echo "best of $RUNS: vardek ${bvw} s wall ${bvc} s cpu; polyglot ${bpw} s wall ${bpc} s cpu"
awk -v vw="$bvw" -v vc="$bvc" -v pw="$bpw" -v pc="$bpc" 'BEGIN {
  printf "ratio vardek/polyglot: wall %.2f, cpu %.2f (goal <= 1.00)\n", (pw > 0 ? vw / pw : 0), (pc > 0 ? vc / pc : 0) }'

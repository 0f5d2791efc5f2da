#!/usr/bin/env bash
# Move-tree counting speed of both builds against Ethereal's "perft" command,
# measured in the same run as processor time (user + system), which load from
# other jobs on a shared machine disturbs far less than wall time.
#   bench/perft/bench-perft.sh [runs]
# Counts: start position depth 5 and 6, the second position of perft.epd
# depth 4 and 5. Needs the Debian package ethereal-chess for the comparison.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-1}
export PATH="/usr/games:$PATH"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vardek_protocol vardek_protocol_popcount -j2 >/dev/null
WORK=$(mktemp -d /tmp/vardek-perftbench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
g++ -std=c++20 -O3 -DNDEBUG -I. bench/perft/PerftBench.cpp "build/libvardek_protocol.a" "build/libvardek_book.a" "build/libvardek_tools.a" "build/libvardek_engine.a" "build/libvardek_search.a" "build/libvardek_eval.a" "build/libvardek_board.a" "build/libvardek_common.a" -o "$WORK/perft-portable"
g++ -std=c++20 -O3 -DNDEBUG -mpopcnt -DVARDEK_POPCOUNT=1 -I. bench/perft/PerftBench.cpp \
  "build/libvardek_protocol_popcount.a" "build/libvardek_book_popcount.a" "build/libvardek_tools_popcount.a" "build/libvardek_engine_popcount.a" "build/libvardek_search_popcount.a" "build/libvardek_eval_popcount.a" "build/libvardek_board_popcount.a" "build/libvardek_common_popcount.a" -o "$WORK/perft-popcount"

START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
KIWI=$(sed -n 2p tests/data/perft.epd | cut -d';' -f1)
KIWI="${KIWI% } "

ethereal_ms() {  # fen depth -> processor milliseconds (start-up included) and the count
  printf 'uci\nposition fen %s\nperft %s\nquit\n' "$1" "$2" > "$WORK/ethereal.in"
  local TIMEFORMAT='%U %S'
  { time ethereal-chess < "$WORK/ethereal.in" > "$WORK/ethereal.out"; } 2> "$WORK/ethereal.time"
  awk -v n="$(tail -1 "$WORK/ethereal.out")" '{ printf "%d %s\n", ($1 + $2) * 1000, n }' "$WORK/ethereal.time"
}

printf '%-10s %-5s %12s %12s %14s %12s %14s %12s %8s %8s\n' position depth leaves portable_ms portable_l/s \
  popcnt_ms popcnt_l/s ethereal_ms port/eth pop/eth
for entry in "start 5" "start 6" "kiwipete 4" "kiwipete 5"; do
  set -- $entry
  name=$1; depth=$2
  fen=$START; [ "$name" = kiwipete ] && fen=$KIWI
  best_p=""; best_c=""; best_e=""; leaves=""
  for run in $(seq "$RUNS"); do
    read -r _ _ _ l _ p _ _ < <("$WORK/perft-portable" "$fen" "$depth")
    read -r _ _ _ _ _ c _ _ < <("$WORK/perft-popcount" "$fen" "$depth")
    leaves=$l
    p=${p%.*}; c=${c%.*}
    e=""; el=""
    if command -v ethereal-chess >/dev/null; then
      read -r e el < <(ethereal_ms "$fen" "$depth")
      [ "$el" = "$leaves" ] || echo "WARNING: ethereal counted $el, vardek $leaves" >&2
    fi
    if [ -z "$best_p" ] || [ "$p" -lt "$best_p" ]; then best_p=$p; fi
    if [ -z "$best_c" ] || [ "$c" -lt "$best_c" ]; then best_c=$c; fi
    if [ -n "$e" ] && { [ -z "$best_e" ] || [ "$e" -lt "$best_e" ]; }; then best_e=$e; fi
  done
  rate() { awk -v l="$1" -v ms="$2" 'BEGIN { if (ms > 0) printf "%.0f", l / ms * 1000; else print "-" }'; }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b != "") printf "%.2f", b / a; else print "-" }'; }
  printf '%-10s %-5s %12s %12s %14s %12s %14s %12s %8s %8s\n' "$name" "$depth" "$leaves" "$best_p" \
    "$(rate "$leaves" "$best_p")" "$best_c" "$(rate "$leaves" "$best_c")" "${best_e:--}" \
    "$(ratio "$best_p" "$best_e")" "$(ratio "$best_c" "$best_e")"
done
echo "port/eth and pop/eth: Ethereal's time divided by ours (above 1: we are faster)."

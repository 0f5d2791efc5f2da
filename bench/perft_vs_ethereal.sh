#!/usr/bin/env bash
# Move-tree count speed of vardek-popcount against Ethereal (Debian package
# ethereal-chess) on the same machine in the same run, interleaved so that
# machine noise hits both alike. Prints the time ratio vardek / ethereal
# (best of the rounds per side and position).
#   bench/perft_vs_ethereal.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROUNDS=${2:-3}
VARDEK="$PWD/$BUILD/vardek-popcount"
ETHEREAL=${ETHEREAL:-/usr/games/ethereal-chess}
[ -x "$VARDEK" ] || { echo "missing $VARDEK (build target vardek-popcount)" >&2; exit 1; }
[ -x "$ETHEREAL" ] || { echo "missing $ETHEREAL (apt-get install ethereal-chess)" >&2; exit 1; }

KIWIPETE=$(sed -n 2p tests/data/perft.epd | cut -d';' -f1 | sed 's/ *$//')
# name | vardek arguments | ethereal position | depth | expected count
CASES=(
  "start|-perft 6|startpos|6|119060324"
  "kiwipete|-perft 5 -fen|fen $KIWIPETE|5|193690690"
)

now() { date +%s%N; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Seconds that vardek takes for one case (the whole run: start, table, count).
time_vardek() {
  local args=$1 expected=$2 t0 t1
  t0=$(now)
  if [[ $args == *-fen ]]; then
    "$VARDEK" $args "$KIWIPETE" >"$WORK/v.out"
  else
    "$VARDEK" $args >"$WORK/v.out"
  fi
  t1=$(now)
  grep -q " $expected\$" "$WORK/v.out" || { echo "vardek: wrong count" >&2; cat "$WORK/v.out" >&2; exit 1; }
  echo $(( (t1 - t0) / 1000 ))
}

# Microseconds from sending "perft N" to Ethereal until its count arrives
# (the engine is started and ready before the clock starts).
time_ethereal() {
  local position=$1 depth=$2 expected=$3 line t0 t1
  coproc ETH { "$ETHEREAL"; }
  echo "uci" >&"${ETH[1]}"
  while read -r line <&"${ETH[0]}"; do [[ $line == uciok ]] && break; done
  echo "position $position" >&"${ETH[1]}"
  echo "isready" >&"${ETH[1]}"
  while read -r line <&"${ETH[0]}"; do [[ $line == readyok ]] && break; done
  t0=$(now)
  echo "perft $depth" >&"${ETH[1]}"
  read -r line <&"${ETH[0]}"
  t1=$(now)
  echo "quit" >&"${ETH[1]}"
  wait "$ETH_PID" 2>/dev/null || true
  [[ $line == "$expected" ]] || { echo "ethereal: wrong count '$line'" >&2; exit 1; }
  echo $(( (t1 - t0) / 1000 ))
}

declare -A bestV bestE
for ((r = 1; r <= ROUNDS; r++)); do
  for c in "${CASES[@]}"; do
    IFS='|' read -r name vargs epos depth expected <<<"$c"
    v=$(time_vardek "$vargs" "$expected")
    e=$(time_ethereal "$epos" "$depth" "$expected")
    [[ -z ${bestV[$name]:-} || $v -lt ${bestV[$name]} ]] && bestV[$name]=$v
    [[ -z ${bestE[$name]:-} || $e -lt ${bestE[$name]} ]] && bestE[$name]=$e
    printf 'round %d %-9s vardek %8.3f s  ethereal %8.3f s\n' "$r" "$name" \
      "$(echo "$v / 1000000" | bc -l)" "$(echo "$e / 1000000" | bc -l)"
  done
done

totalV=0; totalE=0
for c in "${CASES[@]}"; do
  IFS='|' read -r name _ <<<"$c"
  printf '%-9s best: vardek %8.3f s  ethereal %8.3f s  ratio %.3f\n' "$name" \
    "$(echo "${bestV[$name]} / 1000000" | bc -l)" "$(echo "${bestE[$name]} / 1000000" | bc -l)" \
    "$(echo "${bestV[$name]} / ${bestE[$name]}" | bc -l)"
  totalV=$((totalV + bestV[$name])); totalE=$((totalE + bestE[$name]))
done
printf 'ratio vardek/ethereal = %.3f (goal <= 0.5)\n' "$(echo "$totalV / $totalE" | bc -l)"

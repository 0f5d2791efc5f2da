#!/usr/bin/env bash
# Move-tree count speed of vardek-popcount against Ethereal (Debian package
# ethereal-chess) on the same machine in the same run, interleaved so that
# machine noise hits both alike. For each side and position the best of the
# rounds is kept, in processor time (user + system, robust on a loaded
# machine) and in wall-clock time; the ratios vardek / ethereal are printed.
#   bench/perft_vs_ethereal.sh [build-dir] [rounds]
# (a run that fails exits non-zero; the count itself is checked below.)
# vardek is timed as a whole run of "-perft N" (start-up, table, every depth
# from 1 to N); Ethereal from sending "perft N" until its count arrives.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROUNDS=${2:-3}
VARDEK="$PWD/$BUILD/vardek-popcount"
ETHEREAL=${ETHEREAL:-/usr/games/ethereal-chess}
[ -x "$VARDEK" ] || { echo "missing $VARDEK (build target vardek-popcount)" >&2; exit 1; }
[ -x "$ETHEREAL" ] || { echo "missing $ETHEREAL (apt-get install ethereal-chess)" >&2; exit 1; }
TICKS=$(getconf CLK_TCK)

SECOND=$(sed -n 2p tests/data/perft.epd | cut -d';' -f1 | sed 's/ *$//')
# name | depth | FEN ("" = start position) | expected count
CASES=(
  "start|6||119060324"
  "second|5|$SECOND|193690690"
)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

now_us() { echo $(( $(date +%s%N) / 1000 )); }
# Processor time of a running process in microseconds.
cpu_us() { awk -v t="$TICKS" '{ print int(($14 + $15) * 1000000 / t) }' "/proc/$1/stat"; }

# Prints "cpu wall" in microseconds for one vardek run.
time_vardek() {
  local depth=$1 fen=$2 expected=$3 t0 t1 cpu
  local args=(-perft "$depth")
  if [ -n "$fen" ]; then args+=(-fen "$fen"); fi
  t0=$(now_us)
  cpu=$( { TIMEFORMAT='%3U %3S'; time "$VARDEK" "${args[@]}" >"$WORK/v.out" || true; } 2>&1 )
  t1=$(now_us)
  grep -q " $expected\$" "$WORK/v.out" || { echo "vardek: wrong count" >&2; cat "$WORK/v.out" >&2; exit 1; }
  echo "$(echo "$cpu" | awk '{ print int(($1 + $2) * 1000000) }') $((t1 - t0))"
}

# Prints "cpu wall" in microseconds for Ethereal's "perft N" (engine ready first).
time_ethereal() {
  local depth=$1 fen=$2 expected=$3 line t0 t1 c0 c1
  coproc ETH { exec "$ETHEREAL"; }
  local pid=$ETH_PID
  echo "uci" >&"${ETH[1]}"
  while read -r line <&"${ETH[0]}"; do [[ $line == uciok ]] && break; done
  if [ -n "$fen" ]; then echo "position fen $fen" >&"${ETH[1]}"; else echo "position startpos" >&"${ETH[1]}"; fi
  echo "isready" >&"${ETH[1]}"
  while read -r line <&"${ETH[0]}"; do [[ $line == readyok ]] && break; done
  c0=$(cpu_us "$pid"); t0=$(now_us)
  echo "perft $depth" >&"${ETH[1]}"
  read -r line <&"${ETH[0]}"
  t1=$(now_us); c1=$(cpu_us "$pid")
  echo "quit" >&"${ETH[1]}"
  wait "$pid" 2>/dev/null || true
  [[ $line == "$expected" ]] || { echo "ethereal: wrong count '$line'" >&2; exit 1; }
  echo "$((c1 - c0)) $((t1 - t0))"
}

sec() { awk -v u="$1" 'BEGIN { printf "%8.3f", u / 1000000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
min() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

declare -A vc vw ec ew
for ((r = 1; r <= ROUNDS; r++)); do
  for c in "${CASES[@]}"; do
    IFS='|' read -r name depth fen expected <<<"$c"
    read -r vcpu vwall < <(time_vardek "$depth" "$fen" "$expected")
    read -r ecpu ewall < <(time_ethereal "$depth" "$fen" "$expected")
    vc[$name]=$(min "${vc[$name]:-}" "$vcpu"); vw[$name]=$(min "${vw[$name]:-}" "$vwall")
    ec[$name]=$(min "${ec[$name]:-}" "$ecpu"); ew[$name]=$(min "${ew[$name]:-}" "$ewall")
    echo "round $r $name: vardek cpu $(sec "$vcpu") s wall $(sec "$vwall") s | ethereal cpu $(sec "$ecpu") s wall $(sec "$ewall") s"
  done
done

tvc=0; tvw=0; tec=0; tew=0
for c in "${CASES[@]}"; do
  IFS='|' read -r name _ <<<"$c"
  echo "$name best: vardek cpu $(sec "${vc[$name]}") s, ethereal cpu $(sec "${ec[$name]}") s, cpu ratio $(ratio "${vc[$name]}" "${ec[$name]}"), wall ratio $(ratio "${vw[$name]}" "${ew[$name]}")"
  tvc=$((tvc + vc[$name])); tvw=$((tvw + vw[$name])); tec=$((tec + ec[$name])); tew=$((tew + ew[$name]))
done
echo "ratio vardek/ethereal = $(ratio "$tvc" "$tec") processor time, $(ratio "$tvw" "$tew") wall clock (goal <= 0.5)"

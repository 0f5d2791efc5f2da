#!/usr/bin/env bash
# The network's cost against the hand-crafted evaluation, measured in the
# same run: time per evaluation (bench/NetworkBench.cpp, per SIMD path), then
# the engine's nodes per second with "Use NNUE" off and on over the same
# positions and time, alternating so that machine load hits both alike.
# Run it on an idle machine; it takes about 2 x rounds x positions x seconds.
#   bash bench/nnue-speed.sh <net.vnn> [build-dir] [rounds=3] [seconds-per-search=5]
set -euo pipefail
cd "$(dirname "$0")/.."
NET=$(realpath "${1:?network file}")
BUILD=${2:-build}
ROUNDS=${3:-3}
SECONDS_PER_SEARCH=${4:-5}
cmake --build "$BUILD" --target vardek networkbench -j2 >/dev/null

echo "== time per evaluation"
for simd in scalar sse2 avx2; do
  "$BUILD/networkbench" "$NET" tests/data 2 "$simd" || echo "($simd not available)"
done

echo "== nodes per second, one thread, ${SECONDS_PER_SEARCH} s a position"
POSITIONS=(
  "startpos"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
  "fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7"
  "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
)
# The nps of the last info line of one search.
nps_of() {
  local use=$1 position=$2
  { echo uci
    echo "setoption name EvalFile value $NET"
    echo "setoption name Use NNUE value $use"
    echo "setoption name Hash value 64"
    echo isready
    echo "position $position"
    echo "go movetime $((SECONDS_PER_SEARCH * 1000))"
    sleep $((SECONDS_PER_SEARCH + 1))
    echo quit
  } | "$BUILD/vardek" | grep -o ' nps [0-9]*' | tail -1 | awk '{print $2}'
}
total_off=0
total_on=0
for ((r = 0; r < ROUNDS; r++)); do
  for position in "${POSITIONS[@]}"; do
    off=$(nps_of false "$position")
    on=$(nps_of true "$position")
    echo "round $((r + 1)) ${position:0:40}...: hand-crafted $off nps, network $on nps"
    total_off=$((total_off + off))
    total_on=$((total_on + on))
  done
done
awk -v a="$total_on" -v b="$total_off" 'BEGIN {printf "mean nps ratio network/hand-crafted %.2f\n", a / b}'

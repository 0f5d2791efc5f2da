#!/usr/bin/env bash
# Evaluations per second of both builds over the same positions, run in
# alternation so that machine load hits both alike. Fails when the two
# builds disagree on any value (their checksums differ).
#   bash bench/eval-bench.sh [build-dir] [rounds] [seconds-per-run]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROUNDS=${2:-3}
SECONDS_PER_RUN=${3:-3}
cmake --build "$BUILD" --target evalbench evalbench-popcount -j2 >/dev/null

declare -a portable popcount
sums=""
for ((i = 0; i < ROUNDS; i++)); do
  for flavour in "" "-popcount"; do
    line=$("$BUILD/evalbench$flavour" tests/data "$SECONDS_PER_RUN")
    echo "evalbench$flavour: $line"
    rate=$(sed -E 's/.*evals\/s ([0-9]+).*/\1/' <<<"$line")
    sums="$sums $(sed -E 's/.*checksum ([0-9a-f]+).*/\1/' <<<"$line")"
    if [ -z "$flavour" ]; then portable+=("$rate"); else popcount+=("$rate"); fi
  done
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
p=$(median "${portable[@]}")
q=$(median "${popcount[@]}")
echo "median evals/s: vardek $p, vardek-popcount $q, ratio popcount/portable $(awk -v a="$q" -v b="$p" 'BEGIN {printf "%.2f", a / b}')"
if [ "$(tr ' ' '\n' <<<"$sums" | sed '/^$/d' | sort -u | wc -l)" != 1 ]; then
  echo "FAILED: the two builds give different values" >&2
  exit 1
fi
echo "checksums agree"

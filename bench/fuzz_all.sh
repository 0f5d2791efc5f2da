#!/usr/bin/env bash
# Runs every fuzz target at once for the given time (seconds, default 600),
# at nice 19, and prints the executions and findings of each.
#   bash bench/fuzz_all.sh [seconds] [target...]
# RUNS=N ends each target after N inputs instead (the time still caps it).
# Targets: fen moveinput pgn bookfile config perftsuite epdsuite uci xboard (default all).
# New inputs go to $FUZZ_WORK/<target>/corpus (default /tmp/vardek-fuzz);
# findings (crash-*, timeout-*, oom-*) to $FUZZ_WORK/<target>/ with the log.
# The committed seeds in fuzz/corpus/<target> are read, never written.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_PER_TARGET=${1:-600}
shift || true
TARGETS=${*:-"fen moveinput pgn bookfile config perftsuite epdsuite uci xboard"}
WORK=${FUZZ_WORK:-/tmp/vardek-fuzz}

[ "${SKIP_BUILD:-0}" = 1 ] || bash fuzz/build.sh || exit 1

pids=()
for t in $TARGETS; do
  dir="$WORK/$t"
  mkdir -p "$dir/corpus" "$dir/run"
  # Each target runs in its own directory: the protocols read vardek.ini from there.
  (cd "$dir/run" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     TMPDIR="$dir/run" exec nice -n 19 "$ROOT/fuzz/build/fuzz-$t" -max_total_time="$SECONDS_PER_TARGET" \
       ${RUNS:+-runs=$RUNS} -timeout=60 -rss_limit_mb=2048 -max_len=4096 -close_fd_mask=1 -print_final_stats=1 \
       -artifact_prefix="$dir/" "$dir/corpus" "$ROOT/fuzz/corpus/$t" >"$dir/log" 2>&1) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

printf '%-12s %14s %9s %8s\n' target executions exec/s findings
total=0
all_findings=0
for t in $TARGETS; do
  dir="$WORK/$t"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | tail -1)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' | tail -1)
  if [ -z "$execs" ]; then
    # A finding ends the run before the final statistics: take the last status line.
    execs=$(grep -o '^#[0-9]*' "$dir/log" | tail -1 | tr -d '#')
  fi
  findings=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  printf '%-12s %14s %9s %8s\n' "$t" "${execs:-0}" "${rate:-?}" "$findings"
  total=$((total + ${execs:-0}))
  all_findings=$((all_findings + findings))
done
printf '%-12s %14s %9s %8s\n' all "$total" "" "$all_findings"
[ "$all_findings" = 0 ]

#!/usr/bin/env bash
# Starts an engine with tuned values set before its protocol begins, so that a
# match can try a margin or a weight without a build of its own:
#   bench/with_values.sh ENGINE NAME VALUE [NAME VALUE ...]
#   node uci-match.js --e1 "bench/with_values.sh build/vardek rfpmargin 90" --e2 build/vardek ...
# The names are those of "setvalue" (README, Usage). The engine keeps the
# wrapper's process, so the match runner stops it as it stops the engine.
set -eu
[ $# -ge 1 ] && [ $(($# % 2)) -eq 1 ] || { echo "usage: $0 ENGINE [NAME VALUE]..." >&2; exit 2; }
engine=$1
shift
lines=""
while [ $# -ge 2 ]; do
  lines+="setvalue $1 $2"$'\n'
  shift 2
done
exec "$engine" < <(printf '%s' "$lines"; exec cat)

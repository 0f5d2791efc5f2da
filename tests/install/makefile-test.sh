#!/usr/bin/env bash
# The build convention of testing frameworks (OpenBench): `make EXE=<name>`
# leaves a Release engine at <name>, and that engine's `bench` signature is
# the CMake build's.
# Usage: makefile-test.sh <source dir> <vardek of the CMake build>
set -euo pipefail
source=$1
reference=$2
fail() { echo "FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/vardek-make-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
make -C "$source" EXE="$scratch/engine" BUILD_DIR="$scratch/build" >"$scratch/make.log" 2>&1 \
  || { tail -20 "$scratch/make.log"; fail "make EXE=... did not build"; }
[ -x "$scratch/engine" ] || fail "make left no program at EXE"

signature() { "$1" bench </dev/null | tail -1 | awk '{print $1, $2}'; }
made=$(signature "$scratch/engine")
expected=$(signature "$reference")
[ "$made" = "$expected" ] || fail "bench of the make build: '$made', of the CMake build: '$expected'"
echo "make EXE=... builds the engine; bench $made"

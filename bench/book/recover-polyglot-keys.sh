#!/usr/bin/env bash
# Rebuilds book/PolyglotRandom.cpp, Polyglot's table of key numbers, from the
# polyglot program and pgn-extract used as black boxes (see
# bench/book/RecoverPolyglotKeys.cpp for the method).
#   bench/book/recover-polyglot-keys.sh [games] [seed]   > book/PolyglotRandom.cpp
# Needs the Debian packages polyglot and pgn-extract; a few seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
GAMES=${1:-600}
SEED=${2:-7}
export PATH="/usr/games:$PATH"
for tool in polyglot pgn-extract; do
  command -v $tool >/dev/null || { echo "$tool not installed" >&2; exit 1; }
done
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vardek_board vardek_eval -j2 >/dev/null
WORK=$(mktemp -d /tmp/vardek-polyglot-keys.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
# The table being rebuilt stands in as zeros: the recovery needs only the features.
printf '#include "book/PolyglotRandom.h"\nconst u64 POLYGLOT_RANDOM[781] = {};\n' > "$WORK/zeros.cpp"
g++ -std=c++20 -O2 -I. bench/book/RecoverPolyglotKeys.cpp book/PolyglotKey.cpp "$WORK/zeros.cpp" \
  build/libvardek_eval.a build/libvardek_board.a build/libvardek_common.a -o "$WORK/recover"
"$WORK/recover" "$GAMES" "$SEED" "$WORK"

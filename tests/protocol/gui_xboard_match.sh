#!/usr/bin/env bash
# Vardek against fairymax under a real xboard, headless: two games at a
# classical control with pondering, two at an incremental one. Passes when
# every game has a result and none ended by an illegal move, a crash or a loss
# on time.
# usage: gui_xboard_match.sh <path to vardek>
# (xboard 4.9 takes "-ponderNextMove true"; "-ponder" is a bare flag there and
# a following "true" would be read as a game file to view.)
set -u
[ $# -ge 1 ] || { echo "usage: $0 <path to vardek>"; exit 2; }
engine=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
export PATH="/usr/games:$PATH"
for tool in xvfb-run xboard fairymax; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 2; }
done
[ -x "$engine" ] || { echo "FAIL: no engine at $engine"; exit 2; }

scratch=$(mktemp -d)
status=0
# The games and xboard's logs stay for a look when something failed.
trap '[ $status -eq 0 ] && rm -rf "$scratch" || echo "games and logs kept in $scratch"' EXIT

# match NAME xboard-time-control-arguments...
match() {
  local name=$1; shift
  local dir="$scratch/$name"
  mkdir -p "$dir"
  (
    cd "$dir" || exit 1
    # Debian's fairymax now and then dies of a fault of its own early in a
    # game; a match whose opponent died says nothing about Vardek, so it is
    # played again, four times at most. Vardek's own faults are never forgiven.
    for attempt in 1 2 3 4 5; do
      rm -f games.pgn
      # xboard saves its settings in the home directory: keep it in the scratch one.
      HOME="$dir" timeout 900 xvfb-run -a xboard -fcp "$engine" -scp fairymax -mg 2 "$@" \
        -ponderNextMove true -sgf games.pgn -xexit -noGUI -popupExitMessage false -autoCallFlag true \
        -debug -nameOfDebugFile xboard.debug >xboard.log 2>&1
      grep -q 'second chess program' xboard.log || break
      echo "the opponent died (attempt $attempt): $(grep -a -m1 'second chess program' xboard.log)"
    done
  )
  echo "match $name ($*):"
  grep -a 'final score' "$dir/xboard.log" | sed 's/^/  /'
  if ! bash "$here/xboard_games_check.sh" "$dir/games.pgn" 2; then
    status=1
    echo "---- xboard output"; grep -av -i 'alsa\|aplay' "$dir/xboard.log" | tail -20
    echo "---- last engine traffic"; grep -a 'first' "$dir/xboard.debug" | tail -60
  fi
}

match classical -tc 0:10 -mps 20
match incremental -tc 0:05 -inc 0.1
[ $status -eq 0 ] && echo "PASS: xboard matches against fairymax"
exit $status

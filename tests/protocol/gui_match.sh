#!/usr/bin/env bash
# Plays a match under xboard, headless, and checks the games it saved.
# usage: gui_match.sh ENGINE GAMES [xboard options...]
#   ENGINE   path of the vardek program
#   GAMES    number of games (xboard -mg)
#   options  passed on to xboard after the defaults (time control, -fUCI, -ponder...)
# Every game must have a result and none may end by an illegal move, a crash
# or a loss on time. Exit status 0 when all is well.
set -u
engine=$(readlink -f "$1")
games=$2
shift 2
export PATH="/usr/games:$PATH"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vardek-gui.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# xboard keeps its settings in the home directory; keep them out of the real one.
export HOME="$scratch"

# The engine reads vardek.ini from its working folder, this one: its log
# tells, after a bad ending, whether a line reached it and when it answered.
printf '[Engine]\nLogFile=%s/vardek.log\n' "$scratch" > vardek.ini

limit=$((120 + games * 180))
# Debian's fairymax now and then dies of a fault of its own early in a game
# (a segmentation fault, also with Vardek's earlier builds). A match whose
# opponent died says nothing about Vardek, so it is played again, four times at
# most; a fault of the first program, Vardek, is never forgiven.
for attempt in 1 2 3 4 5; do
    rm -f games.pgn
    timeout "$limit" xvfb-run -a xboard -fcp "$engine" -scp fairymax -mg "$games" \
        -sgf games.pgn -xexit -noGUI -popupExitMessage false -autoCallFlag true \
        -debug -nameOfDebugFile xboard.debug "$@" \
        >xboard.log 2>&1
    status=$?
    grep -q 'second chess program' xboard.log || break
    echo "the opponent died (attempt $attempt): $(grep -m1 'second chess program' xboard.log)"
done

fail=0
if [ ! -s games.pgn ]; then
    echo "FAIL: no games saved (xboard status $status)"
    tail -20 xboard.log
    exit 1
fi
played=$(grep -c '^\[Event ' games.pgn)
echo "games saved: $played of $games (xboard status $status)"
[ "$played" -eq "$games" ] || { echo "FAIL: expected $games games"; fail=1; }

# One line per game: its Result tag and the comment that ends its moves
# (a comment may be wrapped over two lines, so each game is joined first).
awk '
  function flush() { if (n) { t = body; c = ""
      while (match(t, /\{[^}]*\}/)) { c = substr(t, RSTART, RLENGTH); t = substr(t, RSTART + RLENGTH) }
      print res " | " white " | " c } }
  /^\[Event / { flush(); n++; res = ""; white = ""; body = ""; next }
  /^\[White / { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white); next }
  /^\[Result / { res = $2; gsub(/[]"]/, "", res); next }
  /^[^[]/ { body = body " " $0 }
  END { flush() }
' games.pgn >results.txt
cat results.txt
if grep -q '^\* ' results.txt || grep -q '^ ' results.txt; then echo "FAIL: a game has no result"; fail=1; fi
# A bad ending counts against Vardek unless Vardek won that game: then it was
# the opponent's (its loss on time, its crash, its illegal move).
bad=$(awk -F' [|] ' '
  tolower($3) ~ /illegal|crash|on time|forfeit|exit|disconnect|unexpected|stalled|timeout/ {
    v = ($2 ~ /Vardek/)
    if (($1 == "1-0" && v) || ($1 == "0-1" && !v)) print "  (the opponent'"'"'s bad ending, not counted: " $0 ")"
    else print "FAIL: " $0 }' results.txt)
[ -z "$bad" ] || printf '%s\n' "$bad"
if grep -q '^FAIL' <<<"$bad"; then
    echo "FAIL: a game ended by an illegal move, a crash or a loss on time of Vardek's"
    fail=1
fi
# Score of the engine under test (vardek), whichever colour it had.
awk -F' [|] ' '
  { v = ($2 ~ /Vardek/) }
  $1 == "1-0" { if (v) w++; else l++ }
  $1 == "0-1" { if (v) l++; else w++ }
  $1 == "1/2-1/2" { d++ }
  END { printf "vardek: +%d =%d -%d\n", w, d, l }
' results.txt
if [ "$fail" -ne 0 ]; then
    # What the engine heard and said last, with xboard's millisecond clock:
    # a stall shows as a gap, a lost line as a command never answered.
    echo "---- xboard.debug: the last lines to and from the first program"
    grep -a -E "^[0-9]+ [<>]first" xboard.debug | grep -a -v "<first : [0-9]" | tail -30
    echo "---- vardek.log: the engine's side of it"
    grep -a -v " send info " vardek.log 2>/dev/null | tail -20
    echo "---- games.pgn (the last game's moves)"
    tail -15 games.pgn
    echo "---- xboard.log (tail)"
    grep -v -e "^ALSA" -e "^aplay" xboard.log | tail -10
fi
exit "$fail"

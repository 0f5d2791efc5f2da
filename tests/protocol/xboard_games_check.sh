#!/usr/bin/env bash
# Checks a PGN file written by xboard: the expected number of games, each with
# a decisive or drawn result, none ended by an illegal move, a crash or a loss
# on time. Prints one line per game.
# usage: xboard_games_check.sh games.pgn expected-games
set -u
pgn=$1
expected=$2
[ -s "$pgn" ] || { echo "FAIL: no games written to $pgn"; exit 1; }

# One game per line: results and the last comment of the move text, which is
# where xboard says how the game ended.
games=$(awk '
  /^\[Event / { if (n) print out; n++; out=""; result=""; next }
  /^\[Result / { match($0, /"[^"]*"/); result=substr($0, RSTART+1, RLENGTH-2); next }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[[:space:]]*$/ {
      last=""; t=text
      while (match(t, /\{[^}]*\}/)) { last=substr(t, RSTART, RLENGTH); t=substr(t, RSTART+RLENGTH) }
      out=result " " last; text=""
  }
  END { if (n) print out }' "$pgn")

count=$(printf '%s\n' "$games" | grep -c .)
status=0
printf '%s\n' "$games" | sed 's/^/  game: /'
if [ "$count" -ne "$expected" ]; then
  echo "FAIL: $count games in $pgn, expected $expected"
  status=1
fi
while IFS= read -r g; do
  [ -n "$g" ] || continue
  result=${g%% *}
  case "$result" in
    1-0|0-1|1/2-1/2) ;;
    *) echo "FAIL: game without a result: $g"; status=1 ;;
  esac
  if printf '%s' "$g" | grep -Eiq 'on time|time forfeit|flag|illegal|crash|exit|unexpected|disconnect|abort|stall|not responding|false'; then
    echo "FAIL: game ended badly: $g"
    status=1
  fi
done <<< "$games"
exit $status

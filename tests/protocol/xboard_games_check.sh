#!/usr/bin/env bash
# Checks a PGN file written by xboard: the expected number of games, each with
# a decisive or drawn result, none ended by an illegal move, a crash or a loss
# on time of the engine under test. The opponent's own bad endings (its loss
# on time, its crash, its illegal move) are the games the engine under test
# won: they are reported and forgiven. Prints one line per game.
# usage: xboard_games_check.sh games.pgn expected-games [name of the engine under test, default Vardek]
set -u
pgn=$1
expected=$2
tested=${3:-Vardek}
[ -s "$pgn" ] || { echo "FAIL: no games written to $pgn"; exit 1; }

# One game per line: results and the last comment of the move text, which is
# where xboard says how the game ended.
# Each line: the result, the side of the engine under test (w, b, or - when
# it played neither or both), and that comment.
games=$(awk -v tested="$tested" '
  function tag(line) { match(line, /"[^"]*"/); return substr(line, RSTART+1, RLENGTH-2) }
  /^\[Event / { if (n) print out; n++; out=""; result=""; white=0; black=0; next }
  /^\[White / { white = index(tag($0), tested) > 0; next }
  /^\[Black / { black = index(tag($0), tested) > 0; next }
  /^\[Result / { result=tag($0); next }
  /^\[/ { next }
  { text = text " " $0 }
  /(1-0|0-1|1\/2-1\/2|\*)[[:space:]]*$/ {
      last=""; t=text
      while (match(t, /\{[^}]*\}/)) { last=substr(t, RSTART, RLENGTH); t=substr(t, RSTART+RLENGTH) }
      side = (white && !black) ? "w" : (black && !white) ? "b" : "-"
      out=result " " side " " last; text=""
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
  rest=${g#* }
  side=${rest%% *}
  case "$result" in
    1-0|0-1|1/2-1/2) ;;
    *) echo "FAIL: game without a result: $g"; status=1 ;;
  esac
  if printf '%s' "$g" | grep -Eiq 'on time|time forfeit|flag|illegal|crash|exit|unexpected|disconnect|abort|stall|not responding|false'; then
    # xboard gives the game to the side that did nothing wrong: a bad ending
    # that the engine under test won was the opponent's.
    if [ "$result/$side" = "1-0/w" ] || [ "$result/$side" = "0-1/b" ]; then
      echo "  (the opponent's bad ending, not counted: $g)"
    else
      echo "FAIL: game ended badly: $g"
      status=1
    fi
  fi
done <<< "$games"
exit $status

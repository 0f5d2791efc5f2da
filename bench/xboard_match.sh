#!/usr/bin/env bash
# Longer xboard matches of Vardek against Debian engines (fairymax, phalanx),
# with and without pondering, played headless under a real xboard. Prints each
# match's score from Vardek's side and every game that ended badly (illegal
# move, crash, loss on time, no result).
# usage: bench/xboard_match.sh <path to vardek> [games per match, default 14] [xboard time control args...]
#   e.g. bench/xboard_match.sh build/vardek 14 -tc 0:05 -inc 0.1
# Four matches are played, so the default is 56 games. Both engines think at
# once when pondering: run it on an otherwise idle machine.
set -u
[ $# -ge 1 ] || { echo "usage: $0 <path to vardek> [games] [time control...]"; exit 2; }
engine=$(readlink -f "$1")
games=${2:-14}
shift $(( $# >= 2 ? 2 : 1 ))
control=("$@")
[ ${#control[@]} -gt 0 ] || control=(-tc 0:05 -inc 0.1)
export PATH="/usr/games:$PATH"
for tool in xvfb-run xboard fairymax phalanx; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install xboard xvfb fairymax phalanx)"; exit 2; }
done
out=${BENCH_OUT:-$(mktemp -d)}
mkdir -p "$out"
echo "games and xboard logs in $out; control: ${control[*]}"

total_bad=0
summary=""
for opponent in fairymax phalanx; do
  for ponder in true false; do
    name="$opponent-ponder-$ponder"
    dir="$out/$name"
    mkdir -p "$dir"
    start=$(date +%s)
    (
      cd "$dir" || exit 1
      HOME="$dir" timeout $((games * 300)) xvfb-run -a xboard -fcp "$engine" -scp "$opponent" -mg "$games" \
        "${control[@]}" -ponderNextMove "$ponder" -sgf games.pgn -xexit -noGUI -popupExitMessage false \
        -autoCallFlag true -debug -nameOfDebugFile xboard.debug >xboard.log 2>&1
    )
    secs=$(( $(date +%s) - start ))
    # Score from Vardek's side, whichever colour it had.
    read -r w d l n <<<"$(awk '
      /^\[White / { white = ($0 ~ /Vardek/) }
      /^\[Result / { n++
        if ($0 ~ /"1-0"/) { if (white) w++; else l++ }
        else if ($0 ~ /"0-1"/) { if (white) l++; else w++ }
        else if ($0 ~ /1\/2-1\/2/) d++ }
      END { printf "%d %d %d %d\n", w, d, l, n }' "$dir/games.pgn" 2>/dev/null || echo "0 0 0 0")"
    bad=$(bash "$(dirname "$0")/../tests/protocol/xboard_games_check.sh" "$dir/games.pgn" "$games" | grep -c '^FAIL')
    total_bad=$((total_bad + bad))
    line=$(printf '%-22s games %3d/%d  Vardek +%d =%d -%d  bad endings %d  (%ds)' "$name" "$n" "$games" "$w" "$d" "$l" "$bad" "$secs")
    echo "$line"
    summary="$summary$line"$'\n'
    bash "$(dirname "$0")/../tests/protocol/xboard_games_check.sh" "$dir/games.pgn" "$games" | grep '^FAIL' | sed 's/^/    /'
  done
done
echo "---- summary"
printf '%s' "$summary"
echo "bad endings in all matches: $total_bad"
[ "$total_bad" -eq 0 ]

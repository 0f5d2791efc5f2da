#!/usr/bin/env bash
# Long play under a real xboard (headless), Vardek native and behind polyglot
# (as a UCI engine), against fairymax and phalanx at a fast and a very fast
# control. Counts per match and in all: games, crashes, illegal moves, losses
# on time and unfinished games of Vardek.
#   bash bench/soak.sh [games] [path to vardek]
# games (default 200) are spread evenly over the 8 matches (2 modes x 2
# opponents x 2 controls). Games, logs and a summary stay in $SOAK_DIR
# (default /tmp/vardek-soak). Matches run one after the other: run it on an
# otherwise idle machine, or keep other work at nice 19.
set -u
cd "$(dirname "$0")/.."
GAMES=${1:-200}
ENGINE=$(readlink -f "${2:-build/vardek}")
OUT=${SOAK_DIR:-/tmp/vardek-soak}
export PATH="/usr/games:$PATH"
for tool in xvfb-run xboard polyglot fairymax phalanx; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 2; }
done
[ -x "$ENGINE" ] || { echo "FAIL: no engine at $ENGINE"; exit 2; }
mkdir -p "$OUT"
PER_MATCH=$(( (GAMES + 7) / 8 ))
CONTROLS=("fast:-tc 0:05 -inc 0.1" "veryfast:-tc 0:01 -inc 0.05")
totals=(0 0 0 0 0)

# Counts of one PGN file written by xboard, Vardek being the player whose name
# holds "vardek": games crashes illegal timeloss unfinished.
count_games() {
  awk -v expected="$2" '
    function flush() {
      if (!n) return
      low = tolower(last)
      mine = (vardekWhite && result == "0-1") || (!vardekWhite && result == "1-0")
      if (result != "1-0" && result != "0-1" && result != "1/2-1/2") unfinished++
      else if (low ~ /illegal/ && mine) illegal++
      else if (low ~ /(on time|forfeit|flag)/ && mine) timeloss++
      else if (low ~ /(crash|exit|unexpected|disconnect|stall|not responding|abort|error)/ && mine) crashes++
    }
    /^\[Event / { flush(); n++; result = ""; last = ""; text = ""; vardekWhite = 0; next }
    /^\[White / { vardekWhite = tolower($0) ~ /vardek/; next }
    /^\[Result / { match($0, /"[^"]*"/); result = substr($0, RSTART + 1, RLENGTH - 2); next }
    /^\[/ { next }
    { text = text " " $0; t = text
      while (match(t, /\{[^}]*\}/)) { last = substr(t, RSTART, RLENGTH); t = substr(t, RSTART + RLENGTH) } }
    END { flush(); if (n < expected) unfinished += expected - n
          printf "%d %d %d %d %d\n", n, crashes, illegal, timeloss, unfinished }' "$1"
}

polyglot_ini="$OUT/vardek-polyglot.ini"
cat >"$polyglot_ini" <<INI
[PolyGlot]
EngineDir = $OUT
EngineCommand = $ENGINE
Book = false
Log = false
[Engine]
Hash = 16
INI

printf '%-34s %6s %8s %8s %9s %11s\n' match games crashes illegal timeloss unfinished | tee "$OUT/summary"
for mode in native polyglot; do
  if [ "$mode" = native ]; then fcp="$ENGINE"; fcpArgs=(); else fcp="polyglot $polyglot_ini"; fcpArgs=(); fi
  for opponent in fairymax phalanx; do
    for control in "${CONTROLS[@]}"; do
      cname=${control%%:*}
      name="$mode-$opponent-$cname"
      dir="$OUT/$name"
      rm -rf "$dir"; mkdir -p "$dir"
      # shellcheck disable=SC2086
      (cd "$dir" && HOME="$dir" timeout $((PER_MATCH * 120 + 120)) xvfb-run -a xboard \
         -fcp "$fcp" -fd "$dir" -scp "$opponent" -sd "$dir" -mg "$PER_MATCH" ${control#*:} \
         -sgf games.pgn -xexit -noGUI -popupExitMessage false -autoCallFlag true \
         -debug -nameOfDebugFile xboard.debug >xboard.log 2>&1)
      touch "$dir/games.pgn"
      read -r n crashes illegal timeloss unfinished < <(count_games "$dir/games.pgn" "$PER_MATCH")
      # Vardek (or polyglot in front of it) dying between games leaves no
      # game to blame, only xboard's complaint about the first program.
      if [ "$crashes" = 0 ] && grep -qiE 'first chess program|first engine' "$dir/xboard.log"; then crashes=1; fi
      printf '%-34s %6s %8s %8s %9s %11s\n' "$name" "$n" "$crashes" "$illegal" "$timeloss" "$unfinished" \
        | tee -a "$OUT/summary"
      vals=("$n" "$crashes" "$illegal" "$timeloss" "$unfinished")
      for i in 0 1 2 3 4; do totals[$i]=$((totals[$i] + vals[$i])); done
    done
  done
done
printf '%-34s %6s %8s %8s %9s %11s\n' all "${totals[@]}" | tee -a "$OUT/summary"
[ "${totals[1]}${totals[2]}${totals[3]}${totals[4]}" = 0000 ]

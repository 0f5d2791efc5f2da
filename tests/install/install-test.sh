#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs what was installed: the
# usage text, a UCI handshake, and the installed book from a directory that
# has none, the way a GUI starts the engine.
# Usage: install-test.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "FAILED: $*" >&2; exit 1; }

scratch=$(mktemp -d /tmp/vardek-install-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --build "$build" --target book >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null

bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
for f in "$bindir/vardek" "$bindir/vardek-popcount" share/man/man6/vardek.6 share/man/man6/vardek-popcount.6 \
         share/vardek/vardekopenbook.bin; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
vardek=$prefix/$bindir/vardek

help=$("$vardek" -help </dev/null) || true
[ "$(head -1 <<<"$help")" = "Vardek 1.6.1 (64 bits) by Jaltemir" ] || fail "-help banner: $help"
grep -qx 'Vardek -buildbook <file.pgn> <file.bin> <depth> <count>' <<<"$help" || fail "-help usage: $help"

work=$scratch/gui-dir
mkdir "$work"
out=$(cd "$work" && printf 'uci\nisready\nquit\n' | timeout 60 "$vardek") || true
for line in "id name Vardek 1.6.1 64 bits" uciok readyok; do
  grep -qx "$line" <<<"$out" || fail "UCI handshake lacks '$line': $out"
done

# Plays 1.e4 in the GUI's directory and prints the engine's lines up to its bestmove.
answer_e4() {
  local program=$1 dir=$2 line
  coproc ENGINE { cd "$dir" && exec "$program"; }
  printf 'uci\nucinewgame\nposition startpos moves e2e4\ngo depth 8\n' >&"${ENGINE[1]}"
  while IFS= read -r -t 60 line <&"${ENGINE[0]}"; do
    echo "$line"
    [[ $line == bestmove* ]] && break
  done
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" || true
}

# Without the book the engine searches: the check below tells the two apart.
searched=$(answer_e4 "$vardek" "$work")
grep -q '^info depth' <<<"$searched" || fail "no search without the book: $searched"

printf '[Engine]\nBook=1\nBookFile=vardekopenbook.bin\n' >"$work/vardek.ini"
[ ! -e "$work/vardekopenbook.bin" ] || fail "the GUI directory must not hold a book"
for round in 1 2 3; do
  booked=$(answer_e4 "$vardek" "$work")
  ! grep -q '^info depth' <<<"$booked" || fail "searched instead of playing from the installed book: $booked"
  grep -qE '^bestmove [a-h][78][a-h][5-6]$' <<<"$booked" || fail "no black book reply to 1.e4: $booked"
done
echo "installed into $prefix/$bindir and share; -help, UCI handshake and the installed book work"

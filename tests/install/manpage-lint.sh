#!/usr/bin/env bash
# Lints the manual page, and checks that it names every command-line tool and
# every vardek.ini key that the sources know.
# Usage: manpage-lint.sh <source dir>
set -euo pipefail
src=$1
page=$src/doc/vardek.6
fail() { echo "FAILED: $*" >&2; exit 1; }

out=$(groff -ww -z -man "$page" 2>&1) || fail "groff: $out"
[ -z "$out" ] || fail "groff warnings: $out"
if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning "$page" || fail "mandoc lint"
fi
if command -v man >/dev/null; then
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man: $out"
  [ -z "$out" ] || fail "man warnings: $out"
fi

# The rendered text, so that roff escapes do not hide a name.
text=$(groff -man -T utf8 -P -c "$page" 2>/dev/null | sed 's/.\x08//g; s/\xe2\x80\x90/-/g')
tools=$(grep -o '^    {"-[a-z]*"' "$src/protocol/main.cpp" | grep -o -- '-[a-z]*')
[ -n "$tools" ] || fail "no tools found in protocol/main.cpp"
keys=$(grep -rhoE '"Engine", "[A-Za-z]+"' "$src"/protocol "$src"/tools "$src"/book "$src"/engine "$src"/search |
       grep -oE '"[A-Za-z]+"$' | tr -d '"' | sort -u)
[ -n "$keys" ] || fail "no vardek.ini keys found in the sources"
for word in $tools $keys; do
  grep -qE -- "(^|[^-A-Za-z])$word([^A-Za-z]|\$)" <<<"$text" || fail "the manual page does not mention $word"
done
echo "manual page: clean; names $(echo $tools | wc -w) tools and the keys" $keys

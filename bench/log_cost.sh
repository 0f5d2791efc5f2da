#!/usr/bin/env bash
# Cost of the debug log: nodes per second of the same fixed-depth searches
# with and without LogFile in vardek.ini, the two alternating in one run so
# that both see the same machine load. Prints both rates and their ratio.
# Usage: bench/log_cost.sh [depth] [rounds] [epd file]
# Needs a Release build of vardek in build/ (or BUILD=...).
set -euo pipefail
cd "$(dirname "$0")/.."
DEPTH=${1:-11}
ROUNDS=${2:-3}
EPD=${3:-bench/middlegames.epd}
PROGRAM=$(realpath "${BUILD:-build}/vardek")
[ -x "$PROGRAM" ] || { echo "no $PROGRAM: build it first" >&2; exit 1; }
work=$(mktemp -d /tmp/vardek-logcost-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/with" "$work/without"
printf '[Engine]\nLogFile=%s\n' "$work/with/vardek.log" >"$work/with/vardek.ini"

python3 - "$PROGRAM" "$EPD" "$DEPTH" "$ROUNDS" "$work" <<'PY'
import os, subprocess, sys
program, epd, depth, rounds, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
fens = [" ".join(l.split()[:4]) + " 0 1" for l in open(epd) if l.strip()]
modes = ("without", "with")

# Both engines run side by side and take turns on every position, so that a
# change of machine load hits both alike.
engines = {}
for mode in modes:
    p = subprocess.Popen([program], cwd=os.path.join(work, mode), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True, bufsize=1)
    engines[mode] = p
    p.stdin.write("uci\nsetoption name Hash value 64\n"); p.stdin.flush()

def search(p, fen):
    """Searches to the depth; returns (nodes, seconds) as the engine reports them."""
    p.stdin.write("ucinewgame\nposition fen %s\ngo depth %d\n" % (fen, depth)); p.stdin.flush()
    last = None
    for line in p.stdout:
        if line.startswith("info depth"): last = line.split()
        if line.startswith("bestmove"): break
    return int(last[last.index("nodes") + 1]), int(last[last.index("time") + 1]) / 1000.0

totals = {m: [0, 0.0] for m in modes}
for r in range(rounds):
    for i, fen in enumerate(fens):
        # Who goes first alternates too.
        for mode in (modes if (r + i) % 2 == 0 else modes[::-1]):
            n, s = search(engines[mode], fen)
            totals[mode][0] += n; totals[mode][1] += s
    print("round %d: without %.0f nodes/s, with %.0f nodes/s" % (r + 1, totals["without"][0] / totals["without"][1],
          totals["with"][0] / totals["with"][1]), flush=True)
cpu = {}
for mode, p in engines.items():
    p.stdin.write("quit\n"); p.stdin.flush()
    _, _, usage = os.wait4(p.pid, 0)
    cpu[mode] = usage.ru_utime + usage.ru_stime
nps = {m: t[0] / t[1] for m, t in totals.items()}
if totals["with"][0] != totals["without"][0]: print("node counts differ: the log changed the search")
print("nodes %d each; without log %.0f nodes/s, with log %.0f nodes/s; ratio with/without %.3f"
      % (totals["with"][0], nps["without"], nps["with"], nps["with"] / nps["without"]))
print("processor time: without %.2f s, with %.2f s; ratio without/with %.3f"
      % (cpu["without"], cpu["with"], cpu["without"] / cpu["with"]))
print("log size %d bytes" % os.path.getsize(os.path.join(work, "with", "vardek.log")))
PY

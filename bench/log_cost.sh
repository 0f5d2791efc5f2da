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

def run(cwd):
    """Searches every position to the depth; returns (nodes, seconds) as the engine reports them."""
    p = subprocess.Popen([program], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    def send(s): p.stdin.write(s + "\n"); p.stdin.flush()
    send("uci"); send("setoption name Hash value 64")
    nodes = ms = 0
    for fen in fens:
        send("ucinewgame"); send("position fen " + fen); send("go depth %d" % depth)
        last = None
        for line in p.stdout:
            if line.startswith("info depth"): last = line.split()
            if line.startswith("bestmove"): break
        nodes += int(last[last.index("nodes") + 1]); ms += int(last[last.index("time") + 1])
    send("quit"); p.wait()
    return nodes, ms / 1000.0

totals = {"without": [0, 0.0], "with": [0, 0.0]}
for r in range(rounds):
    for mode in ("without", "with"):
        n, s = run(os.path.join(work, mode))
        totals[mode][0] += n; totals[mode][1] += s
        print("round %d %-7s log: %d nodes, %.2f s, %.0f nodes/s" % (r + 1, mode, n, s, n / s), flush=True)
nps = {m: t[0] / t[1] for m, t in totals.items()}
if totals["with"][0] != totals["without"][0]: print("node counts differ: the log changed the search")
print("without log %.0f nodes/s, with log %.0f nodes/s, ratio with/without %.3f" % (nps["without"], nps["with"], nps["with"] / nps["without"]))
print("log size %d bytes" % os.path.getsize(os.path.join(work, "with", "vardek.log")))
PY

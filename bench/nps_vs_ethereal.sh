#!/usr/bin/env bash
# Nodes per second of Vardek (popcount build) against Ethereal on the same
# middlegame positions, the same time per position, in one run.
# Usage: bench/nps_vs_ethereal.sh [milliseconds per position] [epd file]
# Needs a Release build in build/ (cmake --build build --target vardek_protocol_popcount)
# and the Debian package ethereal-chess.
set -euo pipefail
cd "$(dirname "$0")/.."
MS=${1:-2000}
EPD=${2:-bench/middlegames.epd}
BUILD=${BUILD:-build}
ETHEREAL=${ETHEREAL:-/usr/games/ethereal-chess}
[ -x "$ETHEREAL" ] || { echo "ethereal-chess not found (apt-get install ethereal-chess)" >&2; exit 1; }

cmake --build "$BUILD" --target vardek_protocol_popcount -j2 >/dev/null
g++ -std=c++20 -O3 -mpopcnt -DVARDEK_POPCOUNT=1 -I. bench/SearchBench.cpp "$BUILD/libvardek_protocol_popcount.a" "$BUILD/libvardek_book_popcount.a" "$BUILD/libvardek_tools_popcount.a" "$BUILD/libvardek_engine_popcount.a" "$BUILD/libvardek_search_popcount.a" "$BUILD/libvardek_eval_popcount.a" "$BUILD/libvardek_board_popcount.a" "$BUILD/libvardek_common_popcount.a" \
    -o "$BUILD/search_bench"

echo "== Vardek (popcount build), ${MS} ms per position"
VARDEK_OUT=$("$BUILD/search_bench" "$EPD" "$MS" 64)
echo "$VARDEK_OUT"
VARDEK_NPS=$(echo "$VARDEK_OUT" | awk '/^vardek total/ {print $NF}')

echo "== Ethereal, go movetime ${MS}"
ETHEREAL_NPS=$(python3 - "$ETHEREAL" "$EPD" "$MS" <<'PY'
import subprocess, sys
engine, epd, ms = sys.argv[1], sys.argv[2], int(sys.argv[3])
p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
def send(s): p.stdin.write(s + "\n"); p.stdin.flush()
def wait_for(token):
    lines = []
    while True:
        l = p.stdout.readline()
        if not l: raise SystemExit("engine ended")
        lines.append(l.strip())
        if l.startswith(token): return lines
send("uci"); wait_for("uciok")
send("setoption name Hash value 64"); send("isready"); wait_for("readyok")
total_nodes = total_ms = 0
for fen in open(epd):
    fen = fen.strip()
    if not fen or fen.startswith("#"): continue
    send("ucinewgame"); send("position fen " + fen); send("isready"); wait_for("readyok")
    send("go movetime %d" % ms)
    nodes = t = depth = 0
    for l in wait_for("bestmove"):
        w = l.split()
        if w[:1] == ["info"] and "nodes" in w and "time" in w:
            nodes = int(w[w.index("nodes") + 1]); t = int(w[w.index("time") + 1])
            if "depth" in w: depth = int(w[w.index("depth") + 1])
    total_nodes += nodes; total_ms += t
    print("ethereal depth %2d nodes %10d time %8d ms nps %9.0f" % (depth, nodes, t, nodes * 1000.0 / max(t, 1)), file=sys.stderr)
send("quit"); p.wait()
print("%.0f" % (total_nodes * 1000.0 / max(total_ms, 1)))
PY
)
echo "ethereal total nps $ETHEREAL_NPS"
python3 -c "print('ratio vardek/ethereal nps: %.2f (goal >= 2.0)' % ($VARDEK_NPS / $ETHEREAL_NPS))"

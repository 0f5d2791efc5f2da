#!/usr/bin/env python3
"""Calibrates the strength limit by games: Vardek at a ladder of UCI_Elo values
against fixed opponents, and each rung against the next, all through
/work/shared/tools/uci-match.js. Prints a table of levels x opponents (W/D/L
and Elo with its 95% margin), then the measured gap between neighbouring
rungs, which should match the UCI_Elo gap (200 +- 75 over 200 games).

  bench/strength_calibrate.py [--engine build/vardek] [--elos 1000,1200,...]
      [--opponents fairymax,phalanx,glaurung,gnuchess,sjeng] [--games 200] [--tc 5+0.05]
      [--concurrency 1] [--skill]   (--skill: --elos are Skill Levels instead)

fairymax, phalanx and sjeng speak xboard only: bench/xboard_as_uci.py gives them a
UCI face (polyglot adapts UCI engines to xboard, not the other way round), so
the openings are move lines (testdata/openings.pgn), never FENs. A quick check
that everything runs: --games 2 --elos 1000 --opponents fairymax.
Long: 7 rungs x 3 opponents + 6 neighbour pairs at 200 games of 5+0.05 is
about 5400 games; run it on a quiet machine.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = "/work/shared/tools/uci-match.js"
OPENINGS = "/work/shared/testdata/openings.pgn"
ADAPTER = os.path.join(HERE, "xboard_as_uci.py")
OPPONENTS = {
    "fairymax": "python3 %s /usr/games/fairymax" % ADAPTER,
    "phalanx": "python3 %s /usr/games/phalanx" % ADAPTER,
    "glaurung": "/usr/games/glaurung",
    # gnuchessu dies after some 30 games in one process; its xboard mode makes no move in a pipe.
    "gnuchess": "python3 %s /usr/games/gnuchessu" % os.path.join(HERE, "uci_fresh_per_game.py"),
    "sjeng": "python3 %s /usr/games/sjeng" % ADAPTER,
}
# Options of an opponent: glaurung would take both processors otherwise.
OPPONENT_OPTIONS = {"glaurung": ["Threads=1"]}
RESULT = re.compile(r"games (\d+) W (\d+) D (\d+) L (\d+) score ([\d.]+)(?: elo (\S+) \(95%: (\S+) \.\. (\S+)\))?")


def match(args, e1, o1, n1, e2, o2, n2):
    cmd = ["node", MATCH, "--e1", e1, "--n1", n1, "--e2", e2, "--n2", n2, "--tc", args.tc, "--games",
           str(args.games), "--concurrency", str(args.concurrency), "--openings", args.openings, "--seed", "1"]
    for o in o1:
        cmd += ["--o1", o]
    for o in o2:
        cmd += ["--o2", o]
    print("#", " ".join(cmd), file=sys.stderr, flush=True)
    text = subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, PATH="/usr/games:" +
                                                                          os.environ.get("PATH", ""))).stdout
    last = [l for l in text.splitlines() if RESULT.search(l)]
    for line in text.splitlines():
        if "abnormal" in line:
            print("#", line, file=sys.stderr)
    if not last:
        return None
    m = RESULT.search(last[-1])
    r = {"n": int(m[1]), "w": int(m[2]), "d": int(m[3]), "l": int(m[4]), "score": float(m[5])}
    if m[6]:
        r["elo"], r["lo"], r["hi"] = float(m[6]), float(m[7]), float(m[8])
    return r


def cell(r):
    if not r:
        return "failed"
    text = "%d/%d/%d %3.0f%%" % (r["w"], r["d"], r["l"], 100 * r["score"])
    if "elo" in r and abs(r["elo"]) != float("inf"):
        text += " %+.0f+-%.0f" % (r["elo"], (r["hi"] - r["lo"]) / 2)
    return text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--engine", default=os.path.join(HERE, "..", "build", "vardek"))
    ap.add_argument("--elos", default="1000,1200,1400,1600,1800,2000,2200,2400")
    ap.add_argument("--opponents", default="fairymax,phalanx,glaurung,gnuchess,sjeng")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--tc", default="5+0.05")
    ap.add_argument("--concurrency", type=int, default=1)
    ap.add_argument("--openings", default=OPENINGS)
    ap.add_argument("--skill", action="store_true")
    ap.add_argument("--no-ladder", action="store_true", help="skip the neighbour matches")
    args = ap.parse_args()
    engine = os.path.abspath(args.engine)
    rungs = [int(e) for e in args.elos.split(",")]
    opponents = [o for o in args.opponents.split(",") if o]

    def options(rung):
        if args.skill:
            return ["Skill Level=%d" % rung]
        return ["UCI_LimitStrength=true", "UCI_Elo=%d" % rung]

    label = "skill" if args.skill else "UCI_Elo"
    table = {}
    for rung in rungs:
        for opp in opponents:
            table[rung, opp] = match(args, engine, options(rung), "vardek-%d" % rung, OPPONENTS.get(opp, opp),
                                     OPPONENT_OPTIONS.get(opp, []), opp)
    ladder = []
    if not args.no_ladder:
        for lo, hi in zip(rungs, rungs[1:]):
            ladder.append((lo, hi, match(args, engine, options(hi), "vardek-%d" % hi, engine, options(lo),
                                         "vardek-%d" % lo)))

    width = 26
    print("%-8s" % label + "".join("%-*s" % (width, o) for o in opponents))
    for rung in rungs:
        print("%-8d" % rung + "".join("%-*s" % (width, cell(table[rung, o])) for o in opponents))
    if ladder:
        print("\nneighbours (higher vs lower): measured Elo against the %s gap" % label)
        for lo, hi, r in ladder:
            print("%5d vs %-5d %s (gap %d)" % (hi, lo, cell(r), hi - lo))


if __name__ == "__main__":
    main()

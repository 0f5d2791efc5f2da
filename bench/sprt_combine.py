#!/usr/bin/env python3
"""Adds up the game pairs of several uci-match.js runs of one test and gives the
sequential test's verdict on the sum.

A long SPRT does not fit one sitting on a two-core machine: run it in chunks
(each with its own --seed so the openings differ, same engines and options,
output kept in a log), then

    python3 bench/sprt_combine.py --sprt=-10,0 chunk1.log chunk2.log ...

The statistic is the runner's: game pairs as the unit (pentanomial counts),
logistic Elo, normal approximation of the generalised SPRT. Checking the
bounds only at chunk ends never stops the test earlier than the runner would.
"""
import argparse
import math
import re
import sys

PAIRS_RE = re.compile(r"pairs (\d+)/(\d+)/(\d+)/(\d+)/(\d+)")
ABNORMAL_RE = re.compile(r"abnormal (\d+)")


def last_counts(path):
    """The pentanomial counts and abnormal endings of a log's last report line."""
    penta, abnormal = None, 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = PAIRS_RE.search(line)
            if m:
                penta = [int(x) for x in m.groups()]
                a = ABNORMAL_RE.search(line)
                abnormal = int(a.group(1)) if a else 0
    return penta, abnormal


def expected(elo):
    return 1 / (1 + 10 ** (-elo / 400))


def elo_of(score):
    return -400 * math.log10(1 / score - 1) if 0 < score < 1 else math.copysign(math.inf, score - 0.5)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sprt", required=True, help="ELO0,ELO1 (write --sprt=-10,0 when ELO0 is negative)")
    ap.add_argument("--alpha", type=float, default=0.05)
    ap.add_argument("--beta", type=float, default=0.05)
    ap.add_argument("logs", nargs="+")
    a = ap.parse_args()
    elo0, elo1 = (float(x) for x in a.sprt.split(","))

    penta, abnormal = [0] * 5, 0
    for path in a.logs:
        counts, ab = last_counts(path)
        if counts is None:
            print(f"{path}: no finished pair", file=sys.stderr)
            continue
        penta = [x + y for x, y in zip(penta, counts)]
        abnormal += ab
    n = sum(penta)
    if n == 0:
        sys.exit("no pairs in the logs")
    # A pair scores 0, 0.25, 0.5, 0.75 or 1 (its two games' points over two).
    values = [k / 4 for k in range(5)]
    mean = sum(c * v for c, v in zip(penta, values)) / n
    var = sum(c * (v - mean) ** 2 for c, v in zip(penta, values)) / n
    se = math.sqrt(var / n)
    lower = math.log(a.beta / (1 - a.alpha))
    upper = math.log((1 - a.beta) / a.alpha)
    line = (f"pairs {n} ({'/'.join(map(str, penta))}) games {2 * n} score {mean:.3f} "
            f"elo {elo_of(mean):.1f} (95%: {elo_of(mean - 1.96 * se):.1f} .. {elo_of(mean + 1.96 * se):.1f})")
    if var > 0:
        s0, s1 = expected(elo0), expected(elo1)
        llr = n * (s1 - s0) * (2 * mean - s0 - s1) / (2 * var)
        verdict = ("H1 accepted" if llr >= upper else "H0 accepted" if llr <= lower else "continue")
        line += f" LLR {llr:.2f} ({lower:.2f}, {upper:.2f}) {verdict}"
    line += f" abnormal {abnormal}"
    print(line)


if __name__ == "__main__":
    main()

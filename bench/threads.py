#!/usr/bin/env python3
"""Threads against one thread, measured in the same run.

usage: python3 bench/threads.py <path to vardek> [depth] [threads] [rounds]

- time to depth: each position searched to a fixed depth with N threads and
  with 1, alternately, `rounds` times over (default 1); prints each ratio, then
  their geometric mean, their median and the ratio of the summed times (wall
  times). A lazy-SMP search's time to a fixed depth swings from one run to the
  next by which thread's table entries land first, so one ratio says little:
  the geometric mean of many is the figure to quote.
- processor use: `go movetime 5000` with N threads, process CPU time / wall time.
- latency: the worst of 100 `isready` answers and of 100 `stop`s during an
  N-thread analysis (milliseconds from the line sent to the answer read).
"""
import math
import os
import statistics
import subprocess
import sys
import time

POSITIONS = [
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 5",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPPQ1PPP/R4RK1 w - - 0 12",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
]
MIDDLEGAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "middlegames.epd")


def positions():
    """The positions above, then those of middlegames.epd not among them."""
    fens = list(POSITIONS)
    with open(MIDDLEGAMES) as f:
        for line in f:
            fen = " ".join(line.split()[:6])
            if fen and fen not in fens:
                fens.append(fen)
    return fens


class Engine:
    def __init__(self, path, threads):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send(f"setoption name Threads value {threads}")
        self.send("setoption name Hash value 64")
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            if line.startswith(prefix):
                return line

    def close(self):
        self.send("quit")
        self.p.wait(10)


def time_to_depth(path, threads, fen, depth):
    e = Engine(path, threads)
    e.send("ucinewgame")
    e.send("position fen " + fen)
    e.send("isready")
    e.wait("readyok")
    t0 = time.monotonic()
    e.send(f"go depth {depth}")
    e.wait("bestmove")
    t = time.monotonic() - t0
    e.close()
    return t


def cpu_use(path, threads):
    e = Engine(path, threads)
    e.send("position startpos")
    before = os.times()
    ticks0 = open(f"/proc/{e.p.pid}/stat").read().split()
    t0 = time.monotonic()
    e.send("go movetime 5000")
    e.wait("bestmove")
    wall = time.monotonic() - t0
    ticks1 = open(f"/proc/{e.p.pid}/stat").read().split()
    hz = os.sysconf("SC_CLK_TCK")
    cpu = (int(ticks1[13]) + int(ticks1[14]) - int(ticks0[13]) - int(ticks0[14])) / hz
    e.close()
    return cpu / wall


def latencies(path, threads):
    e = Engine(path, threads)
    worst_ready = worst_stop = 0.0
    for _ in range(100):
        e.send("position startpos moves e2e4")
        e.send("go infinite")
        time.sleep(0.05)
        t0 = time.monotonic()
        e.send("isready")
        e.wait("readyok")
        worst_ready = max(worst_ready, time.monotonic() - t0)
        t0 = time.monotonic()
        e.send("stop")
        e.wait("bestmove")
        worst_stop = max(worst_stop, time.monotonic() - t0)
    e.close()
    return worst_ready * 1000, worst_stop * 1000


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    path = sys.argv[1]
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    threads = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    ratios = []
    total_one = total_many = 0.0
    for _ in range(rounds):
        for fen in positions():
            one = time_to_depth(path, 1, fen, depth)
            many = time_to_depth(path, threads, fen, depth)
            ratios.append(many / one)
            total_one += one
            total_many += many
            print(f"depth {depth}: 1 thread {one:7.3f} s, {threads} threads {many:7.3f} s, ratio {many / one:.2f}  {fen}")
    geomean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    print(f"time to depth {depth}, {threads} threads / 1 thread over {len(ratios)} searches: "
          f"geometric mean {geomean:.2f}, median {statistics.median(ratios):.2f}, "
          f"summed times {total_many / total_one:.2f}")
    print(f"processor use during go movetime 5000 with {threads} threads: {cpu_use(path, threads):.2f} (CPU time / wall time)")
    ready, stop = latencies(path, threads)
    print(f"worst of 100 during a {threads}-thread analysis: isready {ready:.1f} ms, stop {stop:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())

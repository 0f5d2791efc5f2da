#!/usr/bin/env python3
"""Answer latency with far more search threads than processors.

usage: python3 bench/threads_latency.py <path to vardek> [rounds, default 20] [thread counts, default 1 64 256]

For each thread count: `rounds` times a `go infinite` from a fresh position,
then `isready` and `stop` after a short while; prints the median and the worst
answer time of each (milliseconds from the line sent to the answer read),
their ratio against the first count measured in the same run, and the largest
`nps` the thinking lines reported. Fails (status 1) when a worst `stop` takes
more than 100 ms, a worst `isready` more than 50 ms, or an `nps` reaches the
32-bit limit. A few seconds per count; run it on a machine that is otherwise idle.
"""
import statistics
import subprocess
import sys
import time

STOP_LIMIT_MS = 100.0
READY_LIMIT_MS = 50.0
NPS_LIMIT = 2147483647
SEARCH_BEFORE_MS = 200  # long enough for every worker to be deep in its search

POSITIONS = [
    "startpos moves e2e4",
    "fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
]


class Engine:
    def __init__(self, path, threads):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.max_nps = 0
        self.send("uci")
        self.wait("uciok")
        self.send(f"setoption name Threads value {threads}")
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
            words = line.split()
            if "nps" in words:
                self.max_nps = max(self.max_nps, int(words[words.index("nps") + 1]))
            if line.startswith(prefix):
                return line

    def close(self):
        self.send("quit")
        self.p.wait(10)


def measure(path, threads, rounds):
    e = Engine(path, threads)
    ready, stop = [], []
    for i in range(rounds):
        e.send("position " + POSITIONS[i % len(POSITIONS)])
        e.send("go infinite")
        time.sleep(SEARCH_BEFORE_MS / 1000)
        t0 = time.monotonic()
        e.send("isready")
        e.wait("readyok")
        ready.append((time.monotonic() - t0) * 1000)
        t0 = time.monotonic()
        e.send("stop")
        e.wait("bestmove")
        stop.append((time.monotonic() - t0) * 1000)
    e.close()
    return ready, stop, e.max_nps


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    path = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    counts = [int(a) for a in sys.argv[3:]] or [1, 64, 256]
    status = 0
    base = None
    for threads in counts:
        ready, stop, nps = measure(path, threads, rounds)
        row = (statistics.median(ready), max(ready), statistics.median(stop), max(stop))
        base = base or row
        print(f"Threads {threads:3d}: isready median {row[0]:6.1f} worst {row[1]:6.1f} ms (x{row[1] / max(base[1], 0.1):.1f}), "
              f"stop median {row[2]:6.1f} worst {row[3]:6.1f} ms (x{row[3] / max(base[3], 0.1):.1f}), largest nps {nps}")
        if row[3] > STOP_LIMIT_MS or row[1] > READY_LIMIT_MS or nps >= NPS_LIMIT:
            print(f"  FAIL: stop must answer within {STOP_LIMIT_MS:.0f} ms, isready within {READY_LIMIT_MS:.0f} ms, nps below {NPS_LIMIT}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

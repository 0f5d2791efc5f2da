#!/usr/bin/env python3
# A lichess-bot-style session replayed through a pipe: the options its default
# configuration sets, then one game where the engine plays both sides on a real
# clock of 10 s + 0.1 s, with go wtime/btime/winc/binc lines as the bot sends them.
import subprocess, sys, time
engine = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
def send(l):
    print(">", l); engine.stdin.write(l + "\n"); engine.stdin.flush()
def until(prefix):
    while True:
        l = engine.stdout.readline()
        if not l: sys.exit("engine ended")
        l = l.strip()
        if l.startswith(prefix): print("<", l); return l
        if l.startswith("info string"): print("<", l)
send("uci"); until("uciok")
for name, value in [("Threads", "1"), ("Hash", "64"), ("Move Overhead", "100"), ("UCI_Chess960", "false"), ("Ponder", "false")]:
    send(f"setoption name {name} value {value}")
send("isready"); until("readyok")
send("ucinewgame"); send("isready"); until("readyok")
clock = [10000, 10000]; inc = 100; moves = []; lowest = 10000
for ply in range(60):
    side = ply % 2
    send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
    send(f"go wtime {clock[0]} btime {clock[1]} winc {inc} binc {inc}")
    t = time.monotonic(); best = until("bestmove"); used = int((time.monotonic() - t) * 1000)
    clock[side] += inc - used; lowest = min(lowest, clock[side])
    move = best.split()[1]
    if move == "0000": break
    moves.append(move)
send("quit")
print(f"# {len(moves)} plies, lowest clock left {lowest} ms")

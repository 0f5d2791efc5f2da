#!/usr/bin/env python3
"""Runs a UCI engine in a fresh process for every game, for opponents that do
not survive a long match in one process (gnuchessu dies after some 30 games).
The match runner sees one engine: the first handshake is passed on, later ones
are answered here, and the options set are sent again to each new process.

  bench/uci_fresh_per_game.py /usr/games/gnuchessu
"""
import shlex
import subprocess
import sys
import threading

command = shlex.split(" ".join(sys.argv[1:]))
options = []          # setoption lines, replayed to each new process
engine = None
handshake = threading.Event()
lock = threading.Lock()


def out(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def pump(proc, quiet):
    # The handshake of a replacement process is ours, not the runner's.
    for line in proc.stdout:
        line = line.rstrip("\n")
        if quiet and not handshake.is_set():
            if line.startswith("uciok"):
                handshake.set()
            continue
        out(line)


def start(quiet):
    global engine
    engine = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
    handshake.clear()
    threading.Thread(target=pump, args=(engine, quiet), daemon=True).start()
    if quiet:
        send("uci")
        handshake.wait(10)
        for o in options:
            send(o)


def send(line):
    try:
        engine.stdin.write(line + "\n")
        engine.stdin.flush()
    except (BrokenPipeError, OSError):
        pass


def stop_engine():
    send("quit")
    try:
        engine.wait(2)
    except subprocess.TimeoutExpired:
        engine.kill()


start(quiet=False)
games = 0
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "setoption":
        options.append(line.strip())
    elif words[0] == "ucinewgame":
        games += 1
        if games > 1:
            stop_engine()
            start(quiet=True)
    elif words[0] == "quit":
        break
    send(line.strip())
stop_engine()

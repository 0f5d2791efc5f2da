#!/usr/bin/env python3
"""Runs an xboard (CECP) engine behind a UCI face, for match runners that speak
UCI only (polyglot adapts the other way round). Enough of UCI for games from
the initial position: uci, isready, ucinewgame, position startpos [moves ...]
(or the initial position's FEN),
go wtime/btime/winc/binc, stop, quit. Openings must be move lines, not FENs.

  bench/xboard_as_uci.py /usr/games/fairymax
"""
import shlex
import subprocess
import sys
import threading

engine = subprocess.Popen(shlex.split(" ".join(sys.argv[1:]) or "/usr/games/fairymax"), stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, text=True, bufsize=1)
START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
moves_made = []  # the moves the engine's board holds, from the initial position
clock_set = False
moved = threading.Event()


def send(line):
    engine.stdin.write(line + "\n")
    engine.stdin.flush()


def out(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


# Some engines (phalanx) write castling as O-O whatever the move format.
CASTLING = {("O-O", True): "e1g1", ("O-O-O", True): "e1c1", ("O-O", False): "e8g8", ("O-O-O", False): "e8c8"}


def coordinate(move, white):
    return CASTLING.get((move.rstrip("+#").replace("0", "O"), white), move)


def read_engine():
    for line in engine.stdout:
        words = line.split()
        if len(words) >= 2 and words[0] == "move":
            move = coordinate(words[1], len(moves_made) % 2 == 0)
            moves_made.append(move)
            out("bestmove " + move)
            moved.set()
        elif len(words) >= 5 and words[0].isdigit() and words[1].lstrip("-").isdigit():
            # Thinking: depth score(cp) time(cs) nodes pv...
            out("info depth %s score cp %s time %d nodes %s pv %s" % (words[0], words[1], int(words[2]) * 10,
                                                                      words[3], " ".join(words[4:])))
    out("info string engine ended")


def new_game():
    global moves_made, clock_set
    send("new")
    send("force")
    moves_made = []
    clock_set = False


def set_position(moves):
    # A game that goes on only adds moves; anything else starts again.
    if moves[:len(moves_made)] != moves_made:
        new_game()
    # After its move the engine plays on by itself: it only listens in force mode.
    send("force")
    for m in moves[len(moves_made):]:
        send(m)
        moves_made.append(m)


def go(words):
    global clock_set
    def value(name, default=0):
        return int(words[words.index(name) + 1]) if name in words else default
    white = len(moves_made) % 2 == 0
    mine, theirs = (value("wtime"), value("btime")) if white else (value("btime"), value("wtime"))
    inc = value("winc") if white else value("binc")
    if not clock_set:
        # The whole game's base is not known: the first clock stands in for it.
        seconds = max(1, mine // 1000)
        send("level 0 %d:%02d %g" % (seconds // 60, seconds % 60, inc / 1000.0))
        clock_set = True
    send("time %d" % (mine // 10))
    send("otim %d" % (theirs // 10))
    moved.clear()
    send("go")


send("xboard")
send("protover 2")
send("post")
threading.Thread(target=read_engine, daemon=True).start()
new_game()
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == "uci":
        out("id name " + (sys.argv[1].rsplit("/", 1)[-1] if len(sys.argv) > 1 else "fairymax"))
        out("uciok")
    elif words[0] == "isready":
        out("readyok")
    elif words[0] == "ucinewgame":
        new_game()
    elif words[0] == "position" and len(words) >= 2:
        moves = words[words.index("moves") + 1:] if "moves" in words else []
        fen = words[2:words.index("moves") if "moves" in words else len(words)] if words[1] == "fen" else []
        # The initial position may come as a FEN (uci-match.js sends it so).
        if words[1] == "startpos" or fen[:4] == START_FEN.split()[:4]:
            set_position(moves)
        else:
            out("info string only games from the initial position are played")
    elif words[0] == "go":
        go(words)
    elif words[0] == "stop":
        send("?")
    elif words[0] == "quit":
        break
send("quit")

#!/usr/bin/env python3
"""Won 4-piece endings played out: Vardek (to move, winning side) against
Stockfish, both with the same Syzygy tables, at 1 s + 0.1 s a side.

    python3 bench/syzygy_playout.py [--vardek build/vardek] [--games 50] [--seed 7] [--tc 1+0.1]

The positions are drawn with a fixed seed from the 4-piece tables of the
directory and kept when the fathom program calls them a win for the side to
move. Stockfish keeps the board: its "d" gives each new FEN and the checkers,
and a side without a move ("bestmove (none)") is mated or stalemated. A game
ends on mate, stalemate, the fifty-move rule, a threefold repetition or bare
kings. Printed: Vardek's wins, and for each game the plies Vardek's side took
to its first capture or pawn move against the tables' DTZ of the start.
A timing run: the lead runs it on a quiet machine (about 50 games x 1 min).
"""
import argparse
import os
import random
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from syzygy_check import default_tables, random_fen, fathom_probe, HERE  # noqa: E402


class Engine:
    def __init__(self, cmd, options):
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send('uci')
        self.wait_for('uciok')
        for name, value in options.items():
            self.send('setoption name %s value %s' % (name, value))
        self.send('isready')
        self.wait_for('readyok')

    def send(self, line):
        self.p.stdin.write(line + '\n')
        self.p.stdin.flush()

    def wait_for(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError('engine ended')
            line = line.rstrip('\n')
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def quit(self):
        self.send('quit')
        self.p.wait(timeout=10)


def board_state(sf, start, moves):
    """FEN after the moves, and whether the side to move is in check (Stockfish's 'd')."""
    sf.send('position fen %s moves %s' % (start, ' '.join(moves)) if moves else 'position fen ' + start)
    sf.send('d')
    lines = sf.wait_for('Checkers:')
    fen = next(l[5:] for l in lines if l.startswith('Fen: '))
    return fen, lines[-1].strip() != 'Checkers:'


def play(vardek, sf, start, tc, max_plies=400):
    base, inc = tc
    clock = [base * 1000.0, base * 1000.0]  # Vardek, Stockfish, in ms
    moves, seen = [], {}
    first_zeroing = None
    for ply in range(max_plies):
        fen, in_check = board_state(sf, start, moves)
        key = ' '.join(fen.split()[:4])
        seen[key] = seen.get(key, 0) + 1
        fields = fen.split()
        if seen[key] >= 3 or int(fields[4]) >= 100 or re.sub(r'[^A-Za-z]', '', fields[0]).lower() == 'kk':
            return 'draw', ply, first_zeroing
        if ply > 0 and fields[4] == '0' and first_zeroing is None and ply % 2 == 1:
            first_zeroing = ply
        side = ply % 2  # Vardek moves first
        eng = vardek if side == 0 else sf
        white_to_move = fields[1] == 'w'
        mine, theirs = clock[side], clock[1 - side]
        wtime, btime = (mine, theirs) if white_to_move else (theirs, mine)
        eng.send('position fen %s moves %s' % (start, ' '.join(moves)) if moves else 'position fen ' + start)
        t0 = time.time()
        eng.send('go wtime %d btime %d winc %d binc %d' % (wtime, btime, inc * 1000, inc * 1000))
        best = eng.wait_for('bestmove')[-1].split()[1]
        clock[side] += inc * 1000 - (time.time() - t0) * 1000
        if best in ('(none)', '0000'):
            if in_check:
                return ('loss' if side == 0 else 'win'), ply, first_zeroing
            return 'draw', ply, first_zeroing
        if clock[side] < 0:
            return ('loss' if side == 0 else 'win'), ply, first_zeroing
        moves.append(best)
    return 'draw', max_plies, first_zeroing


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--vardek', default=os.path.join(HERE, '..', 'build', 'vardek'))
    ap.add_argument('--stockfish', default='/usr/games/stockfish')
    ap.add_argument('--fathom', default='/usr/games/fathom')
    ap.add_argument('--tables', default=default_tables())
    ap.add_argument('--games', type=int, default=50)
    ap.add_argument('--seed', type=int, default=7)
    ap.add_argument('--tc', default='1+0.1')
    args = ap.parse_args()
    tc = tuple(float(x) for x in args.tc.split('+'))
    names = sorted(f[:-5] for f in os.listdir(args.tables) if f.endswith('.rtbw') and len(f[:-5]) == 5)
    rng = random.Random(args.seed)
    positions = []
    while len(positions) < args.games:
        fen = random_fen(rng, rng.choice(names))
        probe = fen and fathom_probe(args.fathom, args.tables, fen)
        if probe and probe[0] == 'Win':
            positions.append((fen, int(probe[1])))
    options = {'SyzygyPath': args.tables, 'Hash': 64}
    vardek = Engine([args.vardek], options)
    sf = Engine([args.stockfish], options)
    results = {'win': 0, 'draw': 0, 'loss': 0}
    within = 0
    for i, (fen, dtz) in enumerate(positions, 1):
        vardek.send('ucinewgame')
        sf.send('ucinewgame')
        result, plies, zeroing = play(vardek, sf, fen, tc)
        results[result] += 1
        taken = zeroing if zeroing is not None else plies
        within += taken <= dtz
        print('%2d %-40s %-4s plies %3d  to zeroing %3s  DTZ %3d' % (i, fen, result, plies, taken, dtz), flush=True)
    vardek.quit()
    sf.quit()
    n = len(positions)
    print('Vardek wins %d of %d (draws %d, losses %d); zeroing within the DTZ in %d of %d' %
          (results['win'], n, results['draw'], results['loss'], within, n))


if __name__ == '__main__':
    main()

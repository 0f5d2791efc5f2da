#!/usr/bin/env python3
"""Vardek's Syzygy probe against the fathom program on random 3- and 4-piece
positions: WDL and DTZ of each, counted equal or different.

    python3 bench/syzygy_check.py [--vardek build/vardek] [--tables DIR] [--count 200] [--seed 1]

The positions are drawn with a fixed seed: a table of the directory, its
pieces on random squares, a random side to move; placements that Vardek
refuses (a side not to move in check, kings touching, pawns on the last
ranks) are drawn again. Not a timing run.
"""
import argparse
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def default_tables():
    for d in (os.path.join(HERE, '..', '..', 'shared', 'testdata', 'syzygy'), '/work/shared/testdata/syzygy'):
        if os.path.isdir(d):
            return os.path.normpath(d)
    return ''


def random_fen(rng, table):
    """A placement of the table's pieces (white before the 'v'), maybe illegal."""
    white, black = table.split('v')
    pieces = [(c, True) for c in white] + [(c, False) for c in black]
    squares = rng.sample(range(64), len(pieces))
    board = [[''] * 8 for _ in range(8)]
    for (piece, is_white), sq in zip(pieces, squares):
        rank, file = divmod(sq, 8)
        if piece == 'P' and rank in (0, 7):
            return None
        board[rank][file] = piece if is_white else piece.lower()
    rows = []
    for rank in range(7, -1, -1):
        row, empty = '', 0
        for file in range(8):
            c = board[rank][file]
            if c:
                row += (str(empty) if empty else '') + c
                empty = 0
            else:
                empty += 1
        rows.append(row + (str(empty) if empty else ''))
    return '/'.join(rows) + ' ' + rng.choice('wb') + ' - - 0 1'


def vardek_probe(vardek, tables, fen):
    r = subprocess.run([vardek, '-tbprobe', tables, fen], capture_output=True, text=True, timeout=60)
    wdl = re.search(r'^WDL (\w+)', r.stdout, re.M)
    dtz = re.search(r'^DTZ (\d+)', r.stdout, re.M)
    if r.returncode != 0 or not wdl or not dtz:
        return None
    return wdl.group(1), dtz.group(1)


def fathom_probe(fathom, tables, fen):
    r = subprocess.run([fathom, '--path=' + tables, fen], capture_output=True, text=True, timeout=60)
    wdl = re.search(r'\[WDL "(\w+)"\]', r.stdout)
    dtz = re.search(r'\[DTZ "(-?\d+)"\]', r.stdout)
    if not wdl or not dtz:
        return None
    return wdl.group(1), dtz.group(1)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--vardek', default=os.path.join(HERE, '..', 'build', 'vardek'))
    ap.add_argument('--fathom', default='/usr/games/fathom')
    ap.add_argument('--tables', default=default_tables())
    ap.add_argument('--count', type=int, default=200)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--verbose', action='store_true')
    args = ap.parse_args()
    if not args.tables:
        sys.exit('no tables: give --tables')
    names = sorted(f[:-5] for f in os.listdir(args.tables) if f.endswith('.rtbw'))
    rng = random.Random(args.seed)
    equal = different = 0
    while equal + different < args.count:
        fen = random_fen(rng, rng.choice(names))
        if fen is None:
            continue
        ours = vardek_probe(args.vardek, args.tables, fen)
        if ours is None:
            continue  # refused by Vardek: drawn again
        theirs = fathom_probe(args.fathom, args.tables, fen)
        if theirs is None:
            continue
        if ours == theirs:
            equal += 1
        else:
            different += 1
            print('different: %s  vardek %s  fathom %s' % (fen, ours, theirs))
        if args.verbose:
            print(fen, ours, theirs)
    print('positions %d: equal %d, different %d' % (args.count, equal, different))
    return 0 if different == 0 else 1


if __name__ == '__main__':
    sys.exit(main())

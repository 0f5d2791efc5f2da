#!/usr/bin/env python3
"""Vardek plays only the moves the polyglot program lists for a Polyglot book.

    bench/book/polyglot_book_check.py <vardek> [pgn] [draws]

Builds a book with "polyglot make-book" (its default settings) from the PGN
collection (default /work/shared/testdata/openings.pgn), has
"polyglot dump-book" list its lines for white and for black, and asks Vardek
(OwnBook on, Book File the book) for a move `draws` times in every position
of those lines where the dump shows a book move. Every answer must come from
the book (no search) and be one of the moves the dump lists for the position.
Prints the counts compared; exit 0 when all agree, 77 when polyglot,
pgn-extract or the collection is missing (the test is then skipped).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

DEFAULT_PGN = "/work/shared/testdata/openings.pgn"
SKIP = 77


def tool(name):
    for d in os.environ.get("PATH", "").split(":") + ["/usr/games"]:
        path = os.path.join(d, name)
        if os.access(path, os.X_OK):
            return path
    return None


def to_uci(pgn_extract, work, san_lines):
    """Coordinate moves of each SAN line, through pgn-extract."""
    src = os.path.join(work, "lines.pgn")
    with open(src, "w") as f:
        for i, sans in enumerate(san_lines):
            text = " ".join(sans)
            f.write('[Event "%d"]\n[Result "*"]\n\n%s *\n\n' % (i, text))
    out = subprocess.run([pgn_extract, "-Wuci", "--notags", "-C", "-N", "-V", "-s", src],
                         capture_output=True, text=True, check=True).stdout
    games = [g.split() for g in out.split("\n") if g.strip()]
    return [[m for m in g if m != "*"] for g in games]


def dump_lines(polyglot, book, color, work):
    out = os.path.join(work, color + ".txt")
    subprocess.run([polyglot, "dump-book", "-bin", book, "-color", color, "-out", out],
                   capture_output=True, check=True)
    lines = []
    with open(out) as f:
        for raw in f:
            m = re.match(r"\s*\d+:\s*(.*)", raw)
            if not m:
                continue
            body = re.sub(r"\{trans:[^}]*\}", "", m.group(1))
            sans, marked = [], []
            for token in body.split():
                if re.match(r"^\d+\.+$", token):
                    continue
                book_move = "{" in token
                sans.append(re.sub(r"\{.*", "", token))
                marked.append(book_move)
            lines.append((sans, marked))
    return lines


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    vardek = os.path.abspath(sys.argv[1])
    pgn = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_PGN
    draws = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    polyglot, pgn_extract = tool("polyglot"), tool("pgn-extract")
    if not polyglot or not pgn_extract or not os.path.exists(pgn):
        print("polyglot, pgn-extract or the PGN collection is missing: skipped")
        return SKIP
    work = tempfile.mkdtemp(prefix="vardek-polyglot-check.")
    try:
        book = os.path.join(work, "book.bin")
        subprocess.run([polyglot, "make-book", "-pgn", pgn, "-bin", book], capture_output=True, check=True,
                       cwd=work)
        # Position (moves from the start) -> the book moves the dump shows there.
        listed = {}
        for color in ("white", "black"):
            lines = dump_lines(polyglot, book, color, work)
            ucis = to_uci(pgn_extract, work, [s for s, _ in lines])
            for (sans, marked), uci in zip(lines, ucis):
                if len(uci) != len(sans):
                    print("cannot read dump line:", " ".join(sans))
                    return 1
                for ply, is_book in enumerate(marked):
                    if is_book:
                        listed.setdefault(tuple(uci[:ply]), set()).add(uci[ply])
        proc = subprocess.Popen([vardek], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd=work)

        def send(line):
            proc.stdin.write(line + "\n")
            proc.stdin.flush()

        def until(prefix):
            seen = []
            for out in proc.stdout:
                out = out.rstrip("\n")
                seen.append(out)
                if out.startswith(prefix):
                    return seen
            raise RuntimeError("vardek ended before " + prefix)

        send("uci")
        until("uciok")
        send("setoption name Book File value " + book)
        send("setoption name OwnBook value true")
        send("isready")
        for line in until("readyok"):
            if line.startswith("info string"):
                print(line)
                return 1
        compared = moves = failures = 0
        for position in sorted(listed):
            compared += 1
            for _ in range(draws):
                send("position startpos" + (" moves " + " ".join(position) if position else ""))
                send("go depth 1")
                seen = until("bestmove")
                move = seen[-1].split()[1]
                moves += 1
                searched = any(s.startswith("info depth") for s in seen)
                if searched or move not in listed[position]:
                    failures += 1
                    print("after '%s': %s %s, dump lists %s" % (" ".join(position), move,
                          "(searched)" if searched else "", sorted(listed[position])))
        send("quit")
        proc.wait(timeout=30)
        print("%d positions, %d moves compared with dump-book, %d disagree" % (compared, moves, failures))
        return 0 if failures == 0 and compared > 0 else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""From self-play to a network and back: vardek-datagen writes a few thousand
positions, train/train.py trains a tiny network on them (the validation loss
must fall, and a second run resumes from the checkpoint), the engine's
quantized values of the exported file agree with the float model of the
file's own weights (within the output's truncation) and with the trainer's
float values (within what quantizing moved them),
and a run that starts from the file (--init) reads its weights back exactly.

Usage: trainer_check.py <vardek> <vardek-datagen> <train.py>
Exits 77 (skipped) when this Python has no PyTorch.
"""
import re
import subprocess
import sys
import tempfile

try:
    import torch  # noqa: F401
except ImportError:
    print("skipped: /usr/bin/python3 has no torch (apt-get install python3-torch)")
    sys.exit(77)

VARDEK, DATAGEN, TRAIN = sys.argv[1:4]
PYTHON = sys.executable
HIDDEN = 32
EPOCHS = 5
# The engine's integer sums equal the float model of the file's own weights
# up to the truncation of the output to whole centipawns.
INTEGER_TOLERANCE_CP = 1.5
# What rounding the trainer's weights into the file may move a value: usually
# a few centipawns, seen up to 20 on a tiny, briefly trained network; a wrong
# scale or layout in the export moves it by hundreds.
QUANTIZATION_TOLERANCE_CP, QUANTIZATION_TOLERANCE_SHARE = 40, 0.10

FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KQ2 b - - 0 1",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "8/8/4k3/8/2P5/4K3/8/8 b - - 0 1",
]


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{done.stdout}\n{done.stderr}")
    return done.stdout


def values(output):
    return [float(line.split("\t")[0]) for line in output.splitlines() if "\t" in line]


def trainer_module():
    import importlib.util
    spec = importlib.util.spec_from_file_location("train", TRAIN)
    train = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(train)
    return train


def check_mirror():
    """--mirror's boards are the positions with the files reversed."""
    import numpy as np
    train = trainer_module()
    for fen, mirrored in [
        ("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w - - 0 1",
         "r2k3r/1bpqpp1p/1pnp2nb/3NP3/3P2p1/p1Q2N2/PPPBBPPP/R2K3R w - - 0 1"),
        ("8/8/4k3/8/2P5/4K3/8/8 b - - 0 1", "8/8/3k4/8/5P2/3K4/8/8 b - - 0 1"),
    ]:
        board, _ = train.fen_board(fen)
        expected, _ = train.fen_board(mirrored)
        if not np.array_equal(train.mirror_files(board[None, :])[0], expected):
            sys.exit(f"mirror_files of {fen} is not {mirrored}")
    print("mirror_files reverses the files")


def check_scale_fit():
    """The fitted K of results drawn from sigmoid(score / K) is that K."""
    import numpy as np
    train = trainer_module()
    rng = np.random.default_rng(5)
    for true_k in (150.0, 400.0, 900.0):
        score = rng.normal(0.0, 400.0, 200000)
        won = rng.random(len(score)) < 1.0 / (1.0 + np.exp(-score / true_k))
        fitted = train.fit_scale(score, won.astype(np.float64))
        if abs(fitted - true_k) > 0.05 * true_k:
            sys.exit(f"fit_scale gave K {fitted:.1f} for results drawn with K {true_k}")
    print("fit_scale recovers K 150, 400 and 900 within 5 %")


check_scale_fit()
check_mirror()
with tempfile.TemporaryDirectory() as work:
    print(run(DATAGEN, "startpos", f"{work}/games", "2", "4", "200", "7", "--binary").strip())
    data = [f"{work}/games.0.bin", f"{work}/games.1.bin"]
    # A second run appends to the files; it must add new games, not replay the first run's.
    first = open(data[0], "rb").read()
    run(DATAGEN, "startpos", f"{work}/games", "2", "1", "200", "7", "--binary")
    added = open(data[0], "rb").read()[len(first):]
    same = min(len(first), len(added), 64 * 32)  # the first 64 records of each run
    if not added or added[:same] == first[:same]:
        sys.exit("the second datagen run added nothing or repeated the first run's games")
    common = ["--data", *data, "--out", f"{work}/net.vnn", "--hidden", str(HIDDEN), "--batch", "256",
              "--lr", "3e-3", "--val-fraction", "0.1", "--checkpoint-dir", f"{work}/ckpt"]
    log = run(PYTHON, TRAIN, "train", *common, "--epochs", str(EPOCHS))
    print(log.strip())
    losses = [float(x) for x in re.findall(r"validation loss ([0-9.]+)", log)]
    if len(losses) != EPOCHS or not losses[-1] < losses[0]:
        sys.exit(f"the validation loss did not fall: {losses}")
    # The resumed epoch also mirrors half its positions.
    resumed = run(PYTHON, TRAIN, "train", *common, "--epochs", str(EPOCHS + 1), "--mirror")
    if f"resuming after epoch {EPOCHS}" not in resumed or f"epoch {EPOCHS + 1}/" not in resumed:
        sys.exit(f"the second run did not resume:\n{resumed}")

    engine = values(run(VARDEK, "-evalnet", f"{work}/net.vnn", *FENS))
    trainer = values(run(PYTHON, TRAIN, "check", "--checkpoint", f"{work}/ckpt/latest.pt", *FENS))
    exported = values(run(PYTHON, TRAIN, "check", "--net", f"{work}/net.vnn", *FENS))
    if len(engine) != len(FENS) or len(trainer) != len(FENS) or len(exported) != len(FENS):
        sys.exit(f"missing values: engine {engine}, trainer {trainer}, exported {exported}")
    worst = 0.0
    for fen, e, t, q in zip(FENS, engine, trainer, exported):
        print(f"{fen}: engine {e:.0f}, file's weights {q:.2f}, trainer {t:.2f}")
        if abs(e - q) > INTEGER_TOLERANCE_CP:
            sys.exit(f"engine and the file's float model disagree on {fen}: {e} against {q:.2f}")
        allowed = QUANTIZATION_TOLERANCE_CP + QUANTIZATION_TOLERANCE_SHARE * abs(t)
        if abs(q - t) > allowed:
            sys.exit(f"quantizing moved {fen} from {t:.2f} to {q:.2f} (allowed {allowed:.1f})")
        worst = max(worst, abs(e - t))
    if len(set(engine)) < 3:
        sys.exit(f"the network's values hardly vary: {engine}")
    print(f"engine and trainer agree within {worst:.1f} cp on {len(FENS)} positions (the file's float model within {INTEGER_TOLERANCE_CP})")

    # Starting from a network file and training no epoch writes that file again, bit for bit.
    run(PYTHON, TRAIN, "train", "--data", *data, "--out", f"{work}/again.vnn", "--hidden", str(HIDDEN),
        "--checkpoint-dir", f"{work}/ckpt-init", "--init", f"{work}/net.vnn", "--epochs", "0")
    if open(f"{work}/again.vnn", "rb").read() != open(f"{work}/net.vnn", "rb").read():
        sys.exit("training from a network file with no epoch changed the network")
    print("a network file read back by --init exports to the same bytes")

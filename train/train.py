#!/usr/bin/python3
"""Trains Vardek's evaluation network on Vardek's own self-play records.

Run with Debian's Python, which has PyTorch (CPU):

  /usr/bin/python3 train/train.py train --data DIR/*.bin --out net.vnn \
      [--hidden 256] [--epochs 30] [--checkpoint-dir DIR/ckpt] [--init old.vnn] ...
  /usr/bin/python3 train/train.py export --checkpoint DIR/ckpt/latest.pt --out net.vnn
  /usr/bin/python3 train/train.py check (--checkpoint C | --net N) FEN [FEN ...]

The data are the 32-byte records of `vardek-datagen --binary`
(tune/TrainingRecord.h); a partial record at the end of a file (an
interrupted run) is skipped. The network is the engine's (eval/Network.h):
768 inputs per side, seen from that side, to H hidden units, the side to
move's accumulator first, clipped ReLU to [0, 1], one output. An output of
1.0 is OUTPUT_SCALE (400) centipawns.

Target and loss: with the search score s (centipawns) and the result r
(1 win, 0.5 draw, 0 loss), both for the side to move,
    target = lambda * sigmoid(s / K) + (1 - lambda) * r,
and the prediction is sigmoid(output * OUTPUT_SCALE / K), so the network's
value in centipawns is on the search's scale. K is fitted to the data
(--scale auto, the default): the K for which sigmoid(s / K) best predicts
the results. With a K that does not fit, the results pull the network's
values away from the search's scale: fast self-play games are decisive, and
the first network, trained with K 400, valued a missing rook at -643 where
the hand-crafted evaluation says -457.

The loss is the mean squared
error between the two. Adam, a cosine (or step) learning-rate schedule, a
held-out validation split whose loss is printed every epoch, and a
checkpoint after every epoch: run the same command again and training
resumes from the last one.

Quantization (eval/NetworkFile.h): feature weights and biases x QA (255),
output weights x QB (64), output bias x QA*QB, rounded to int16. Weights are
clipped during training so that the engine's int16 accumulators and int32
output sum cannot overflow.
"""
import argparse
import math
import os
import struct
import sys
import time

import numpy as np
import torch
from torch import nn

INPUTS = 768
QA = 255
QB = 64
OUTPUT_SCALE = 400
# The range searched for the fitted K, and the most records it looks at.
SCALE_MIN, SCALE_MAX = 50.0, 2000.0
SCALE_SAMPLE = 1000000
# Scores this large are mates or certain wins; they say nothing about K.
SCALE_FIT_MAX_SCORE = 3000
RECORD_BYTES = 32
MAGIC = b"VDKN"
FORMAT_VERSION = 1
# Clipping that keeps the quantized sums in range: 32 pieces of at most
# FEATURE_CLIP * QA each plus the bias fit an int16; 2H activations of at most
# QA times OUTPUT_CLIP * QB fit an int32 for every allowed H.
FEATURE_CLIP = 127.0 / 64.0
OUTPUT_CLIP = 127.0 / QB
OUTPUT_BIAS_CLIP = 32767.0 / (QA * QB)
WHITE, BLACK = 1, 0


# ---------------------------------------------------------------- data

def open_records(paths):
    """Memory maps of the whole records of each file."""
    maps = []
    for path in paths:
        size = os.path.getsize(path)
        whole = size // RECORD_BYTES
        if size % RECORD_BYTES:
            print(f"{path}: {size % RECORD_BYTES} bytes of a partial last record skipped", file=sys.stderr)
        if whole == 0:
            continue
        maps.append(np.memmap(path, dtype=np.uint8, mode="r", shape=(whole, RECORD_BYTES)))
    return maps


class Records:
    """All files as one sequence of records, read by index."""

    def __init__(self, paths):
        self.maps = open_records(paths)
        self.starts = np.cumsum([0] + [len(m) for m in self.maps])

    def __len__(self):
        return int(self.starts[-1])

    def take(self, indices):
        indices = np.sort(indices)
        out = np.empty((len(indices), RECORD_BYTES), dtype=np.uint8)
        file_of = np.searchsorted(self.starts, indices, side="right") - 1
        for f, m in enumerate(self.maps):
            mask = file_of == f
            if mask.any():
                out[mask] = m[indices[mask] - self.starts[f]]
        return out


def decode(records):
    """Board codes (N, 64) (type 1..6, +8 for black, 0 empty), side to move,
    white score and white result (0, 0.5, 1)."""
    bits = np.unpackbits(records[:, 0:8], axis=1, bitorder="little").astype(bool)
    packed = records[:, 8:24]
    nibbles = np.empty((len(records), 32), dtype=np.uint8)
    nibbles[:, 0::2] = packed & 0xF
    nibbles[:, 1::2] = packed >> 4
    rank = np.cumsum(bits, axis=1) - 1
    codes = np.take_along_axis(nibbles, np.clip(rank, 0, 31), axis=1)
    board = np.where(bits, codes, 0).astype(np.int64)
    score = records[:, 24:26].copy().view("<i2").reshape(-1).astype(np.float32)
    result = records[:, 26].astype(np.float32) / 2.0
    side = records[:, 27].astype(np.int64)
    return board, side, score, result


def features(board, side):
    """EmbeddingBag inputs of the side to move's and the other side's view:
    (indices, offsets) each. The engine's featureIndex, vectorized."""
    rows, squares = np.nonzero(board)
    codes = board[rows, squares]
    types = codes & 7
    colors = np.where(codes & 8, BLACK, WHITE)
    counts = np.bincount(rows, minlength=len(board))
    offsets = np.concatenate([[0], np.cumsum(counts)[:-1]])
    views = []
    for perspective_is_stm in (True, False):
        perspective = side[rows] if perspective_is_stm else 1 - side[rows]
        owner = np.where(colors == perspective, 0, 1)
        relative = np.where(perspective == WHITE, squares, squares ^ 56)
        index = (owner * 6 + (types - 1)) * 64 + relative
        views.append((torch.from_numpy(index), torch.from_numpy(offsets)))
    return views


# Square indices with the files reversed (a <-> h): the records keep no
# castling rights, so a position and its mirror image have the same value.
FILE_MIRROR = np.arange(64) ^ 7


def mirror_files(board):
    """Boards (N, 64) with the files reversed."""
    return board[:, FILE_MIRROR]


def batch_tensors(records, lam, scale, mirror_rng=None):
    board, side, score, result = decode(records)
    if mirror_rng is not None:
        flip = mirror_rng.random(len(board)) < 0.5
        board[flip] = mirror_files(board[flip])
    stm_white = side == WHITE
    score_stm = np.where(stm_white, score, -score)
    result_stm = np.where(stm_white, result, 1.0 - result)
    target = lam / (1.0 + np.exp(-score_stm / scale)) + (1.0 - lam) * result_stm
    return features(board, side), torch.from_numpy(target.astype(np.float32)).unsqueeze(1)


def fit_scale(score, result):
    """The K that minimizes the squared error of sigmoid(score / K) against
    the result (both from one side's view), by golden-section search on log K."""
    score = np.asarray(score, dtype=np.float64)
    result = np.asarray(result, dtype=np.float64)
    keep = np.abs(score) < SCALE_FIT_MAX_SCORE
    score, result = score[keep], result[keep]
    if len(score) == 0:
        return 400.0

    def error(log_k):
        return np.mean((1.0 / (1.0 + np.exp(-score / math.exp(log_k))) - result) ** 2)

    lo, hi = math.log(SCALE_MIN), math.log(SCALE_MAX)
    golden = (math.sqrt(5.0) - 1.0) / 2.0
    a, b = hi - golden * (hi - lo), lo + golden * (hi - lo)
    ea, eb = error(a), error(b)
    for _ in range(60):
        if ea < eb:
            hi, b, eb = b, a, ea
            a = hi - golden * (hi - lo)
            ea = error(a)
        else:
            lo, a, ea = a, b, eb
            b = lo + golden * (hi - lo)
            eb = error(b)
    return math.exp((lo + hi) / 2.0)


# ---------------------------------------------------------------- network

class Network(nn.Module):
    def __init__(self, hidden):
        super().__init__()
        self.hidden = hidden
        self.ft = nn.EmbeddingBag(INPUTS, hidden, mode="sum")
        self.ft_bias = nn.Parameter(torch.zeros(hidden))
        self.out = nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            self.ft.weight.normal_(0.0, 0.1)
            self.out.weight.normal_(0.0, 1.0 / math.sqrt(2 * hidden))
            self.out.bias.zero_()

    def forward(self, views):
        (us_i, us_o), (them_i, them_o) = views
        us = self.ft(us_i, us_o) + self.ft_bias
        them = self.ft(them_i, them_o) + self.ft_bias
        return self.out(torch.clamp(torch.cat([us, them], dim=1), 0.0, 1.0))

    def clip(self):
        with torch.no_grad():
            self.ft.weight.clamp_(-FEATURE_CLIP, FEATURE_CLIP)
            self.ft_bias.clamp_(-FEATURE_CLIP, FEATURE_CLIP)
            self.out.weight.clamp_(-OUTPUT_CLIP, OUTPUT_CLIP)
            self.out.bias.clamp_(-OUTPUT_BIAS_CLIP, OUTPUT_BIAS_CLIP)


def loss_of(model, views, target, scale):
    prediction = torch.sigmoid(model(views) * (OUTPUT_SCALE / scale))
    return torch.mean((prediction - target) ** 2)


# ---------------------------------------------------------------- file

def fnv1a32(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def quantize(t, scale):
    return np.clip(np.round(t.detach().numpy().astype(np.float64) * scale), -32768, 32767).astype("<i2")


def export(model, path):
    parts = [
        quantize(model.ft.weight, QA).reshape(-1),          # [768][H]
        quantize(model.ft_bias, QA).reshape(-1),            # [H]
        quantize(model.out.weight, QB).reshape(-1),         # [2H], side to move first
        quantize(model.out.bias, QA * QB).reshape(-1),      # [1]
    ]
    payload = np.concatenate(parts).astype("<i2").tobytes()
    header = MAGIC + struct.pack("<III", FORMAT_VERSION, model.hidden, fnv1a32(payload))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(header + payload)
    os.replace(tmp, path)


def load_file(path):
    """A network file as a float model (the quantized weights scaled back)."""
    data = open(path, "rb").read()
    if data[:4] != MAGIC:
        raise SystemExit(f"{path}: not a Vardek network file")
    version, hidden, checksum = struct.unpack("<III", data[4:16])
    payload = data[16:]
    if version != FORMAT_VERSION or fnv1a32(payload) != checksum:
        raise SystemExit(f"{path}: version {version} or checksum refused")
    values = np.frombuffer(payload, dtype="<i2").astype(np.float32)
    model = Network(hidden)
    n = INPUTS * hidden
    with torch.no_grad():
        model.ft.weight.copy_(torch.from_numpy(values[:n].reshape(INPUTS, hidden) / QA))
        model.ft_bias.copy_(torch.from_numpy(values[n:n + hidden] / QA))
        model.out.weight.copy_(torch.from_numpy(values[n + hidden:n + 3 * hidden].reshape(1, -1) / QB))
        model.out.bias.copy_(torch.from_numpy(values[n + 3 * hidden:] / (QA * QB)))
    return model


# ---------------------------------------------------------------- FEN

PIECES = {"p": 1, "n": 2, "b": 3, "r": 4, "q": 5, "k": 6}


def fen_board(fen):
    fields = fen.split()
    board = np.zeros(64, dtype=np.int64)
    for r, row in enumerate(fields[0].split("/")):
        f = 0
        for ch in row:
            if ch.isdigit():
                f += int(ch)
                continue
            square = (7 - r) * 8 + f
            board[square] = PIECES[ch.lower()] + (0 if ch.isupper() else 8)
            f += 1
    side = WHITE if len(fields) < 2 or fields[1] == "w" else BLACK
    return board, side


def evaluate_fens(model, fens):
    """Float values in centipawns for the side to move."""
    boards, sides = zip(*(fen_board(f) for f in fens))
    views = features(np.stack(boards), np.array(sides, dtype=np.int64))
    with torch.no_grad():
        return (model(views).squeeze(1) * OUTPUT_SCALE).tolist()


# ---------------------------------------------------------------- training

def checkpoint_path(directory, name="latest.pt"):
    return os.path.join(directory, name)


def train(args):
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    data = Records(args.data)
    total = len(data)
    if total < 2:
        raise SystemExit("no training records in the given files")
    rng = np.random.default_rng(args.seed)
    order = rng.permutation(total)
    validation_count = max(1, int(total * args.val_fraction))
    validation_idx, train_idx = order[:validation_count], order[validation_count:]
    epoch_size = min(args.epoch_size or len(train_idx), len(train_idx))
    validation = data.take(validation_idx[:args.val_max])

    model = Network(args.hidden)
    optimizer = torch.optim.Adam(model.parameters(), lr=args.lr)
    if args.schedule == "cosine":
        scheduler = torch.optim.lr_scheduler.CosineAnnealingLR(optimizer, T_max=args.epochs, eta_min=args.lr * 0.01)
    else:
        scheduler = torch.optim.lr_scheduler.StepLR(optimizer, step_size=args.step_epochs, gamma=args.step_gamma)
    first_epoch = 1
    os.makedirs(args.checkpoint_dir, exist_ok=True)
    latest = checkpoint_path(args.checkpoint_dir)
    if os.path.exists(latest) and not args.fresh:
        state = torch.load(latest)
        if state["hidden"] != args.hidden:
            raise SystemExit(f"{latest} has hidden size {state['hidden']}: use --hidden {state['hidden']} or --fresh")
        model.load_state_dict(state["model"])
        optimizer.load_state_dict(state["optimizer"])
        scheduler.load_state_dict(state["scheduler"])
        first_epoch = state["epoch"] + 1
        args.scale = str(state.get("scale", 400.0))
        print(f"resuming after epoch {state['epoch']} from {latest}")
    elif args.init:
        # Data do not outlive a machine, networks do (they are committed): a
        # new generation can go on from the last network's weights instead of
        # starting from random ones.
        start = load_file(args.init)
        if start.hidden != args.hidden:
            raise SystemExit(f"{args.init} has hidden size {start.hidden}: use --hidden {start.hidden}")
        model.load_state_dict(start.state_dict())
        print(f"starting from the weights of {args.init}")
    if args.scale == "auto":
        sample = data.take(train_idx[:SCALE_SAMPLE])
        _, _, score, result = decode(sample)
        scale = fit_scale(score, result)
        print(f"scale K {scale:.1f}, fitted to the results of {len(sample)} training positions")
    else:
        scale = float(args.scale)
        print(f"scale K {scale:.1f}")
    args.scale_value = scale

    print(f"{total} positions: {len(train_idx)} training ({epoch_size} an epoch), {validation_count} validation; "
          f"hidden {args.hidden}, lambda {args.lam}, {args.threads} threads")
    for epoch in range(first_epoch, args.epochs + 1):
        started = time.time()
        model.train()
        epoch_rng = np.random.default_rng(args.seed * 1000 + epoch)
        picked = epoch_rng.permutation(train_idx)[:epoch_size]
        running, batches = 0.0, 0
        for b in range(0, epoch_size, args.batch):
            views, target = batch_tensors(data.take(picked[b:b + args.batch]), args.lam, scale,
                                          epoch_rng if args.mirror else None)
            optimizer.zero_grad()
            loss = loss_of(model, views, target, scale)
            loss.backward()
            optimizer.step()
            model.clip()
            running += loss.item()
            batches += 1
        scheduler.step()
        validation_loss = validation_loss_of(model, validation, args)
        elapsed = time.time() - started
        print(f"epoch {epoch}/{args.epochs}  train loss {running / max(batches, 1):.6f}  "
              f"validation loss {validation_loss:.6f}  lr {optimizer.param_groups[0]['lr']:.2e}  "
              f"{epoch_size / max(elapsed, 1e-9):.0f} positions/s", flush=True)
        state = {"model": model.state_dict(), "optimizer": optimizer.state_dict(),
                 "scheduler": scheduler.state_dict(), "epoch": epoch, "hidden": args.hidden,
                 "validation_loss": validation_loss, "scale": scale}
        torch.save(state, latest + ".tmp")
        os.replace(latest + ".tmp", latest)
        torch.save(state, checkpoint_path(args.checkpoint_dir, f"epoch-{epoch}.pt"))
    export(model, args.out)
    print(f"wrote {args.out} (hidden {args.hidden})")


def validation_loss_of(model, records, args):
    """Mean loss over the validation records, a batch at a time."""
    model.eval()
    total = 0.0
    with torch.no_grad():
        for b in range(0, len(records), args.batch):
            chunk = records[b:b + args.batch]
            views, target = batch_tensors(chunk, args.lam, args.scale_value)
            total += loss_of(model, views, target, args.scale_value).item() * len(chunk)
    return total / len(records)


def load_checkpoint(path):
    state = torch.load(path)
    model = Network(state["hidden"])
    model.load_state_dict(state["model"])
    return model


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    t = commands.add_parser("train", help="data files to a network file")
    t.add_argument("--data", nargs="+", required=True, help="vardek-datagen --binary files")
    t.add_argument("--out", required=True, help="the network file to write (.vnn)")
    t.add_argument("--hidden", type=int, default=256, help="hidden units (16..1024, a multiple of 16)")
    t.add_argument("--epochs", type=int, default=30)
    t.add_argument("--epoch-size", type=int, default=0, help="positions an epoch (default: all training positions)")
    t.add_argument("--batch", type=int, default=16384)
    t.add_argument("--lr", type=float, default=1e-3)
    t.add_argument("--schedule", choices=["cosine", "step"], default="cosine")
    t.add_argument("--step-epochs", type=int, default=10, help="step schedule: epochs between drops")
    t.add_argument("--step-gamma", type=float, default=0.3, help="step schedule: factor of each drop")
    t.add_argument("--scale", default="auto",
                   help="K of the sigmoid from centipawns to expected score: a number, or auto (fitted to the data)")
    t.add_argument("--lambda", dest="lam", type=float, default=0.75, help="weight of the score against the result")
    t.add_argument("--val-fraction", type=float, default=0.02)
    t.add_argument("--val-max", type=int, default=200000, help="most validation positions scored per epoch")
    t.add_argument("--checkpoint-dir", default="checkpoints")
    t.add_argument("--fresh", action="store_true", help="ignore the checkpoint directory's last checkpoint")
    t.add_argument("--mirror", action="store_true",
                   help="mirror half the training positions left to right (twice the data's variety)")
    t.add_argument("--init", help="a network file whose weights training starts from (when not resuming)")
    t.add_argument("--threads", type=int, default=2)
    t.add_argument("--seed", type=int, default=1)
    e = commands.add_parser("export", help="a checkpoint to a network file")
    e.add_argument("--checkpoint", required=True)
    e.add_argument("--out", required=True)
    c = commands.add_parser("check", help="float values of FENs, to compare with vardek -evalnet")
    source = c.add_mutually_exclusive_group(required=True)
    source.add_argument("--checkpoint")
    source.add_argument("--net", help="a network file, its quantized weights read back as floats")
    c.add_argument("fens", nargs="+")
    args = parser.parse_args()
    torch.set_num_threads(getattr(args, "threads", 2))

    if args.command == "train":
        if not (16 <= args.hidden <= 1024 and args.hidden % 16 == 0):
            raise SystemExit("--hidden must be 16..1024 in steps of 16")
        train(args)
    elif args.command == "export":
        model = load_checkpoint(args.checkpoint)
        export(model, args.out)
        print(f"wrote {args.out} (hidden {model.hidden})")
    else:
        model = load_checkpoint(args.checkpoint) if args.checkpoint else load_file(args.net)
        for fen, value in zip(args.fens, evaluate_fens(model, args.fens)):
            print(f"{value:.2f}\t{fen}")


if __name__ == "__main__":
    main()

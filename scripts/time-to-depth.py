#!/usr/bin/env python3
"""Time to reach each depth with one search thread and with more, side by side.

Each position of the file is searched to each fixed depth by the bench tool,
once with 1 thread and once with N, alternately, RUNS times; the median times
and their ratio (1 thread / N threads) are printed, and the geometric mean of
the ratios per depth. Times depend on the machine and its load, so compare in
one run only.

    scripts/time-to-depth.py --threads 2 --depths 10-13 --runs 3 bench/depth-positions.txt
"""

import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_positions import read_positions  # noqa: E402

# A search shorter than this, with either count, is printed but left out of
# the mean: the bench times in whole ms, and a solved position takes none.
MIN_TIMED_MS = 10

ROW = re.compile(r"^\s*1\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+(\d+)\s+(\d+)\s*$")


def position_line(position, depth):
    rule, width, height, side, _, stones = position
    cells = " ".join(f"{x},{y},{code}" for x, y, code in stones)
    return f"{rule} {width} {height} {side} {depth} {cells}\n"


def bench_ms(bench, classic, threads, path):
    """(ms, nodes) of the single position in path."""
    command = [bench, "--threads", str(threads)] + (["--classic"] if classic else []) + [path]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        row = ROW.match(line)
        if row:
            return int(row.group(3)), int(row.group(2))
    raise RuntimeError(f"no result row in: {out}")


def depth_range(text):
    low, _, high = text.partition("-")
    return range(int(low), int(high or low) + 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("positions", nargs="?", default="bench/depth-positions.txt")
    parser.add_argument("--bench", default="build/bench/morvik-bench")
    parser.add_argument("--threads", type=int, default=2)
    parser.add_argument("--depths", type=depth_range, default=depth_range("8-12"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--classic", action="store_true")
    args = parser.parse_args()

    ratios_by_depth = {depth: [] for depth in args.depths}
    print(f"{'pos':>3} {'depth':>5} {'1 thread ms':>12} {f'{args.threads} threads ms':>13} {'ratio':>6}")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "position.txt")
        for number, position in enumerate(read_positions(args.positions), 1):
            for depth in args.depths:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(position_line(position, depth))
                one, many = [], []
                for _ in range(args.runs):
                    one.append(bench_ms(args.bench, args.classic, 1, path)[0])
                    many.append(bench_ms(args.bench, args.classic, args.threads, path)[0])
                single, parallel = statistics.median(one), statistics.median(many)
                if min(single, parallel) < MIN_TIMED_MS:
                    print(f"{number:>3} {depth:>5} {single:>12.0f} {parallel:>13.0f}  too short", flush=True)
                    continue
                ratio = single / parallel
                ratios_by_depth[depth].append(ratio)
                print(f"{number:>3} {depth:>5} {single:>12.0f} {parallel:>13.0f} {ratio:>6.2f}", flush=True)
    for depth, ratios in ratios_by_depth.items():
        if not ratios:
            print(f"depth {depth}: no position took {MIN_TIMED_MS} ms or more")
            continue
        mean = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
        print(f"depth {depth}: time-to-depth ratio {mean:.2f} (geometric mean over {len(ratios)} positions)")


if __name__ == "__main__":
    main()

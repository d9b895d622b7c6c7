#!/usr/bin/env python3
"""What the show_detail output costs a think that searches to a fixed depth.

Usage: detail-cost.py [--rounds N] [--positions FILE] [--deep DEPTH] [ENGINE]

One engine process per show_detail value (0, 1, 2, 3), all started at once.
Every round gives each position to the four in turn, the order rotating from
round to round, so that the machine's noise falls on all four alike. A think
is timed from the end of the BOARD block to the move line, reading every line
in between as a GUI would. The positions are those of the search bench, at
their bench depths, and, with --deep, the first of them once more at that
depth (a think long enough for the live marks). Prints the total think time
per value and its ratio to show_detail 0, and fails if a move differs.
"""
import argparse
import re
import subprocess
import sys
import time

from bench_positions import PROTOCOL_RULE, board_lines, read_positions


class Engine:
    def __init__(self, command, detail):
        self.detail = detail
        self.process = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        bufsize=1)
        self.send(f"INFO show_detail {detail}")

    def send(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def think(self, position):
        rule, width, height, side, depth, stones = position
        self.send(f"RECTSTART {width},{height}")
        if self.process.stdout.readline().strip() != "OK":
            raise SystemExit("RECTSTART refused")
        self.send(f"INFO rule {PROTOCOL_RULE[rule]}")
        self.send(f"INFO max_depth {depth}")
        self.send("INFO timeout_turn 100000000")
        board = ["BOARD"] + board_lines(side, stones)
        self.send("\n".join(board))
        start = time.perf_counter()
        self.send("DONE")
        lines = 0
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise SystemExit(f"show_detail {self.detail}: the engine ended")
            lines += 1
            if re.fullmatch(r"\d+,\d+", line.strip()):
                return line.strip(), time.perf_counter() - start, lines

    def close(self):
        self.send("END")
        self.process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine", nargs="?", default="build/morvik")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--positions", default="bench/positions.txt")
    parser.add_argument("--deep", type=int, default=12)
    args = parser.parse_args()
    positions = read_positions(args.positions)
    if args.deep:
        first = positions[0]
        positions.append(first[:4] + (args.deep,) + first[5:])
    details = [0, 1, 2, 3]
    engines = [Engine(args.engine, d) for d in details]
    total = {d: 0.0 for d in details}
    deep = {d: 0.0 for d in details}
    lines = {d: 0 for d in details}
    failed = False
    for round_number in range(args.rounds):
        for index, position in enumerate(positions):
            moves = {}
            shift = (round_number + index) % len(engines)
            for engine in engines[shift:] + engines[:shift]:
                move, seconds, count = engine.think(position)
                moves[engine.detail] = move
                total[engine.detail] += seconds
                if args.deep and index == len(positions) - 1:
                    deep[engine.detail] += seconds
                lines[engine.detail] += count
            if len(set(moves.values())) != 1:
                print(f"position {index + 1}: moves differ: {moves}", file=sys.stderr)
                failed = True
    for engine in engines:
        engine.close()
    print(f"{len(positions)} positions x {args.rounds} rounds, deepest think to depth {positions[-1][4]}")
    for d in details:
        text = f"show_detail {d}: {total[d] * 1000:8.0f} ms  {lines[d]:6d} lines  ratio {total[d] / total[0]:.3f}"
        if args.deep:
            text += f"   deep think alone: {deep[d] * 1000:7.0f} ms  ratio {deep[d] / deep[0]:.3f}"
        print(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Time the first think of new engine processes, as a match runner starts them.

Each think runs in a process of its own, given the memory limit a manager sends
(INFO max_memory) and a fixed turn, on a position of a bench positions file;
the engines given take turns, so that the machine's load falls on all of them
alike. For every think it prints the last completed iteration that show_detail
reports (depth, nodes, nodes a second), then the median nodes a second and the
depths reached for each engine and position.

  scripts/first-think.py --engine build/morvik --engine "other/morvik --classic"
                         [--positions bench/depth-positions.txt] [--runs 5]
                         [--turn-ms 500] [--max-memory 367001600]
"""

import argparse
import re
import statistics
import subprocess
import sys
import threading

from bench_positions import PROTOCOL_RULE, board_lines, read_positions

ITERATION = re.compile(r"MESSAGE depth (\d+) .*nodes (\d+) nps (\d+)")
MOVE = re.compile(r"^\d+,\d+\s*$")


def first_think(command, position, turn_ms, max_memory):
    """The last completed iteration (depth, nodes, nps) of one new process's think."""
    rule, width, height, side, _, stones = position
    start = "START %d" % width if width == height else "RECTSTART %d,%d" % (width, height)
    lines = [start, "INFO rule %d" % PROTOCOL_RULE[rule], "INFO timeout_match 0",
             "INFO timeout_turn %d" % turn_ms, "INFO show_detail 2", "INFO max_memory %d" % max_memory, "BOARD"]
    lines += board_lines(side, stones)
    lines.append("DONE")
    engine = subprocess.Popen(command, shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    # An engine that never answers is ended, and its think counts as depth 0.
    watchdog = threading.Timer(turn_ms / 1000 + 10, engine.kill)
    watchdog.start()
    try:
        engine.stdin.write("\n".join(lines) + "\n")
        engine.stdin.flush()
    except OSError:
        pass  # it has gone already; its output says so
    last = (0, 0, 0)
    answered = False
    for line in engine.stdout:
        match = ITERATION.match(line)
        if match:
            last = tuple(int(g) for g in match.groups())
        if MOVE.match(line):
            answered = True
            break
        if line.startswith("ERROR"):
            print("%s: %s" % (command, line.strip()), file=sys.stderr)
            break
    try:
        engine.stdin.write("END\n")
        engine.stdin.close()
    except OSError:
        pass  # it has gone already
    engine.wait()
    watchdog.cancel()
    return last if answered else (0, 0, 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", action="append", required=True, help="engine command line (repeatable)")
    ap.add_argument("--positions", default="bench/depth-positions.txt")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--turn-ms", type=int, default=500)
    ap.add_argument("--max-memory", type=int, default=367001600)
    args = ap.parse_args()

    positions = read_positions(args.positions)
    results = {(e, p): [] for e in args.engine for p in range(len(positions))}
    for run in range(args.runs):
        for p, position in enumerate(positions):
            for engine in args.engine:
                depth, nodes, nps = first_think(engine, position, args.turn_ms, args.max_memory)
                results[(engine, p)].append((depth, nodes, nps))
                print("run %d position %d %s: depth %d nodes %d nps %d" % (run + 1, p + 1, engine, depth, nodes, nps))
    for p in range(len(positions)):
        for engine in args.engine:
            thinks = results[(engine, p)]
            print("position %d %s: median nps %d, depths %s" % (
                p + 1, engine, statistics.median(t[2] for t in thinks), " ".join(str(t[0]) for t in thinks)))


if __name__ == "__main__":
    main()

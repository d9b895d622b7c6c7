#!/usr/bin/env python3
"""Score an engine on the tactics suite: the share of positions where its reply is a good cell.

Each position is sent as a BOARD with a fixed time a move; a hit is a reply among
the position's winning (kind win) or saving (kind defend) cells.
"""

import argparse
import concurrent.futures
import glob
import os
import queue
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_engine import Engine, follow_outcome  # noqa: E402
from tactics_format import board_text, cell_text, read_suite  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def default_suites():
    return sorted(p for p in glob.glob(os.path.join(HERE, "tactics", "tactics-*.txt"))
                  if not os.path.basename(p).startswith("tactics-games-"))


def share(hits, total):
    return "%3d/%-3d %5.1f%%" % (hits, total, 100.0 * hits / total if total else 0.0)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--engine", default="build/morvik", help="engine command line (run through a shell)")
    ap.add_argument("--time-ms", type=int, default=1000, help="INFO timeout_turn a position")
    ap.add_argument("--suite", nargs="+", default=None, help="suite files (default: tools/suites/tactics/tactics-*.txt)")
    ap.add_argument("--jobs", type=int, default=1, help="engine processes at once")
    ap.add_argument("--verify-depth", type=int, default=0,
                    help="search each missed reply to this fixed depth with the same engine and say what it finds")
    ap.add_argument("--show", action="store_true", help="draw the board of each missed position")
    args = ap.parse_args()

    positions = []
    for path in args.suite or default_suites():
        for p in read_suite(path):
            positions.append((path, p))
    if not positions:
        sys.exit("no positions")

    engines = queue.Queue()
    procs = [Engine(args.engine) for _ in range(max(1, args.jobs))]
    for e in procs:
        engines.put(e)

    def play(item):
        _, p = item
        engine = engines.get()
        try:
            r = engine.think(p.rule, p.width, p.height, p.stones, time_ms=args.time_ms)
        finally:
            engines.put(engine)
        return r.move

    def verify(item):
        """(note, whether the reply is shown to win) for a missed reply."""
        _, p, move = item
        if move is None or args.verify_depth <= 0:
            return "", False
        engine = engines.get()
        try:
            result, k, finished, _ = follow_outcome(
                lambda st: engine.think(p.rule, p.width, p.height, st, depth=args.verify_depth, time_ms=30000),
                p.rule, p.width, p.height, p.stones + [move + (p.tomove,)], args.verify_depth)
        finally:
            engines.put(engine)
        # The labels list the wins found to their depth within 2 cells of the stones; a slower
        # or farther win can be missing, and a miss is then the suite's fault.
        if p.kind == "win" and result == "loss":
            return " (the reply wins as well: the opponent's loss in %d at depth %d; not in the labels)" % (
                k, args.verify_depth), True
        if p.kind == "defend" and result == "win":
            return " (confirmed: the opponent then wins in %d)" % k, False
        return " (depth %d: %s)" % (args.verify_depth, "nothing proven" if finished else "search cut by time"), False

    start = time.time()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=len(procs)) as pool:
            moves = list(pool.map(play, positions))
            missed_items = [(path, p, m) for (path, p), m in zip(positions, moves) if m not in p.good]
            notes = dict(zip(((path, p.line) for path, p, _ in missed_items), pool.map(verify, missed_items)))
    finally:
        for e in procs:
            e.close()

    tally = {}
    missed = []
    for (path, p), move in zip(positions, moves):
        hit = move in p.good
        for key in ((p.rule, p.kind), (p.rule, "all"), ("total", p.kind), ("total", "all")):
            h, n = tally.get(key, (0, 0))
            tally[key] = (h + hit, n + 1)
        if not hit:
            missed.append((path, p, move))

    print("engine %s, %d ms a position, %d positions, %.0f s" % (args.engine, args.time_ms, len(positions),
                                                                time.time() - start))
    rules = [r for r in ("freestyle", "standard", "renju") if (r, "all") in tally]
    for rule in rules + ["total"]:
        cols = []
        for kind in ("win", "defend", "all"):
            if (rule, kind) in tally:
                cols.append("%s %s" % (kind, share(*tally[(rule, kind)])))
        print("%-9s  %s" % (rule, "   ".join(cols)))
    wins_too = sum(1 for path, p, _ in missed if notes[(path, p.line)][1])
    if args.verify_depth > 0 and ("total", "win") in tally:
        h, n = tally[("total", "win")]
        print("must-win, counting the replies verified to win as well: %s" % share(h + wins_too, n))
    if missed:
        print("missed:")
    for path, p, move in missed:
        played = cell_text(move) if move else "nothing"
        print("  %s:%d %s %s %dx%d played %s, expected %s%s" % (
            os.path.relpath(path), p.line, p.rule, p.kind, p.width, p.height, played,
            " ".join(cell_text(c) for c in p.good), notes[(path, p.line)][0]))
        if args.show:
            print(board_text(p.stones, p.width, p.height, p.good))


if __name__ == "__main__":
    main()

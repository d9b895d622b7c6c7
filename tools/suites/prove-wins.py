#!/usr/bin/env python3
"""Add to the tactics suite's must-win positions the cells proven to win.

make-tactics.py labels a cell as winning when the opponent's fixed-depth search
after it finds a loss, so a move that wins more slowly is missing from the
labels. This script proves such moves: a cell wins when, after it, every reply
of the opponent leaves the side to move a win that tools/threat_proof, the
solver for fours and threes, proves. A reply that makes a four is answered by
its one block, and the opponent's replies after that are tried again. A reply
on a cell forbidden to Black (Renju) loses at once and needs no proof; a block
that would put Black on one is no proof. Only the cells within two steps of a
stone are tried, and a cell is added only on proof: an unknown or failed solve
leaves it out. A position where more than one candidate cell in MAX_GOOD_SHARE
then wins is dropped, as make-tactics.py drops it: nearly any move wins there.

Without --write it only prints what it would change.
"""

import argparse
import concurrent.futures
import os
import queue
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_engine import Engine  # noqa: E402
from tactics_format import (MAX_GOOD_SHARE, cell_text, five_cells, format_position, near_cells,  # noqa: E402
                            proof_line, read_suite, rewrite_suite)

# Forced blocks followed after the cell before a proof is given up.
MAX_FORCED_BLOCKS = 4


class Prover:
    """One tools/threat_proof process, asked one position at a time so that a proof can stop at its first failure."""

    def __init__(self, command, budget):
        self.proc = subprocess.Popen([*command, "--budget", str(budget)], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)

    def wins(self, rule, width, height, attacker, stones):
        self.proc.stdin.write(proof_line(rule, width, height, attacker, stones))
        answer = self.proc.stdout.readline()
        if not answer or answer.startswith("error"):
            raise RuntimeError("threat_proof answered %r" % answer)
        return answer.split()[0] == "win"

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def replies_nearest_first(board, width, height):
    """The empty cells, those nearest the stones first: the replies that may defend fail soonest."""
    def distance(c):
        return min(max(abs(c[0] - x), abs(c[1] - y)) for x, y in board)
    cells = [(x, y) for y in range(height) for x in range(width) if (x, y) not in board]
    return sorted(cells, key=distance)


def wins_after(tools, p, stones, attacker, blocks=0):
    """Whether attacker, having just moved to make stones, wins against every reply. tools is a Prover
    and an Engine (only Renju asks it anything); blocks counts the forced blocks followed so far."""
    prover, engine = tools
    defender = "W" if attacker == "B" else "B"
    board = {(x, y): col for x, y, col in stones}
    if five_cells(board, p.width, p.height, p.rule, defender):
        return False
    forbidden = set()
    if p.rule == "renju" and defender == "B":
        forbidden = set(engine.forbidden(p.rule, p.width, p.height, stones))
    for reply in replies_nearest_first(board, p.width, p.height):
        if reply in forbidden:
            continue
        after = stones + [reply + (defender,)]
        if prover.wins(p.rule, p.width, p.height, attacker, after):
            continue
        # A four of the defender's is answered by its block, which the solver
        # proves nothing past unless the block is itself a threat.
        after_board = dict(board)
        after_board[reply] = defender
        fives = five_cells(after_board, p.width, p.height, p.rule, defender)
        if len(fives) != 1 or blocks == MAX_FORCED_BLOCKS or five_cells(after_board, p.width, p.height, p.rule,
                                                                          attacker):
            return False
        if p.rule == "renju" and attacker == "B" and fives[0] in engine.forbidden(p.rule, p.width, p.height, after):
            return False
        if not wins_after(tools, p, after + [fives[0] + (attacker,)], attacker, blocks + 1):
            return False
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--suite", nargs="+", required=True, help="suite files")
    ap.add_argument("--prove", metavar="CMD", default="build/tools/threat_proof",
                    help="tools/threat_proof command line (split as a shell would)")
    ap.add_argument("--budget", type=int, default=400000, help="solver nodes of each proof")
    ap.add_argument("--engine", default="build/morvik", help="engine command line, for Black's forbidden cells")
    ap.add_argument("--jobs", type=int, default=1, help="provers at once")
    ap.add_argument("--write", action="store_true", help="rewrite the suite files")
    args = ap.parse_args()

    suites = {path: read_suite(path) for path in args.suite}
    tools = queue.Queue()
    made = []
    for _ in range(max(1, args.jobs)):
        t = (Prover(shlex.split(args.prove), args.budget), Engine(args.engine))
        made.append(t)
        tools.put(t)

    def proven_cells(p):
        board = {(x, y): col for x, y, col in p.stones}
        t = tools.get()
        try:
            cells = [c for c in near_cells(board, p.width, p.height) if c not in p.good]
            if p.rule == "renju" and p.tomove == "B":
                forbidden = set(t[1].forbidden(p.rule, p.width, p.height, p.stones))
                cells = [c for c in cells if c not in forbidden]
            return [c for c in cells if wins_after(t, p, p.stones + [c + (p.tomove,)], p.tomove)]
        finally:
            tools.put(t)

    work = [(path, p) for path, positions in suites.items() for p in positions if p.kind == "win"]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        found = list(pool.map(lambda item: proven_cells(item[1]), work))
    for prover, engine in made:
        prover.close()
        engine.close()

    changes = {}
    for (path, p), cells in zip(work, found):
        if not cells:
            continue
        p.good = sorted(p.good + cells)
        wide = MAX_GOOD_SHARE * len(p.good) > p.cand
        print("%s:%d: %s: %s" % (path, p.line, "dropped, %d of %d cells win" % (len(p.good), p.cand) if wide
                                 else "also winning", " ".join(cell_text(c) for c in cells)))
        changes.setdefault(path, {})[p.line] = None if wide else format_position(p)
    for path, positions in suites.items():
        replaced = changes.get(path, {})
        dropped = sum(1 for line in replaced.values() if line is None)
        print("%s: %d win positions, %d given more winning cells, %d dropped" %
              (path, sum(1 for p in positions if p.kind == "win"), len(replaced) - dropped, dropped))
        if args.write and replaced:
            note = ("# Winning cells added by tools/suites/prove-wins.py (tools/threat_proof, %d solver nodes a "
                    "proof):\n# %d given more, %d dropped." % (args.budget, len(replaced) - dropped, dropped))
            rewrite_suite(path, replaced, note)


if __name__ == "__main__":
    main()

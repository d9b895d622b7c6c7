#!/usr/bin/env python3
"""Recheck the saving cells of the tactics suite's must-defend positions with longer searches.

make-tactics.py labels a cell as saving when a fixed-depth search after it finds
no win for the opponent, so a win just past that depth passes for a defence.
This script searches after each saving cell again, for a fixed time and with no
depth limit, with each of the given engines. A cell after which every one of
them finds the opponent's win stops being a saving cell, and so does one after
which any of them proves the win before it searches (the threat solver's
proof, reported as a win in 1), or one after which tools/threat_proof, the
solver for fours and threes given a budget far beyond a think's, proves the
opponent's win (--prove). A position left with no saving cell is
dropped, since the side to move is lost whatever it plays. (A search alone
is not a proof: it keeps a limited number of moves at inner nodes.) Labels
are only ever taken away, never added, and must-win positions are left as
they are.

Without --write it only prints what it would change.
"""

import argparse
import concurrent.futures
import os
import queue
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_engine import Engine, follow_outcome  # noqa: E402
from tactics_format import cell_text, format_position, proof_line, read_suite, rewrite_suite  # noqa: E402

NO_DEPTH_LIMIT = 100


def prove_wins(binary, budget, work):
    """For each (path, position, cell) of work, 'win' when tools/threat_proof proves the opponent's win
    by threats after the cell, else None."""
    lines = []
    for _, p, c in work:
        after = p.stones + [c + (p.tomove,)]
        attacker = "W" if p.tomove == "B" else "B"
        lines.append(proof_line(p.rule, p.width, p.height, attacker, after))
    try:
        run = subprocess.run([binary, "--budget", str(budget)], input="".join(lines), capture_output=True, text=True)
    except OSError as e:
        sys.exit("cannot run %s: %s" % (binary, e))
    if run.returncode != 0:
        sys.exit("%s failed: %s" % (binary, run.stderr.strip()))
    out = run.stdout.splitlines()
    if len(out) != len(lines) or any(o.startswith("error") for o in out):
        sys.exit("%s answered %r" % (binary, next((o for o in out if o.startswith("error")), len(out))))
    return ["win" if o.split()[0] == "win" else None for o in out]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--engine", nargs="*", default=["build/morvik", "build/morvik --classic"],
                    help="engine command lines (each run through a shell); all must find the win, or one prove it; "
                    "none with --prove leaves the proofs alone to judge")
    ap.add_argument("--time-ms", type=int, default=2000, help="INFO timeout_turn of each search")
    ap.add_argument("--suite", nargs="+", required=True, help="suite files")
    ap.add_argument("--jobs", type=int, default=1, help="engine processes at once")
    ap.add_argument("--write", action="store_true", help="rewrite the suite files")
    ap.add_argument("--prove", metavar="BIN", help="tools/threat_proof binary: its proven wins count too")
    ap.add_argument("--prove-budget", type=int, default=4000000, help="solver nodes of each proof")
    args = ap.parse_args()
    if not args.engine and not args.prove:
        ap.error("give an --engine or --prove")

    work = []
    suites = {}
    for path in args.suite:
        suites[path] = read_suite(path)
        for p in suites[path]:
            if p.kind == "defend":
                work.extend((path, p, c) for c in p.good)

    proofs = prove_wins(args.prove, args.prove_budget, work) if args.prove else [None] * len(work)

    engines = queue.Queue()
    sets = [[Engine(command) for command in args.engine] for _ in range(max(1, args.jobs))]
    for s in sets:
        engines.put(s)

    def opponent_wins(item, proof):
        """Whether the opponent's win after the cell is proven, or found by every engine or proven by one, and its k
        (0 for a proof of tools/threat_proof)."""
        if proof is not None:
            return True, 0
        if not args.engine:
            return False, 0
        _, p, c = item
        after = p.stones + [c + (p.tomove,)]
        engine_set = engines.get()
        longest = 0
        try:
            for engine in engine_set:
                think = lambda st: engine.think(p.rule, p.width, p.height, st, time_ms=args.time_ms)  # noqa: E731
                result, k, _, _ = follow_outcome(think, p.rule, p.width, p.height, after, NO_DEPTH_LIMIT)
                if result != "win":
                    return False, 0
                if k == 1:
                    return True, 1
                longest = max(longest, k)
        finally:
            engines.put(engine_set)
        return True, longest

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        verdicts = list(pool.map(opponent_wins, work, proofs))
    for s in sets:
        for e in s:
            e.close()

    lost = {}
    for (path, p, c), (wins, k) in zip(work, verdicts):
        if wins:
            lost.setdefault((path, p.line), []).append((c, k))

    for path, positions in suites.items():
        replaced = {}
        dropped = changed = 0
        for p in positions:
            gone = lost.get((path, p.line), [])
            if not gone:
                continue
            gone_cells = {c for c, _ in gone}
            what = ", ".join("%s (%s)" % (cell_text(c), "win in %d" % k if k else "proven win by threats")
                             for c, k in gone)
            p.good = [c for c in p.good if c not in gone_cells]
            if p.good:
                changed += 1
                replaced[p.line] = format_position(p)
                print("%s:%d: not saving: %s" % (path, p.line, what))
            else:
                dropped += 1
                replaced[p.line] = None
                print("%s:%d: dropped, every saving cell loses: %s" % (path, p.line, what))
        print("%s: %d defend positions, %d relabelled, %d dropped" %
              (path, sum(1 for p in positions if p.kind == "defend"), changed, dropped))
        if args.write and replaced:
            judges = ["%s, %d ms a search" % (" and ".join(args.engine), args.time_ms)] if args.engine else []
            if args.prove:
                judges.append("tools/threat_proof, %d solver nodes" % args.prove_budget)
            note = ("# Saving cells rechecked by tools/suites/recheck-tactics.py (%s):\n# "
                    "%d relabelled, %d dropped." % ("; ".join(judges), changed, dropped))
            rewrite_suite(path, replaced, note)


if __name__ == "__main__":
    main()

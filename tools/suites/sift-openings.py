#!/usr/bin/env python3
"""Keep the openings of a suite whose games the colours do not decide.

Most openings of a balanced suite are won by the same colour in both games of
a pair, whichever engine holds it, so a match between two engines learns
little from them. This plays each candidate opening once with each colour
between the engine at N nodes a move and the same engine at 2N, under the
referee, and keeps the openings where one engine won both games (or a game
was drawn): there the search decided, not the colour. The stronger side is
not favoured: an opening is kept whichever of the two won its pair.

    python3 tools/suites/make-openings.py --suite renju-15 --seed 2025 --count 460 --out-dir /tmp/c
    python3 tools/suites/sift-openings.py --suite renju-15 --candidates /tmp/c/renju-15.txt

The games use fixed node counts, so given the same engine the output is the
same on any machine, except that the engine answers a position of two stones
with a random move near them.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
make_openings = __import__("make-openings")

GAME_LINE = re.compile(r"^game (\d+): engine ([12]) black, (\S+) ")


def candidate_lines(path):
    """The opening lines of a suite file, comments and blank lines left out, taken
    in turn from each stone count, so that any first part of the sifted suite has
    as many openings of each count as the candidates allow."""
    by_count = {}
    for line in open(path):
        cells = line.split("#")[0].split()
        if cells:
            by_count.setdefault(len(cells), []).append(line.rstrip("\n"))
    queues = [by_count[k] for k in sorted(by_count)]
    return [q[i] for i in range(max(map(len, queues), default=0)) for q in queues if i < len(q)]


def pair_outcomes(referee_output):
    """{pair index: [black's score in the pair's first game, in its second]}."""
    scores = {}
    for line in referee_output.splitlines():
        m = GAME_LINE.match(line)
        if not m:
            continue
        game, black_engine, score = int(m.group(1)), m.group(2), m.group(3)
        first, second = score.split("-")
        black_score = {"1": 1.0, "0": 0.0}.get(first if black_engine == "1" else second, 0.5)
        scores.setdefault((game - 1) // 2, {})[game] = black_score
    return {pair: [games[g] for g in sorted(games)] for pair, games in scores.items() if len(games) == 2}


def colour_decided(black_scores):
    """True when the same colour won both games of a pair."""
    return black_scores in ([1.0, 1.0], [0.0, 0.0])


def play(args, suite, candidates_path, count):
    _, rule_name, _, size = suite
    command = [args.referee, "--engine1", args.engine, "--engine2", args.engine,
               "--engine1-info", "max_node %d" % args.nodes,
               "--engine2-info", "max_node %d" % (2 * args.nodes),
               "--rule", rule_name, "--size", str(size), "--games", str(2 * count),
               "--concurrency", str(args.concurrency), "--openings", candidates_path,
               "--timeout-turn", "30000", "--timeout-match", "0", "--report-every", "0"]
    result = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError("referee failed (exit %d)" % result.returncode)
    return result.stdout


def self_test():
    output = "\n".join([
        "game 1: engine 1 black, 1-0 five after 43 moves (x)",
        "game 2: engine 2 black, 1-0 five after 62 moves (x)",
        "game 3: engine 1 black, 1-0 five after 41 moves (x)",
        "game 4: engine 2 black, 0-1 five after 41 moves (x)",
        "game 6: engine 2 black, 1/2-1/2 full board (x)",
        "game 5: engine 1 black, 0-1 five after 30 moves (x)",
        "game 7: engine 1 black, 1-0 five after 30 moves (x)",
    ])
    outcomes = pair_outcomes(output)
    # Pair 0: engine 1 won both, once as each colour.
    assert outcomes[0] == [1.0, 0.0] and not colour_decided(outcomes[0])
    # Pair 1: black won both.
    assert outcomes[1] == [1.0, 1.0] and colour_decided(outcomes[1])
    # Pair 2: a draw, in whatever order the games ended.
    assert outcomes[2] == [0.0, 0.5] and not colour_decided(outcomes[2])
    # Pair 3 has one game only and is left out.
    assert 3 not in outcomes
    # Candidates are taken in turn from each stone count.
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
        f.write("# header\n0,0 1,1  # 2\n0,1 1,0  # 2\n0,0 1,1 2,2  # 3\n0,0 1,1 2,2 3,3  # 4\n")
        f.flush()
        assert [len(line.split("#")[0].split()) for line in candidate_lines(f.name)] == [2, 3, 4, 2]
    print("self-test passed")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description="Keep the openings whose pairs the colours do not decide.")
    parser.add_argument("--suite", choices=[s[0] for s in make_openings.SUITES])
    parser.add_argument("--candidates", help="a suite file made by make-openings.py")
    parser.add_argument("--engine", default=os.path.join(root, "build", "morvik"))
    parser.add_argument("--referee", default=os.path.join(root, "build", "tools", "referee", "referee"))
    parser.add_argument("--nodes", type=int, default=10000, help="the weaker side's nodes a move")
    parser.add_argument("--count", type=int, default=120, help="openings to keep")
    parser.add_argument("--concurrency", type=int, default=2)
    parser.add_argument("--out-dir", default=os.path.join(here, "openings", "sensitive"))
    parser.add_argument("--games-log", help="keep the referee's output here; if it exists, reuse it")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        return
    if not args.suite or not args.candidates:
        parser.error("--suite and --candidates are needed")
    suite = next(s for s in make_openings.SUITES if s[0] == args.suite)
    lines = candidate_lines(args.candidates)
    header = [line.rstrip("\n") for line in open(args.candidates) if line.startswith("#")]
    if args.games_log and os.path.exists(args.games_log):
        games = open(args.games_log).read()  # sifted before: only the selection is redone
    else:
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as ordered:
            ordered.write("\n".join(lines) + "\n")
            ordered.flush()
            games = play(args, suite, ordered.name, len(lines))
        if args.games_log:
            with open(args.games_log, "w") as f:
                f.write(games)
    outcomes = pair_outcomes(games)
    kept = [line for i, line in enumerate(lines) if i in outcomes and not colour_decided(outcomes[i])]
    print("%s: %d of %d candidates not decided by colour" % (args.suite, len(kept), len(lines)),
          file=sys.stderr)
    short = len(kept) < args.count
    kept = kept[:args.count]
    _, rule_name, _, size = suite
    out = [
        "# Strength-sensitive opening suite: %s %dx%d, %d openings." % (rule_name, size, size, len(kept)),
        "# Sifted by tools/suites/sift-openings.py --nodes %d from %d candidates:"
        % (args.nodes, len(lines)),
        "# kept when the engine at %d nodes a move and at %d, one game with each colour,"
        % (args.nodes, 2 * args.nodes),
        "# did not see the same colour win both games.",
        "# The candidates:",
    ] + ["#   " + line.lstrip("# ") for line in header]
    os.makedirs(args.out_dir, exist_ok=True)
    with open(os.path.join(args.out_dir, args.suite + ".txt"), "w") as f:
        f.write("\n".join(out + kept) + "\n")
    if short:
        raise SystemExit("only %d kept, %d wanted: give more candidates" % (len(kept), args.count))


if __name__ == "__main__":
    main()

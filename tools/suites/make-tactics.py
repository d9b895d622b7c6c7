#!/usr/bin/env python3
"""Build the tactics suite (must-win and must-defend positions) from the engine's self-play.

For each board (rule and size) it plays self-play games, stores them in
tactics-games-RULE-SIZE.txt, looks at the last plies of each game for a must-win
and a must-defend position, labels every candidate cell with fixed-depth searches
and writes tactics-RULE-SIZE.txt. Labelled games are cached in --work, so a run
that is stopped resumes where it was; --boards runs one rule at a time.
TACTICS_SLOW=SECONDS in the environment logs each search slower than that or
ended before its depth.
"""

import argparse
import concurrent.futures
import json
import os
import queue
import random
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_engine import Engine, follow_outcome  # noqa: E402
from tactics_format import (MAX_GOOD_SHARE, Position, five_cells, format_position, makes_five,  # noqa: E402
                            near_cells)

HERE = os.path.dirname(os.path.abspath(__file__))
BOARDS = {  # name: (rule, size, must-win target, must-defend target)
    "freestyle-15": ("freestyle", 15, 40, 40),
    "standard-15": ("standard", 15, 40, 40),
    "renju-15": ("renju", 15, 40, 40),
    "freestyle-20": ("freestyle", 20, 12, 12),
}
ROOT_DEPTH = 10  # does the side to move win, and does the opponent threaten one
DEFEND_DEPTH = 10  # after a defence: does the opponent still win
MIN_WIN_DEPTH = 6  # after a winning try: does the opponent lose (at least k + 3)
SEARCH_CAP_MS = 10000  # a search cut by this has not finished its depth: an uncertain label
WINDOW = 16  # plies before a game's end looked at
MIN_PLY = 8  # earlier positions come from the random opening rather than play
MAX_WIN_K = 7  # longer wins make the labels too dear (every cell searched to k + 3)


def other(col):
    return "W" if col == "B" else "B"


def mover_of(stones):
    return "BW"[len(stones) % 2]


class Labeller:
    """Searches of one engine, counted, with replies forced by a four followed."""

    def __init__(self, engine, rule, size):
        self.engine = engine
        self.rule = rule
        self.size = size
        self.searches = 0
        self.timeouts = 0

    def search(self, stones, depth):
        self.searches += 1
        t = time.time()
        r = self.engine.think(self.rule, self.size, self.size, stones, depth=depth, time_ms=SEARCH_CAP_MS)
        if os.environ.get("TACTICS_SLOW") and (time.time() - t > float(os.environ["TACTICS_SLOW"]) or
                                               (r.outcome is None and 0 < r.depth < depth)):
            print("slow search %.1f s: depth %d/%d %s stones=%s" % (time.time() - t, r.depth, depth, r.outcome,
                  ";".join("%d,%d" % (x, y) for x, y, _ in stones)), flush=True)
        return r

    def outcome(self, stones, depth):
        """('win' | 'loss' | None, k, finished, pv) for the side to move."""
        return follow_outcome(lambda st: self.search(st, depth), self.rule, self.size, self.size, stones, depth)

    def forbidden(self, stones):
        if self.rule != "renju" or mover_of(stones) != "B":
            return set()
        return set(self.engine.forbidden(self.rule, self.size, self.size, stones))


def far_cell(stones, size):
    """The empty cell farthest from every stone: a move that changes nothing nearby."""
    best, best_d = None, -1
    for y in range(size):
        for x in range(size):
            if any(s[0] == x and s[1] == y for s in stones):
                continue
            d = min(max(abs(x - s[0]), abs(y - s[1])) for s in stones)
            if d > best_d:
                best, best_d = (x, y), d
    return best


def line_order(cells, pv_cells):
    """Cells nearest to the opponent's winning line first, so a too-easy position is dropped early."""
    def key(c):
        if not pv_cells:
            return 0
        return min(max(abs(c[0] - p[0]), abs(c[1] - p[1])) for p in pv_cells)
    return sorted(cells, key=key)


def label_cells(lab, stones, cells, forbidden, depth, good_if, limit):
    """Search after each cell; good cells are those where the opponent's outcome is good_if.

    Returns (good, timeouts) or None once more than limit cells are good."""
    col = mover_of(stones)
    board = {(x, y): c for x, y, c in stones}
    good, timeouts = [], 0
    for c in cells:
        if c in forbidden:
            continue  # Black loses on a forbidden cell
        if makes_five(board, lab.size, lab.size, lab.rule, c[0], c[1], col):
            result, finished = "loss", True
        else:
            result, _, finished, _ = lab.outcome(stones + [c + (col,)], depth)
        if not finished:
            timeouts += 1
        if good_if(result):
            good.append((c, finished))
            if len(good) > limit:
                return None
    return good, timeouts


def study_position(lab, stones, want_win, want_defend, log):
    """A must-win or must-defend Position from these stones, or None."""
    rule, size = lab.rule, lab.size
    col = mover_of(stones)
    board = {(x, y): c for x, y, c in stones}
    if five_cells(board, size, size, rule, col) or five_cells(board, size, size, rule, other(col)):
        return None  # a four on the board leaves nothing to find
    result, k, finished, pv = lab.outcome(stones, ROOT_DEPTH)
    cells = near_cells(board, size, size)
    limit = len(cells) // MAX_GOOD_SHARE
    if result == "win" and want_win and k <= MAX_WIN_K:
        depth = max(MIN_WIN_DEPTH, k + 3)
        forbidden = lab.forbidden(stones)
        order = line_order(cells, pv[:1])
        got = label_cells(lab, stones, order, forbidden, depth, lambda r: r == "loss", limit)
        if got is None or not got[0]:
            log("  win dropped: %s" % ("too many winning cells" if got is None else "no winning cell found"))
            return None
        good, timeouts = got
        return Position(rule, size, size, "win", stones, sorted(c for c, _ in good), len(cells), depth, k,
                        "full" if timeouts == 0 else "partial%d" % timeouts, "")
    if result is not None or not want_defend:
        return None
    # The threat: the opponent wins if we play far away.
    passed = stones + [far_cell(stones, size) + (col,)]
    threat, k, done, pv = lab.outcome(passed, ROOT_DEPTH)
    if threat != "win":
        return None
    forbidden = lab.forbidden(stones)
    order = line_order(cells, pv[0::2])
    got = label_cells(lab, stones, order, forbidden, DEFEND_DEPTH, lambda r: r != "win", limit)
    if got is None or not got[0]:
        log("  defend dropped: %s" % ("too many saving cells" if got is None else "no saving cell"))
        return None
    good, timeouts = got
    if not all(f for _, f in good) or timeouts > 2:
        log("  defend dropped: a saving label rests on a search cut by time")
        return None
    return Position(rule, size, size, "defend", stones, sorted(c for c, _ in good), len(cells), DEFEND_DEPTH, k,
                    "full" if timeouts == 0 else "partial%d" % timeouts, "")


def play_game(engine, rule, size, seed):
    """A self-play game from a short random opening; each side at its own small depth."""
    rng = random.Random(seed)
    centre = size // 2
    stones = []
    for i in range(rng.randint(3, 5)):
        while True:
            c = (centre + rng.randint(-3, 3), centre + rng.randint(-3, 3))
            if all((s[0], s[1]) != c for s in stones):
                break
        stones.append(c + ("BW"[i % 2],))
    depths = {"B": rng.randint(3, 6), "W": rng.randint(3, 6)}
    board = {(x, y): c for x, y, c in stones}
    while len(stones) < size * size:
        col = mover_of(stones)
        if len(stones) < 14 and rng.random() < 0.08:
            # Now and then a random neighbour move, so games leave the engine's usual paths.
            choices = near_cells(board, size, size, 1)
            move = rng.choice(choices)
        else:
            r = engine.think(rule, size, size, stones, depth=depths[col], time_ms=3000)
            if r.move is None:
                break
            move = r.move
        stones.append(move + (col,))
        board[move] = col
        if makes_five(board, size, size, rule, move[0], move[1], col):
            return stones, col, depths
    return stones, None, depths


def study_game(lab, stones, winner, log):
    """At most one must-win and one must-defend position from the end of a game, earliest first."""
    found = {}
    if winner is None:
        return found
    n = len(stones)
    for p in range(max(MIN_PLY, n - WINDOW), n - 1):
        want_win = "win" not in found and mover_of(stones[:p]) == winner
        want_defend = "defend" not in found and mover_of(stones[:p]) != winner
        if not (want_win or want_defend):
            continue
        pos = study_position(lab, stones[:p], want_win, want_defend, log)
        if pos is not None:
            found[pos.kind] = (p, pos)
            log("  %s at ply %d: %d good of %d, k %d" % (pos.kind, p, len(pos.good), pos.cand, pos.k))
        if len(found) == 2:
            break
    return found


def games_path(name, out_dir):
    return os.path.join(out_dir, "tactics-games-%s.txt" % name)


def read_games(path):
    games = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                fields = dict(t.split("=", 1) for t in line.split())
                moves = [tuple(int(v) for v in m.split(",")) for m in fields["moves"].split(";")]
                stones = [m + ("BW"[i % 2],) for i, m in enumerate(moves)]
                games[int(fields["game"])] = (stones, fields["winner"] if fields["winner"] != "-" else None,
                                              fields["depths"])
    return games


def write_games(path, name, games):
    with open(path, "w") as f:
        f.write("# Self-play games of the engine on %s that the tactics suite was taken from.\n" % name)
        f.write("# game=N winner=B|W|- depths=BLACK/WHITE (fixed search depth of each side) "
                "moves=x,y;... (Black first)\n")
        for i in sorted(games):
            stones, winner, depths = games[i]
            f.write("game=%d winner=%s depths=%s moves=%s\n" % (
                i, winner or "-", depths, ";".join("%d,%d" % (x, y) for x, y, _ in stones)))


HEADER = """\
# Tactics suite for {name}: must-win and must-defend positions from the engine's self-play.
# Made by tools/suites/make-tactics.py; scored by tools/suites/score-tactics.py.
#
# One position a line, space-separated key=value fields:
#   rule    freestyle | standard | renju          size  WIDTHxHEIGHT
#   kind    win: the side to move has a forced win; a hit is a move in good
#           defend: the opponent threatens a forced win; a hit is a move in good
#   tomove  B | W (Black opens, so it follows from the stones)
#   stones  the stones in the order played, colour then x,y (x to the right, y down, from 0)
#   good    the winning (win) or saving (defend) cells, x,y joined by ';'
#   cand    how many cells were labelled: every empty cell within 2 cells of a stone
#   depth   the fixed search depth of the labels
#   k       the plies of the iteration that proved the win (win: the side to move's;
#           defend: the opponent's, were the side to move to pass)
#   proof   full: every label search finished its depth or proved the game;
#           partialN: N searches were cut at {cap} ms before their depth
#   src     board, game in tactics-games-{name}.txt and the number of stones (ply) taken
#
# How the labels were made, always searching to a fixed depth (show_detail lines):
# - The side to move has no four and neither has the opponent (no win in one move
#   and no forced single block).
# - win: the side to move's search to depth {root} says "win in k". A cell is good
#   when, after it, the opponent's search to `depth` (k + 3, at least {mindepth}) says
#   "loss in k". A good label rests on a found loss; a cell not labelled good is
#   only "no loss found to that depth", so good is a lower bound: a move that wins
#   more slowly, or one farther than 2 cells from the stones, can be missing
#   (score-tactics.py --verify-depth D checks each missed reply).
# - defend: the side to move's search to depth {root} proves nothing, and with a
#   stone put on the cell farthest from all stones (a pass) the opponent's search
#   says "win in k". A cell is good when, after it, the opponent's search to
#   `depth` finds no win. A not-good label rests on a found win; a good label is
#   only "no win found to that depth". Positions whose good labels rest on a search
#   cut by time are dropped.
# - When a search has one legal answer (a block of a four) the answer is played and
#   the search repeated. In Renju, Black's forbidden cells are never good.
# - Positions with no good cell or with more than one in {share} candidates are dropped.
#
# Found wins and losses are strong evidence, not proofs: the alpha-beta keeps only
# 16 moves at inner nodes (its leaf search of runs of fours is sound), so a defence
# outside those 16 could refute a "win in k".
"""


def write_suite(path, name, positions, engine_command):
    with open(path, "w") as f:
        f.write(HEADER.format(name=name, cap=SEARCH_CAP_MS, root=ROOT_DEPTH, mindepth=MIN_WIN_DEPTH,
                              share=MAX_GOOD_SHARE))
        f.write("# Labelled with: %s\n" % engine_command)
        for pos in positions:
            f.write(format_position(pos) + "\n")


def run_board(name, args, engines, log):
    rule, size, want_win, want_defend = BOARDS[name]
    want_win = args.win if args.win is not None else want_win
    want_defend = args.defend if args.defend is not None else want_defend
    os.makedirs(args.work, exist_ok=True)
    cache_path = os.path.join(args.work, "%s.jsonl" % name)
    cache = {}
    if os.path.exists(cache_path):
        with open(cache_path) as f:
            for line in f:
                rec = json.loads(line)
                cache[rec["game"]] = rec
    gpath = games_path(name, args.out)
    games = read_games(gpath)
    lock = threading.Lock()

    def counts():
        done = {"win": 0, "defend": 0}
        i = 0
        # Positions are taken game by game in order, so a rerun gives the same suite.
        while i in cache:
            for kind in cache[i]["positions"]:
                done[kind] += 1
            i += 1
        return done

    def work(i):
        engine = engines.get()
        try:
            t = time.time()
            if i in games:
                stones, winner, depths = games[i]
            else:
                stones, winner, d = play_game(engine, rule, size, "%s/%d/%d" % (name, args.seed, i))
                depths = "%d/%d" % (d["B"], d["W"])
            lab = Labeller(engine, rule, size)
            lines = []
            found = study_game(lab, stones, winner, lambda s: lines.append(s))
            positions = {}
            for kind, (p, pos) in found.items():
                pos.src = "%s:g%d:p%d" % (name, i, p)
                positions[kind] = format_position(pos)
            rec = {"game": i, "winner": winner, "depths": depths,
                   "moves": [[x, y] for x, y, _ in stones], "positions": positions,
                   "searches": lab.searches, "seconds": round(time.time() - t, 2)}
            with lock:
                cache[i] = rec
                games[i] = (stones, winner, depths)
                with open(cache_path, "a") as f:
                    f.write(json.dumps(rec) + "\n")
                log("%s game %d: %d stones, %s, %d searches, %.1f s" % (
                    name, i, len(stones), " ".join(sorted(positions)) or "nothing", lab.searches, rec["seconds"]))
                for s in lines:
                    log(s)
        finally:
            engines.put(engine)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        i = 0
        pending = set()
        while i < args.max_games:
            done = counts()
            if done["win"] >= want_win and done["defend"] >= want_defend:
                break
            while len(pending) < args.jobs and i < args.max_games:
                if i not in cache:
                    pending.add(pool.submit(work, i))
                i += 1
            if pending:
                finished, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for fut in finished:
                    fut.result()
        for fut in pending:
            fut.result()

    # Games and positions from the cache, in game order, up to the targets.
    taken = {"win": 0, "defend": 0}
    positions = []
    from tactics_format import parse_position
    i = 0
    kept_games = {}
    while i in cache:
        rec = cache[i]
        kept_games[i] = ([tuple(m) + ("BW"[j % 2],) for j, m in enumerate(rec["moves"])], rec["winner"], rec["depths"])
        for kind in ("win", "defend"):
            if kind in rec["positions"] and taken[kind] < (want_win if kind == "win" else want_defend):
                positions.append(parse_position(rec["positions"][kind]))
                taken[kind] += 1
        i += 1
    write_games(gpath, name, kept_games)
    write_suite(os.path.join(args.out, "tactics-%s.txt" % name), name, positions, args.engine_name or args.engine)
    seconds = sum(cache[j]["seconds"] for j in kept_games)
    log("%s: %d win, %d defend from %d games, %.0f s of labelling" % (name, taken["win"], taken["defend"],
                                                                       len(kept_games), seconds))


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--engine", default="build/morvik", help="engine command line (run through a shell)")
    ap.add_argument("--engine-name", help="how the suite header names the engine (default: --engine)")
    ap.add_argument("--boards", default="freestyle-15,standard-15,renju-15,freestyle-20",
                    help="comma-separated, from: " + ", ".join(BOARDS))
    ap.add_argument("--win", type=int, help="must-win positions a board (default per board)")
    ap.add_argument("--defend", type=int, help="must-defend positions a board (default per board)")
    ap.add_argument("--max-games", type=int, default=400, help="games a board at most")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=1, help="engine processes (at most 2 on a shared machine)")
    ap.add_argument("--out", default=os.path.join(HERE, "tactics"), help="where suite and game files go")
    ap.add_argument("--work", default="build/tactics-work", help="cache of labelled games, for resuming")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    engines = queue.Queue()
    procs = [Engine(args.engine) for _ in range(args.jobs)]
    for e in procs:
        engines.put(e)
    start = time.time()

    def log(s):
        print(s, flush=True)

    try:
        for name in args.boards.split(","):
            run_board(name, args, engines, log)
    finally:
        for e in procs:
            e.close()
    log("total %.0f s" % (time.time() - start))


if __name__ == "__main__":
    main()

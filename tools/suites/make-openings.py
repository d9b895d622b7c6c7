#!/usr/bin/env python3
"""Generate balanced opening suites for self-play matches.

Candidates are random openings of 2 to 5 stones near the centre, drawn from
a fixed seed; one per symmetry class is kept, scored by a fixed-depth search
of the engine, and kept only when the score is inside the band and neither
side has a proven win.  Given the same engine answers, the output is the same.

    python3 tools/suites/make-openings.py            # all four suites
    python3 tools/suites/make-openings.py --suite renju-15 --count 20 --out-dir /tmp/o
    python3 tools/suites/make-openings.py --self-test   # no engine needed
"""

import argparse
import os
import random
import re
import subprocess
import sys
import time

# name, rule name in the header, protocol rule code, board size
SUITES = [
    ("freestyle-15", "freestyle", 0, 15),
    ("freestyle-20", "freestyle", 0, 20),
    ("standard-15", "standard", 1, 15),
    ("renju-15", "renju", 4, 15),
]

BLACK, WHITE = 1, 2
REACH = 3  # Chebyshev distance from the centre cell
MIN_STONES, MAX_STONES = 2, 5

SYMMETRIES = [
    lambda x, y: (x, y),
    lambda x, y: (-y, x),
    lambda x, y: (-x, -y),
    lambda x, y: (y, -x),
    lambda x, y: (-x, y),
    lambda x, y: (x, -y),
    lambda x, y: (y, x),
    lambda x, y: (-y, -x),
]


def colour_of(index):
    return BLACK if index % 2 == 0 else WHITE


def canonical(opening):
    """The least of the 8 images of the opening as a set of (colour, dx, dy)."""
    stones = [(colour_of(i), x, y) for i, (x, y) in enumerate(opening)]
    return min(tuple(sorted((c,) + f(x, y) for c, x, y in stones)) for f in SYMMETRIES)


def has_five(opening):
    """True when a colour has five or more in a row (any rule counts it as over)."""
    cells = {(x, y): colour_of(i) for i, (x, y) in enumerate(opening)}
    for (x, y), c in cells.items():
        for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
            if cells.get((x - dx, y - dy)) == c:
                continue  # counted from the run's first stone
            n = 1
            while cells.get((x + n * dx, y + n * dy)) == c:
                n += 1
            if n >= 5:
                return True
    return False


# A forbidden black point needs a double three, a double four or an overline,
# each of at least five black stones: with fewer, every black stone is legal
# under Renju and no check is needed.
assert (MAX_STONES + 1) // 2 < 5


def random_opening(rng, stones):
    cells = [(x, y) for x in range(-REACH, REACH + 1) for y in range(-REACH, REACH + 1)]
    return rng.sample(cells, stones)


class Engine:
    """One engine process, asked for a fixed-depth score of each position."""

    DEPTH_LINE = re.compile(r"^MESSAGE depth (\d+) value (win in \d+|loss in \d+|-?\d+) ")
    MOVE_LINE = re.compile(r"^-?\d+,-?\d+$")

    def __init__(self, path, size, rule, depth, trace=False):
        self.trace = trace
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.size = size
        self.send("START %d" % size)
        reply = self.read()
        if reply != "OK":
            raise RuntimeError("engine refused START %d: %s" % (size, reply))
        self.send("ABOUT")
        about = dict(re.findall(r'(\w+)="([^"]*)"', self.read()))
        self.about = "%s %s" % (about.get("name", "?"), about.get("version", "?"))
        self.depth = depth
        for line in ("INFO rule %d" % rule, "INFO max_depth %d" % depth,
                     "INFO timeout_turn 100000",
                     "INFO show_detail 2"):
            self.send(line)

    def send(self, line):
        if self.trace:
            print("> " + line, file=sys.stderr)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read(self):
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("engine closed its output")
        if self.trace:
            print("< " + line.strip(), file=sys.stderr)
        return line.strip()

    def score(self, opening, depth):
        """(depth, value) for the side to move; value is an int or 'win'/'loss'."""
        if len(opening) > 2:
            return self.search(opening, depth)
        # The engine answers positions of two stones or fewer from a fixed
        # pattern without searching, so the first ply is searched here, over
        # the replies next to a stone, where any good reply lies this early.
        taken = set(opening)
        c = self.size // 2
        replies = sorted({(x + dx, y + dy) for x, y in opening for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                          if (x + dx, y + dy) not in taken
                          and 0 <= c + x + dx < self.size and 0 <= c + y + dy < self.size})
        best = None  # the side to move's best, as an int or 'win'/'loss'
        rank = lambda v: (2, 0) if v == "win" else (0, 0) if v == "loss" else (1, v)
        for reply in replies:
            _, value = self.search(opening + [reply], depth - 1)
            mine = "win" if value == "loss" else "loss" if value == "win" else -value
            if best is None or rank(mine) > rank(best):
                best = mine
            if best == "win":
                break
        return depth, best

    def search(self, opening, depth):
        if depth != self.depth:
            self.send("INFO max_depth %d" % depth)
            self.depth = depth
        to_move = colour_of(len(opening))
        self.send("BOARD")
        c = self.size // 2
        for i, (x, y) in enumerate(opening):
            self.send("%d,%d,%d" % (c + x, c + y, 1 if colour_of(i) == to_move else 2))
        self.send("DONE")
        last = None
        while True:
            line = self.read()
            m = self.DEPTH_LINE.match(line)
            if m:
                last = (int(m.group(1)), m.group(2))
            elif self.MOVE_LINE.match(line):
                break
            elif line.startswith("ERROR"):
                raise RuntimeError("engine: " + line)
        if last is None:
            raise RuntimeError("engine gave no depth line")
        depth, value = last
        if value.startswith("win"):
            return depth, "win"
        if value.startswith("loss"):
            return depth, "loss"
        return depth, int(value)

    def close(self):
        try:
            self.send("END")
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()


def generate(suite, args, log):
    name, rule_name, rule, size = suite
    # Each suite has its own stream, so regenerating one leaves the others alone.
    rng = random.Random("%d/%s" % (args.seed, name))
    counts = list(range(MIN_STONES, MAX_STONES + 1))
    quota = {k: args.count // len(counts) + (1 if i < args.count % len(counts) else 0)
             for i, k in enumerate(counts)}
    kept = {k: [] for k in counts}
    tried = {k: 0 for k in counts}
    drawn = {k: 0 for k in counts}
    seen = set()
    engine = Engine(args.engine, size, rule, args.depth, args.trace)
    start = time.monotonic()
    rejected = {"band": 0, "proven": 0}
    try:
        # Round robin over the stone counts, so no count starves the others.
        while any(len(kept[k]) < quota[k] for k in counts):
            for k in counts:
                if len(kept[k]) >= quota[k]:
                    continue
                # Draws bound the loop too: the classes of few stones run out.
                drawn[k] += 1
                if tried[k] >= args.max_tries or drawn[k] >= 20 * args.max_tries:
                    raise RuntimeError("%s: only %d of %d %d-stone openings after %d tries"
                                       % (name, len(kept[k]), quota[k], k, tried[k]))
                opening = random_opening(rng, k)
                key = canonical(opening)
                if key in seen:
                    continue
                seen.add(key)
                if has_five(opening):
                    continue
                tried[k] += 1
                depth, value = engine.score(opening, args.depth)
                if isinstance(value, str):
                    rejected["proven"] += 1
                    continue
                if abs(value) > args.band:
                    rejected["band"] += 1
                    continue
                # The engine's value is the side to move's; the file gives black's.
                black_value = value if colour_of(k) == BLACK else -value
                kept[k].append((opening, black_value, depth))
    finally:
        engine.close()
    seconds = time.monotonic() - start
    log("%s: %d kept of %d scored (%d outside the band, %d proven) in %.0f s"
        % (name, sum(len(v) for v in kept.values()), sum(tried.values()), rejected["band"],
           rejected["proven"], seconds))
    openings = [entry for k in counts for entry in kept[k]]
    return openings, seconds, engine.about


def write_suite(path, suite, openings, args, about):
    name, rule_name, _, size = suite
    values = [v for _, v, _ in openings]
    lines = [
        "# Opening suite: %s %dx%d, %d openings." % (rule_name, size, size, len(openings)),
        "# Made by tools/suites/make-openings.py --seed %d --depth %d --band %d"
        % (args.seed, args.depth, args.band),
        "# Each line: stones as x,y relative to the centre (%d,%d), black first, then"
        % (size // 2, size // 2),
        "# alternating; 2 to %d stones within %d cells of the centre, one per symmetry class."
        % (MAX_STONES, REACH),
        "# Kept when the engine's fixed-depth-%d search scores the position within"
        % args.depth,
        "# [-%d, +%d] with no proven win; the trailing value is black's view."
        % (args.band, args.band),
        "# Two stones: the engine answers those unsearched, so they get the best of the",
        "# depth-%d searches after each reply next to a stone." % (args.depth - 1),
        "# Engine: %s." % about,
        "# Values: min %d, max %d, mean %.1f." % (min(values), max(values), sum(values) / len(values)),
    ]
    if rule_name == "renju":
        lines.append("# At most three black stones: none can stand on a forbidden point.")
    for opening, value, depth in openings:
        stones = "  ".join("%d,%d" % xy for xy in opening)
        lines.append("%-40s # black %+d" % (stones, value))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def self_test():
    # The 8 images of an opening share one canonical form.
    opening = [(0, 0), (1, 2), (-1, 3)]
    forms = {canonical([f(x, y) for x, y in opening]) for f in SYMMETRIES}
    assert len(forms) == 1, forms
    # A colour swap is not a symmetry: black and white exchanging cells differ.
    assert canonical([(0, 0), (1, 0)]) != canonical([(1, 0), (0, 0)])
    # Same stones, other order within a colour: the same position.
    assert canonical([(0, 0), (1, 1), (2, 0), (1, -1)]) == canonical([(2, 0), (1, -1), (0, 0), (1, 1)])
    # A translation is no symmetry here: openings are tied to the centre.
    assert canonical([(0, 0), (1, 0)]) != canonical([(1, 0), (2, 0)])
    # Mirror images are one class, a shifted diagonal is not.
    assert canonical([(1, 2), (0, 0)]) == canonical([(2, 1), (0, 0)])
    assert canonical([(1, 2), (0, 0)]) != canonical([(1, 3), (0, 0)])
    # Fives, by colour and direction.
    five = [(0, 0), (0, 3), (1, 1), (1, 3), (2, 2), (2, 3), (3, 3), (3, 2), (4, 4)]
    assert has_five(five)
    assert not has_five(five[:-1])
    # The count of classes of two stones: 49*48 ordered pairs under 8 symmetries.
    cells = [(x, y) for x in range(-3, 4) for y in range(-3, 4)]
    classes = {canonical([a, b]) for a in cells for b in cells if a != b}
    fixed = sum(1 for f in SYMMETRIES for a in cells for b in cells
                if a != b and f(*a) == a and f(*b) == b)
    assert len(classes) == fixed // 8, (len(classes), fixed)  # Burnside
    print("self-test passed")


def read_suite(path):
    """The openings of a suite file, as the referee reads them."""
    openings = []
    for line in open(path):
        numbers = [int(t) for t in line.split("#")[0].replace(",", " ").split()]
        if numbers:
            assert len(numbers) % 2 == 0, line
            openings.append(list(zip(numbers[::2], numbers[1::2])))
    return openings


def check_suites(directory, minimum=100):
    """The committed files still hold what the generator promises."""
    for name, _, _, _ in SUITES:
        openings = read_suite(os.path.join(directory, name + ".txt"))
        assert len(openings) >= minimum, (name, len(openings))
        for opening in openings:
            assert MIN_STONES <= len(opening) <= MAX_STONES, (name, opening)
            assert len(set(opening)) == len(opening), (name, opening)
            assert all(max(abs(x), abs(y)) <= REACH for x, y in opening), (name, opening)
            assert not has_five(opening), (name, opening)
        assert len({canonical(o) for o in openings}) == len(openings), name
        print("%s: %d openings check out" % (name, len(openings)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description="Generate balanced opening suites.")
    parser.add_argument("--engine", default=os.path.join(root, "build", "morvik"))
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--depth", type=int, default=8, help="fixed search depth")
    # A whole tempo is worth about 150 to this search: 50 keeps openings near even.
    parser.add_argument("--band", type=int, default=50, help="keep |value| <= band")
    parser.add_argument("--count", type=int, default=120, help="openings per suite")
    parser.add_argument("--max-tries", type=int, default=2000, help="per stone count")
    parser.add_argument("--suite", action="append", choices=[s[0] for s in SUITES],
                        help="only this suite (repeatable); default all")
    parser.add_argument("--out-dir", default=os.path.join(here, "openings"))
    parser.add_argument("--trace", action="store_true", help="echo the engine dialogue")
    parser.add_argument("--self-test", action="store_true",
                        help="check the canonical forms and the suite files in --out-dir")
    args = parser.parse_args()
    if args.self_test:
        self_test()
        check_suites(args.out_dir)
        check_suites(os.path.join(args.out_dir, "sensitive"))  # made by sift-openings.py
        return
    os.makedirs(args.out_dir, exist_ok=True)
    log = lambda text: print(text, file=sys.stderr, flush=True)
    total = 0.0
    for suite in SUITES:
        if args.suite and suite[0] not in args.suite:
            continue
        openings, seconds, about = generate(suite, args, log)
        total += seconds
        write_suite(os.path.join(args.out_dir, suite[0] + ".txt"), suite, openings, args, about)
    log("total %.0f s" % total)


if __name__ == "__main__":
    main()

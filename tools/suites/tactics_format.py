"""Tactics suite lines and board helpers shared by make-tactics.py and score-tactics.py.

One position a line, space-separated key=value fields (see FIELDS); '#' starts a
comment line. Cells are x,y as in the protocol; lists are joined with ';'.
"""

RULES = {"freestyle": 0, "standard": 1, "renju": 4}
KINDS = ("win", "defend")
# At most one candidate cell in this many may be a good one: where more are,
# the position tells little of whether the right move was found.
MAX_GOOD_SHARE = 3
FIELDS = ("rule", "size", "kind", "tomove", "stones", "good", "cand", "depth", "k", "proof", "src")


class Position:
    def __init__(self, rule, width, height, kind, stones, good, cand, depth, k, proof, src):
        self.rule = rule
        self.width = width
        self.height = height
        self.kind = kind
        self.stones = list(stones)  # (x, y, 'B' or 'W') in the order played
        self.good = list(good)  # (x, y)
        self.cand = cand
        self.depth = depth
        self.k = k
        self.proof = proof
        self.src = src
        self.line = 0  # line number in its file, set by the reader

    @property
    def tomove(self):
        # Black opens, so equal counts mean Black is to move.
        blacks = sum(1 for s in self.stones if s[2] == "B")
        return "B" if blacks == len(self.stones) - blacks else "W"


def cell_text(c):
    return "%d,%d" % (c[0], c[1])


def parse_cell(text):
    x, y = text.split(",")
    return int(x), int(y)


def proof_line(rule, width, height, attacker, stones):
    """One input line of tools/threat_proof: does attacker, to move, win the stones by threats."""
    return "%s %d %d %s %s\n" % (rule, width, height, attacker, ";".join("%d,%d,%s" % s for s in stones))


def format_position(p):
    stones = ";".join("%s%d,%d" % (col, x, y) for x, y, col in p.stones)
    good = ";".join(cell_text(c) for c in p.good)
    values = {
        "rule": p.rule, "size": "%dx%d" % (p.width, p.height), "kind": p.kind, "tomove": p.tomove,
        "stones": stones, "good": good, "cand": str(p.cand), "depth": str(p.depth), "k": str(p.k),
        "proof": p.proof, "src": p.src,
    }
    return " ".join("%s=%s" % (f, values[f]) for f in FIELDS)


def parse_position(line):
    fields = {}
    for token in line.split():
        key, sep, value = token.partition("=")
        if not sep or key not in FIELDS or key in fields:
            raise ValueError("bad field %r" % token)
        fields[key] = value
    missing = [f for f in FIELDS if f not in fields]
    if missing:
        raise ValueError("missing fields: %s" % " ".join(missing))
    if fields["rule"] not in RULES:
        raise ValueError("unknown rule %r" % fields["rule"])
    if fields["kind"] not in KINDS:
        raise ValueError("unknown kind %r" % fields["kind"])
    width, height = (int(v) for v in fields["size"].split("x"))
    stones = []
    for s in fields["stones"].split(";"):
        if s[0] not in "BW":
            raise ValueError("stone without colour %r" % s)
        stones.append(parse_cell(s[1:]) + (s[0],))
    good = [parse_cell(c) for c in fields["good"].split(";")] if fields["good"] else []
    p = Position(fields["rule"], width, height, fields["kind"], stones, good, int(fields["cand"]),
                 int(fields["depth"]), int(fields["k"]), fields["proof"], fields["src"])
    check_position(p)
    if p.tomove != fields["tomove"]:
        raise ValueError("tomove %s does not match the stone counts" % fields["tomove"])
    return p


def check_position(p):
    seen = set()
    for i, (x, y, col) in enumerate(p.stones):
        if not (0 <= x < p.width and 0 <= y < p.height) or (x, y) in seen:
            raise ValueError("stone %d,%d off the board or repeated" % (x, y))
        if col != "BW"[i % 2]:
            raise ValueError("stones do not alternate from Black")
        seen.add((x, y))
    if not p.good:
        raise ValueError("no good cell")
    for c in p.good:
        if c in seen or not (0 <= c[0] < p.width and 0 <= c[1] < p.height):
            raise ValueError("good cell %d,%d is not an empty cell" % c)
    if len(p.good) > p.cand:
        raise ValueError("more good cells than candidates")


def read_suite(path):
    out = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            try:
                p = parse_position(text)
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, number, e))
            p.line = number
            out.append(p)
    return out


def rewrite_suite(path, replaced, note):
    """Rewrite a suite file: line n becomes replaced[n] (None deletes it), and the
    note goes after the header comments."""
    with open(path) as f:
        lines = f.read().splitlines()
    out = []
    for number, line in enumerate(lines, 1):
        if note is not None and not line.startswith("#"):
            out.append(note)
            note = None
        if number not in replaced:
            out.append(line)
        elif replaced[number] is not None:
            out.append(replaced[number])
    if note is not None:
        out.append(note)
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


DIRECTIONS = ((1, 0), (0, 1), (1, 1), (1, -1))


def run_length(board, width, height, x, y, col, dx, dy):
    """Stones of colour col in a row through the empty or own cell x,y along dx,dy, counting it."""
    n = 1
    for sign in (1, -1):
        cx, cy = x + sign * dx, y + sign * dy
        while 0 <= cx < width and 0 <= cy < height and board.get((cx, cy)) == col:
            n += 1
            cx += sign * dx
            cy += sign * dy
    return n


def makes_five(board, width, height, rule, x, y, col):
    """Whether col placing (or having placed) at x,y wins by a row under the rule."""
    exact = rule == "standard" or (rule == "renju" and col == "B")
    for dx, dy in DIRECTIONS:
        n = run_length(board, width, height, x, y, col, dx, dy)
        if n == 5 or (n > 5 and not exact):
            return True
    return False


def five_cells(board, width, height, rule, col):
    """Empty cells where col would make five: col has a four."""
    out = []
    for y in range(height):
        for x in range(width):
            if (x, y) not in board and makes_five(board, width, height, rule, x, y, col):
                out.append((x, y))
    return out


def near_cells(board, width, height, radius=2):
    """Empty cells within radius (king moves) of a stone, row by row."""
    out = []
    for y in range(height):
        for x in range(width):
            if (x, y) in board:
                continue
            if any((x + dx, y + dy) in board for dx in range(-radius, radius + 1) for dy in range(-radius, radius + 1)):
                out.append((x, y))
    return out


def board_text(stones, width, height, marks=()):
    """The board as rows of '.', 'X' (Black), 'O' (White) and '*' for marked cells; x to the right."""
    board = {(x, y): col for x, y, col in stones}
    rows = ["   " + " ".join("%x" % (x % 16) for x in range(width))]
    for y in range(height):
        row = []
        for x in range(width):
            col = board.get((x, y))
            row.append("X" if col == "B" else "O" if col == "W" else "*" if (x, y) in marks else ".")
        rows.append("%2d " % y + " ".join(row))
    return "\n".join(rows)

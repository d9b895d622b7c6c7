"""The search bench's positions file, read for the scripts that give its positions to an engine."""

# INFO rule of the file's rule numbers (0 Freestyle, 1 Standard, 2 Renju).
PROTOCOL_RULE = (0, 1, 4)


def read_positions(path):
    """(rule, width, height, side to move, depth, stones) a position; stones as (x, y, code)."""
    positions = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            fields = raw.split("#", 1)[0].split()
            if not fields:
                continue
            rule, width, height, side, depth = (int(v) for v in fields[:5])
            stones = [tuple(int(v) for v in s.split(",")) for s in fields[5:]]
            positions.append((rule, width, height, side, depth, stones))
    return positions


def board_lines(side, stones):
    """The BOARD block's stone lines: the side to move's stones 1, the opponent's 2, winning-line stones 3."""
    return [f"{x},{y},{3 if code == 3 else 1 if code == side else 2}" for x, y, code in stones]

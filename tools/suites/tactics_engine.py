"""One engine process driven over the protocol, for the tactics scripts."""

import subprocess

from tactics_format import RULES, makes_five

BIG_TIME_MS = 100000000


class Result:
    def __init__(self):
        self.move = None  # (x, y) or None when the engine answered no move
        self.depth = 0  # depth of the last iteration with a value
        self.played_depth = 0  # deeper than depth when the last iteration had one root move left
        self.outcome = None  # 'win', 'loss' or None
        self.k = 0  # plies of the iteration that proved the outcome
        self.score = None
        self.pv = []
        self.time_ms = 0


def parse_value(words, i):
    """(outcome, k, score, next index) from the words after 'value'."""
    if words[i] in ("win", "loss") and i + 2 < len(words) and words[i + 1] == "in":
        return words[i], int(words[i + 2]), None, i + 3
    if words[i] == "none":
        return None, 0, None, i + 1
    return None, 0, int(words[i]), i + 1


class Engine:
    def __init__(self, command):
        self.command = command
        self.proc = subprocess.Popen(command, shell=True, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.size = None
        self.rule = None
        self.depth = None
        self.time_ms = None

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read(self):
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("engine %r closed its output" % self.command)
        return line.strip()

    def read_reply(self):
        while True:
            line = self.read()
            if not line.startswith("MESSAGE") and not line.startswith("DEBUG"):
                return line

    def setup(self, rule, width, height, depth, time_ms):
        """depth None leaves the engine's own depth limit."""
        if self.size != (width, height):
            self.send("START %d" % width if width == height else "RECTSTART %d,%d" % (width, height))
            reply = self.read_reply()
            if reply != "OK":
                raise RuntimeError("START answered %r" % reply)
            self.size = (width, height)
            for key in ("timeout_match", "time_left"):
                self.send("INFO %s %d" % (key, BIG_TIME_MS))
            self.send("INFO show_detail 2")
        if self.rule != rule:
            self.send("INFO rule %d" % RULES[rule])
            self.rule = rule
        if depth is not None and self.depth != depth:
            self.send("INFO max_depth %d" % depth)
            self.depth = depth
        if self.time_ms != time_ms:
            self.send("INFO timeout_turn %d" % time_ms)
            self.time_ms = time_ms
        # The engine spends its time left over the game: keep it full.
        self.send("INFO time_left %d" % BIG_TIME_MS)

    def think(self, rule, width, height, stones, depth=None, time_ms=1000):
        """Search the position (stones as (x, y, colour) in order) for the side to move."""
        self.setup(rule, width, height, depth, time_ms)
        blacks = sum(1 for s in stones if s[2] == "B")
        mover = "B" if blacks == len(stones) - blacks else "W"
        self.send("BOARD")
        for x, y, col in stones:
            self.send("%d,%d,%d" % (x, y, 1 if col == mover else 2))
        self.send("DONE")
        r = Result()
        while True:
            line = self.read()
            words = line.split()
            if words[:2] == ["MESSAGE", "depth"] and "value" in words:
                r.depth = int(words[2])
                i = words.index("value") + 1
                r.outcome, r.k, r.score, _ = parse_value(words, i)
                r.pv = [tuple(int(v) for v in w.split(",")) for w in words[words.index("pv") + 1:]] \
                    if "pv" in words else []
            elif words[:2] == ["MESSAGE", "played"]:
                if "depth" in words:
                    r.played_depth = int(words[words.index("depth") + 1])
                if "time" in words:
                    r.time_ms = int(words[words.index("time") + 1])
            elif line.startswith("MESSAGE") or line.startswith("DEBUG"):
                continue
            elif line.startswith("ERROR"):
                return r
            else:
                x, y = line.split(",")
                r.move = (int(x), int(y))
                # The engine keeps its reply in its game record; later BOARDs replace it.
                return r

    def forbidden(self, rule, width, height, stones):
        """Black's forbidden cells in the position."""
        r = self.think(rule, width, height, stones, depth=1, time_ms=1000)
        if r.move is not None:
            self.send("TAKEBACK %d,%d" % r.move)
            if self.read_reply() != "OK":
                raise RuntimeError("TAKEBACK refused")
        self.send("YXSHOWFORBID")
        reply = self.read_reply()
        if not reply.startswith("FORBID"):
            raise RuntimeError("YXSHOWFORBID answered %r" % reply)
        digits = reply[len("FORBID"):].strip().rstrip(".")
        return [(int(digits[i:i + 2]), int(digits[i + 2:i + 4])) for i in range(0, len(digits), 4)]

    def close(self):
        try:
            self.send("END")
            self.proc.wait(timeout=5)
        except Exception:
            self.proc.kill()


def follow_outcome(search, rule, width, height, stones, depth):
    """('win' | 'loss' | None, k, finished, pv) for the side to move of stones.

    search(stones) thinks to depth. When the side to move has a single move that
    does not lose (a block of a four, say) the engine plays it without a value:
    then it is played and the next side searched, up to a dozen times."""
    flip = False
    stones = list(stones)
    for _ in range(12):
        r = search(stones)
        if r.move is None:
            return None, 0, True, []
        if r.outcome is not None or r.played_depth <= r.depth:
            finished = r.outcome is not None or r.depth >= depth
            result = r.outcome
            if flip and result is not None:
                result = "loss" if result == "win" else "win"
            return result, r.k, finished, r.pv
        blacks = sum(1 for s in stones if s[2] == "B")
        col = "B" if blacks == len(stones) - blacks else "W"
        board = {(x, y): c for x, y, c in stones}
        stones.append(r.move + (col,))
        if makes_five(board, width, height, rule, r.move[0], r.move[1], col):
            return ("loss" if flip else "win"), 1, True, []
        flip = not flip
    return None, 0, False, []

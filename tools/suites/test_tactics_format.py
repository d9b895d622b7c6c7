#!/usr/bin/env python3
"""Self-check of the tactics suite format and board helpers: python3 tools/suites/test_tactics_format.py"""

import glob
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_engine import Result, follow_outcome, parse_value  # noqa: E402
from tactics_format import (MAX_GOOD_SHARE, Position, five_cells, format_position, makes_five,  # noqa: E402
                            parse_position, read_suite, rewrite_suite)

HERE = os.path.dirname(os.path.abspath(__file__))


def sample():
    stones = [(7, 7, "B"), (8, 8, "W"), (7, 8, "B"), (9, 9, "W"), (7, 9, "B")]
    return Position("renju", 15, 15, "defend", stones, [(7, 6), (7, 10)], 40, 10, 3, "full", "renju-15:g3:p5")


class FormatTest(unittest.TestCase):
    def test_round_trip(self):
        p = sample()
        line = format_position(p)
        q = parse_position(line)
        self.assertEqual(format_position(q), line)
        self.assertEqual(q.stones, p.stones)
        self.assertEqual(q.good, p.good)
        self.assertEqual((q.rule, q.width, q.kind, q.cand, q.depth, q.k, q.proof, q.src),
                         ("renju", 15, "defend", 40, 10, 3, "full", "renju-15:g3:p5"))
        self.assertEqual(q.tomove, "W")

    def test_bad_lines(self):
        line = format_position(sample())
        for bad in (line.replace("tomove=W", "tomove=B"),  # wrong side to move
                    line.replace("good=7,6;7,10", "good=7,7"),  # good cell on a stone
                    line.replace("good=7,6;7,10", "good="),  # nothing to find
                    line.replace("B7,9", "W7,9"),  # colours do not alternate
                    line.replace("B7,9", "B7,7"),  # a cell twice
                    line.replace("rule=renju", "rule=caro"),
                    line.replace(" depth=10", ""),
                    line + " extra=1"):
            with self.assertRaises(ValueError, msg=bad):
                parse_position(bad)


class BoardTest(unittest.TestCase):
    def board(self, cells, col):
        return {c: col for c in cells}

    def test_five_and_overline(self):
        four = self.board([(1, 5), (2, 5), (3, 5), (4, 5)], "B")
        self.assertTrue(makes_five(four, 15, 15, "freestyle", 5, 5, "B"))
        self.assertTrue(makes_five(four, 15, 15, "standard", 0, 5, "B"))
        self.assertEqual(five_cells(four, 15, 15, "renju", "B"), [(0, 5), (5, 5)])
        gap = self.board([(1, 5), (2, 5), (3, 5), (4, 5), (6, 5)], "B")
        # Filling 5,5 makes six in a row.
        self.assertTrue(makes_five(gap, 15, 15, "freestyle", 5, 5, "B"))
        self.assertFalse(makes_five(gap, 15, 15, "standard", 5, 5, "B"))
        self.assertFalse(makes_five(gap, 15, 15, "renju", 5, 5, "B"))
        white = self.board([(1, 5), (2, 5), (3, 5), (4, 5), (6, 5)], "W")
        self.assertTrue(makes_five(white, 15, 15, "renju", 5, 5, "W"))
        diagonal = self.board([(10, 0), (9, 1), (8, 2), (7, 3)], "W")
        self.assertEqual(five_cells(diagonal, 15, 15, "standard", "W"), [(6, 4)])

    def test_engine_values(self):
        self.assertEqual(parse_value("value win in 7 nodes 3".split(), 1)[:3], ("win", 7, None))
        self.assertEqual(parse_value("value -20 nodes 3".split(), 1)[:3], (None, 0, -20))
        self.assertEqual(parse_value("value none time 0".split(), 1)[:3], (None, 0, None))


def result(move, depth=0, played_depth=0, outcome=None, k=0):
    r = Result()
    r.move, r.depth, r.played_depth, r.outcome, r.k = move, depth, played_depth, outcome, k
    return r


class FollowOutcomeTest(unittest.TestCase):
    def test_forced_reply_is_played_and_the_outcome_flipped(self):
        seen = []
        replies = [result((5, 5), played_depth=1), result((6, 6), depth=4, played_depth=4, outcome="win", k=3)]

        def search(stones):
            seen.append(list(stones))
            return replies[len(seen) - 1]
        stones = [(7, 7, "B"), (8, 8, "W")]
        self.assertEqual(follow_outcome(search, "freestyle", 15, 15, stones, 8)[:3], ("loss", 3, True))
        self.assertEqual(seen[1], stones + [(5, 5, "B")])

    def test_forced_five_wins_and_a_short_search_is_unfinished(self):
        stones = [(1, 5, "B"), (1, 9, "W"), (2, 5, "B"), (2, 9, "W"), (3, 5, "B"), (3, 9, "W"), (4, 5, "B"),
                  (4, 9, "W")]
        self.assertEqual(follow_outcome(lambda st: result((5, 5), played_depth=1), "standard", 15, 15, stones, 8)[:3],
                         ("win", 1, True))
        cut = result((6, 6), depth=5, played_depth=5, outcome=None)
        self.assertEqual(follow_outcome(lambda st: cut, "standard", 15, 15, stones, 8)[2], False)


class RewriteTest(unittest.TestCase):
    def test_lines_replaced_and_deleted_and_note_after_header(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "suite.txt")
            with open(path, "w") as f:
                f.write("# head\n# more\nfirst\nsecond\nthird\n")
            rewrite_suite(path, {3: "first'", 4: None}, "# note")
            with open(path) as f:
                self.assertEqual(f.read(), "# head\n# more\n# note\nfirst'\nthird\n")


class SuiteFilesTest(unittest.TestCase):
    def test_files_parse(self):
        paths = [p for p in glob.glob(os.path.join(HERE, "tactics", "tactics-*.txt"))
                 if "tactics-games-" not in p]
        for path in paths:
            positions = read_suite(path)
            self.assertTrue(positions, path)
            for p in positions:
                board = {(x, y): c for x, y, c in p.stones}
                # The suite promises no four on the board for either side.
                self.assertFalse(five_cells(board, p.width, p.height, p.rule, "B"), "%s:%d" % (path, p.line))
                self.assertFalse(five_cells(board, p.width, p.height, p.rule, "W"), "%s:%d" % (path, p.line))
                self.assertLessEqual(MAX_GOOD_SHARE * len(p.good), p.cand, "%s:%d" % (path, p.line))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Checks of prove-wins.py's proofs: python3 tools/suites/test_prove_wins.py [EMULATOR ...] THREAT_PROOF"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tactics_format import Position  # noqa: E402

prove_wins = __import__("prove-wins")  # the dash keeps it from an import statement

COMMAND = []  # the solver, after any emulator that runs it


def position(rule, size, stones):
    cells = [(int(s[1:].split(",")[0]), int(s[1:].split(",")[1]), s[0]) for s in stones.split(";")]
    return Position(rule, size, size, "win", cells, [], 0, 0, 0, "full", "test")


# Black's diagonal three is open on a long line: whatever White blocks, Black
# still wins, so a move far away wins too, only more slowly.
OPEN_THREE = position("freestyle", 15, "B8,9;W6,9;B5,5;W9,7;B6,10;W9,6;B7,8;W10,7;B9,10;W9,11")
# After White's 12,12 Black can make a four (11,15 or 12,16); White's block
# must be followed before the win shows.
FOUR_REPLY = position("freestyle", 20, "B9,8;W11,11;B8,12;W9,10;B9,13;W11,12;B10,14;W7,11;B10,11;W11,10;B11,13;"
                      "W10,10;B8,10")


class ProveWinsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prover = prove_wins.Prover(COMMAND, 400000)
        cls.tools = (cls.prover, None)

    @classmethod
    def tearDownClass(cls):
        cls.prover.close()

    def wins(self, p, cell, blocks=0):
        return prove_wins.wins_after(self.tools, p, p.stones + [cell + (p.tomove,)], p.tomove, blocks)

    def test_slower_wins_are_proven_and_losing_cells_are_not(self):
        cases = [(OPEN_THREE, (4, 4), True), (OPEN_THREE, (7, 7), True), (FOUR_REPLY, (12, 12), True),
                 (FOUR_REPLY, (0, 0), False), (FOUR_REPLY, (19, 19), False)]
        for p, cell, expected in cases:
            self.assertEqual(self.wins(p, cell), expected, cell)

    def test_a_four_in_reply_needs_its_block_followed(self):
        self.assertFalse(self.wins(FOUR_REPLY, (12, 12), blocks=prove_wins.MAX_FORCED_BLOCKS))


if __name__ == "__main__":
    COMMAND.extend(sys.argv[1:])
    del sys.argv[1:]
    unittest.main()

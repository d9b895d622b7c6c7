#!/usr/bin/env python3
"""Checks of tools/threat_proof: python3 tools/suites/test_threat_proof.py [EMULATOR ...] BINARY"""

import subprocess
import sys
import unittest

COMMAND = []  # the tool, after any emulator that runs it

# Renju, black to move against white's threat; after (5,7), the block of
# white's line, white still wins by threats, after (5,11) it does not.
OPENING = "4,8,B;9,6,W;6,10,B;4,7,W;8,5,B;5,6,W;7,9,B;3,7,W"


def answers(lines, *args):
    run = subprocess.run([*COMMAND, *args], input="".join(l + "\n" for l in lines), capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines()


class ThreatProofTest(unittest.TestCase):
    def test_proofs(self):
        status, out = answers(["renju 15 15 W %s;5,7,B" % OPENING, "renju 15 15 W %s;5,11,B" % OPENING,
                               "freestyle 15 15 B -"])
        self.assertEqual(status, 0)
        self.assertEqual([o.split()[0] for o in out], ["win", "no-win", "no-win"])
        # Too small a budget proves nothing either way.
        status, out = answers(["renju 15 15 W %s;5,7,B" % OPENING], "--budget", "1000")
        self.assertEqual(out, ["unknown 1000"])

    def test_bad_lines_get_an_error_and_the_rest_an_answer(self):
        bad = ["", "renju 15 15", "gomoku 15 15 B -", "renju 4 15 B -", "renju 15 33 B -", "renju 15 15 X -",
               "renju 15 15 B 15,0,B", "renju 15 15 B 1,1,B;1,1,W", "renju 15 15 B 1,1,Z", "renju 15 15 B 1,1",
               "renju 15 15 B 1,1,B;", "renju 15 15 B 1,1,Bx"]
        status, out = answers(bad + ["standard 15 15 W -"])
        self.assertEqual(status, 0)
        self.assertEqual(len(out), len(bad) + 1)
        for line, answer in zip(bad, out):
            self.assertTrue(answer.startswith("error: "), (line, answer))
        self.assertEqual(out[-1].split()[0], "no-win")

    def test_bad_arguments(self):
        for args in (["--budget", "0"], ["--budget", "x"], ["--budget"], ["--other", "1"]):
            status, out = answers([], *args)
            self.assertEqual(status, 2, args)
            self.assertEqual(out, [], args)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    COMMAND = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])

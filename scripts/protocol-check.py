#!/usr/bin/env python3
"""Plays a fixed protocol session with an engine and compares its replies.

Usage: protocol-check.py [--crlf] [--timeout S] [--transcript FILE] SESSION -- COMMAND [ARG ...]

SESSION lines:
  > TEXT      sent to the engine as one line (LF, or CR LF with --crlf)
  TEXT        a reply expected next, verbatim
  ~REGEX      a reply expected next, matching REGEX as a whole
  ?REGEX      the same, for a reply that may differ from run to run
  # ...       comment; blank lines are skipped
After each sent line the replies listed below it are read before the next
line is sent, so a reply from the worker thread never races the next command.
When the session ends the engine must close its output and exit with status 0
without writing anything more. Windows line ends (CR LF) in the output are
accepted; a reply must be a whole line.

--transcript writes the replies, with those of "?" lines blanked out, so that
the transcripts of different builds can be compared for equality.
Prints the time from start until the first reply (the start-up time).
"""
import argparse
import queue
import re
import subprocess
import sys
import threading
import time


class Abort(Exception):
    pass


def load_session(path):
    steps = []  # (line to send, [expected replies])
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("> "):
                steps.append((line[2:], []))
            elif not steps:
                sys.exit(f"{path}:{number}: a reply before any command")
            else:
                steps[-1][1].append((number, line))
    return steps


def matches(expected, actual):
    if expected[:1] in ("~", "?"):
        return re.fullmatch(expected[1:], actual) is not None
    return expected == actual


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--crlf", action="store_true", help="end sent lines with CR LF")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for one reply")
    parser.add_argument("--transcript", help="write the comparable replies to FILE")
    parser.add_argument("session")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no engine command")
    steps = load_session(args.session)
    line_end = b"\r\n" if args.crlf else b"\n"

    started = time.monotonic()
    engine = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
    replies = queue.Queue()

    def read_replies():
        for raw in engine.stdout:
            replies.put(raw)
        replies.put(None)

    threading.Thread(target=read_replies, daemon=True).start()

    failures = []
    transcript = []
    first_reply_ms = None
    sent = 0

    def next_reply():
        nonlocal first_reply_ms
        raw = replies.get(timeout=args.timeout)
        if raw is None:
            return None
        if first_reply_ms is None:
            first_reply_ms = (time.monotonic() - started) * 1000
        if not raw.endswith(b"\n"):
            failures.append(f"reply without a line end: {raw!r}")
        text = raw.rstrip(b"\n")
        if text.endswith(b"\r"):
            text = text[:-1]
        return text.decode("utf-8", "replace")

    try:
        for command_line, expected_replies in steps:
            engine.stdin.write(command_line.encode() + line_end)
            engine.stdin.flush()
            sent += 1
            for number, expected in expected_replies:
                try:
                    actual = next_reply()
                except queue.Empty:
                    failures.append(f"line {number}: no reply within {args.timeout:g} s after '{command_line}' (expected '{expected}')")
                    raise Abort()
                if actual is None:
                    failures.append(f"line {number}: output closed after '{command_line}' (expected '{expected}')")
                    raise Abort()
                transcript.append("(varies)" if expected.startswith("?") else actual)
                if not matches(expected, actual):
                    failures.append(f"line {number}: after '{command_line}' expected '{expected}', got '{actual}'")
        engine.stdin.close()
        while True:
            try:
                extra = next_reply()
            except queue.Empty:
                failures.append(f"output still open {args.timeout:g} s after the session ended")
                break
            if extra is None:
                break
            failures.append(f"unexpected reply at the end: '{extra}'")
        try:
            status = engine.wait(timeout=args.timeout)
            if status != 0:
                failures.append(f"exit status {status}")
        except subprocess.TimeoutExpired:
            failures.append("engine still running after the session ended")
    except (Abort, BrokenPipeError):
        pass
    finally:
        if engine.poll() is None:
            engine.kill()
            engine.wait()

    if args.transcript:
        with open(args.transcript, "w", encoding="utf-8") as f:
            f.writelines(line + "\n" for line in transcript)
    name = " ".join(command)
    ending = "CR LF" if args.crlf else "LF"
    if failures:
        for failure in failures:
            print(f"protocol-check [{name}, {ending}]: {failure}")
        print(f"protocol-check [{name}, {ending}]: FAILED after {sent} of {len(steps)} commands")
        return 1
    startup = f"{first_reply_ms:.0f} ms" if first_reply_ms is not None else "no reply"
    print(f"protocol-check [{name}, {ending}]: {len(steps)} commands, same replies; first reply after {startup}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

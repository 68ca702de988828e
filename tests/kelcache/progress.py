#!/usr/bin/env python3
"""kelcache's progress line, seen through a pseudo-terminal.

  tests/kelcache/progress.py --bin build/bin

A snapshot of 4 MiB is fed to `kelcache build - -o FILE` through a pipe
over about two seconds, so that the work passes the second after which the
line shows:

- with standard error on a pseudo-terminal, what reaches the terminal is
  one line redrawn in place ("\\rkelcache: building FILE: reading the
  snapshot, N MB", N growing) and erased at the end ("\\r", spaces, "\\r"),
  nothing else; the file is the one a run without a terminal makes;
- with standard error on a pipe, nothing at all is written to it;
- a short run on the terminal shows no line.

Each case prints one line; the status is 1 when any failed.
"""
import argparse
import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import threading
import time

CHUNK = 256 * 1024


def snapshot_bytes(kib):
    # One boot option file of text: quick to make, slow to feed.
    text = ("0123456789abcdef" * 64 + "\n") * kib
    return json.dumps({"tree": {"system": {"bootOptionFiles": {"big.cfg": {"content": text}}}}}).encode()


def feed_slowly(pipe, data, seconds):
    pause = seconds / max(1, len(data) // CHUNK)
    try:
        for at in range(0, len(data), CHUNK):
            pipe.write(data[at:at + CHUNK])
            pipe.flush()
            time.sleep(pause)
    finally:
        pipe.close()


def build(kelcache, data, out, seconds, terminal):
    """Runs the build fed over seconds; (status, what reached standard error)."""
    if terminal:
        master, slave = pty.openpty()
        err = slave
    else:
        err = subprocess.PIPE
    p = subprocess.Popen([kelcache, "build", "-", "-o", out], stdin=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, stderr=err)
    feeder = threading.Thread(target=feed_slowly, args=(p.stdin, data, seconds))
    feeder.start()
    seen = b""
    if terminal:
        os.close(slave)
        while True:
            try:
                got = os.read(master, 65536)
            except OSError:  # the terminal's other end is gone
                break
            if not got:
                break
            seen += got
        os.close(master)
    else:
        seen = p.stderr.read()
    p.wait()
    feeder.join()
    return p.returncode, seen


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    kelcache = os.path.join(args.bin, "kelcache")
    data = snapshot_bytes(4 * 1024)
    failures = 0

    def check(name, ok, detail=""):
        nonlocal failures
        print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + detail))
        failures += 0 if ok else 1

    with tempfile.TemporaryDirectory() as folder:
        plain, shown = os.path.join(folder, "plain.cache"), os.path.join(folder, "shown.cache")
        status, seen = build(kelcache, data, shown, 2.5, terminal=True)
        # The terminal turns each "\n" into "\r\n"; none is expected.
        line = re.escape(("kelcache: building %s: " % shown).encode())
        redraw = re.compile(rb"\r" + line + rb"[a-z ]+, \d+( of \d+)? (MB|slots|entries|places) *")
        drawn = [m.group(0)[1:] for m in redraw.finditer(seen)]
        rest = redraw.sub(b"", seen)
        check("the line is redrawn in place while the snapshot is read",
              status == 0 and len(drawn) >= 2 and b"reading the snapshot" in seen,
              "status %d, %r" % (status, seen[:300]))
        # Erased: as many spaces as the widest line drawn.
        widest = max((len(d) for d in drawn), default=0)
        check("the line is erased at the end, and nothing else is written",
              rest == b"\r" + b" " * widest + b"\r", "left %r after %d redraws" % (rest[:200], len(drawn)))

        status, seen = build(kelcache, data, plain, 1.5, terminal=False)
        check("no line when standard error is not a terminal", status == 0 and seen == b"",
              "status %d, %r" % (status, seen[:200]))
        with open(plain, "rb") as a, open(shown, "rb") as b:
            check("the file is the same either way", a.read() == b.read())

        # Small enough to be done well within the second, sanitizers too.
        status, seen = build(kelcache, snapshot_bytes(4), shown, 0, terminal=True)
        check("a short run shows no line", status == 0 and seen == b"", "status %d, %r" % (status, seen[:200]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

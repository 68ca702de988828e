#!/usr/bin/env python3
"""kelcache build cut short: by a signal while it writes, and by memory.

  tests/kelcache/limits.py --bin build/bin [--sanitized]

- SIGINT, SIGTERM and SIGHUP, sent to the kelcache process this test
  started (by its ID) while its temporary file exists, end it by that
  signal and leave no temporary file; the file it was to replace is either
  as it was or the complete new one.
- `yes | kelcache build - -o FILE` under `ulimit -v` runs out of memory
  quickly: the message names standard input and the status is 1, not an
  abort.  Skipped with --sanitized: AddressSanitizer reserves terabytes of
  address space at start and reports running out itself; skipped too, with
  its message, where kelcache does not even start under the limit (a
  32-bit build run by an emulator).

Each case prints one line; the status is 1 when any failed.
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time


LIMIT_KIB = 262144  # ulimit -v for the out-of-memory case: 256 MiB


def temporaries(folder):
    return [n for n in os.listdir(folder) if n.startswith(".kelcache-")]


def interrupt(kelcache, folder, sig):
    """Sends sig once the build's temporary exists; the outcome, or None when
    the build ended before its temporary was seen."""
    out = os.path.join(folder, "out.cache")
    with open(out, "w") as f:
        f.write("old\n")
    p = subprocess.Popen([kelcache, "build", os.path.join(folder, "big.json"), "-o", out],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    sent = False
    while p.poll() is None:
        if temporaries(folder):
            os.kill(p.pid, sig)
            sent = True
            break
    p.wait()
    if not sent:
        return None
    with open(out, "rb") as f:
        head = f.read(4)
    return p.returncode, temporaries(folder), head


def interrupted_builds(kelcache, folder):
    # A content of 32 MiB: the temporary lives long enough to be seen and
    # signalled.
    files = {"f": {"content": {"pattern": "0123456789abcdef" * 64, "length": 32 << 20}}}
    with open(os.path.join(folder, "big.json"), "w") as f:
        json.dump({"tree": {"system": {"bootOptionFiles": files}}}, f)
    failed = 0
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        name = signal.Signals(sig).name
        outcome = None
        for _ in range(5):
            outcome = interrupt(kelcache, folder, sig)
            if outcome is not None:
                break
        if outcome is None:
            print("FAILED %s: the build always ended before its temporary file was seen" % name)
            failed += 1
            continue
        status, left, head = outcome
        problems = []
        if status != -sig:
            problems.append("status %d, not ended by the signal" % status)
        if left:
            problems.append("temporary files left: %s" % " ".join(left))
        if head not in (b"old\n", b"ORXK"):
            problems.append("out.cache is neither the old file nor a cache file: %r" % head)
        if problems:
            print("FAILED %s: %s" % (name, "; ".join(problems)))
            failed += 1
        else:
            print("ok %s while writing: ended by the signal, no temporary file left" % name)
    return failed


def out_of_memory(kelcache, folder, sanitized):
    if sanitized:
        print("skipped out of memory under ulimit -v: AddressSanitizer reserves terabytes of "
              "address space and reports running out itself")
        return 0
    # An emulator may not start under the limit at all (qemu-i386 reserves
    # the whole 32-bit address space for a 32-bit build on a machine that
    # cannot run one itself).
    probe = subprocess.run(["sh", "-c", "ulimit -v %d && exec '%s' --version" % (LIMIT_KIB, kelcache)],
                           capture_output=True, timeout=60)
    if probe.returncode != 0:
        reason = (probe.stderr.decode(errors="replace").splitlines() or ["no message"])[0]
        print("skipped out of memory under ulimit -v: kelcache does not start under it here (%s)" % reason)
        return 0
    r = subprocess.run(["sh", "-c", "ulimit -v %d && yes | '%s' build - -o out.cache" % (LIMIT_KIB, kelcache)],
                       cwd=folder, capture_output=True, timeout=120)
    want = b"kelcache: standard input: out of memory\n"
    if r.returncode != 1 or r.stderr != want or os.path.exists(os.path.join(folder, "out.cache")):
        print("FAILED out of memory: status %d, stderr %r (wanted 1, %r, no out.cache)" %
              (r.returncode, r.stderr, want))
        return 1
    print("ok out of memory reading standard input: status 1, the input named")
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--sanitized", action="store_true", help="an AddressSanitizer build")
    args = ap.parse_args()
    kelcache = os.path.join(os.path.abspath(args.bin), "kelcache")
    failed = 0
    with tempfile.TemporaryDirectory(prefix="orxkel-limits-") as folder:
        failed += interrupted_builds(kelcache, folder)
    with tempfile.TemporaryDirectory(prefix="orxkel-limits-") as folder:
        failed += out_of_memory(kelcache, folder, args.sanitized)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""orxkeltools --linux against the Linux tools that do the same jobs, on this
machine, side by side: each pair runs in turns, the best of several runs of
each is kept, and their ratio is held against the target.  Then the same
with ten times the processes (sleeps the benchmark starts, and ends by
their IDs).  Prints one table per machine state; exits with 1 when a ratio
misses its target.

usage: bench/live.py --bin BUILD/bin [--runs N]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

# What the sleeps the benchmark starts are found by: a name and a pattern.
NAME = "sleep"
PATTERN = "sleep 3600"

# (our command, the peer, the largest ratio ours / peer allowed)
PAIRS = [
    (["ps"], ["ps", "-eL"], 1.0),
    (["ps", "-c"], ["ps", "-eLf"], 1.0),
    (["ps", "-J", "-c", "-s", "-T"], ["ps", "-eLf"], 1.0),
    (["pidof", NAME], ["pidof", NAME], 1.0),
    (["pgrep", "-f", PATTERN], ["pgrep", "-f", PATTERN], 1.0),
    (["lsof"], ["lsof", "-n", "-b", "-w"], 0.5),
    (["lspci", "-v"], ["lspci", "-v"], 0.5),
    (["uptime"], ["uptime"], 1.0),
    (["irqinfo"], ["cat", "/proc/interrupts"], 2.0),
]


def once(argv):
    """One run's wall time in seconds, output thrown away."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        subprocess.run(argv, stdout=null, stderr=null, stdin=subprocess.DEVNULL)
        return time.perf_counter() - start


def best_pair(ours, peer, runs):
    """The best of runs for each, run in turns so that a drift of the
    machine's speed reaches both alike."""
    once(ours), once(peer)  # warm the page cache
    a = b = float("inf")
    for _ in range(runs):
        a = min(a, once(ours))
        b = min(b, once(peer))
    return a, b


def processes():
    return sum(1 for p in os.listdir("/proc") if p.isdigit())


def table(tool, runs):
    print("%d processes" % processes())
    print("%-26s %9s  %-22s %9s  %6s  %s" % ("ours", "ms", "peer", "ms", "ratio", "target"))
    missed = 0
    for ours, peer, target in PAIRS:
        if shutil.which(peer[0]) is None:
            print("%-26s  skipped: %s is not installed" % ("--linux " + " ".join(ours), peer[0]))
            continue
        a, b = best_pair([tool, "--linux"] + ours, peer, runs)
        ratio = a / b
        verdict = "ok" if ratio <= target else "MISSED"
        missed += verdict != "ok"
        print("%-26s %9.1f  %-22s %9.1f  %6.2f  <= %.1f %s" % ("--linux " + " ".join(ours), a * 1000,
                                                                " ".join(peer), b * 1000, ratio, target, verdict))
    sys.stdout.flush()
    return missed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--runs", type=int, default=15)
    args = ap.parse_args()
    tool = os.path.abspath(os.path.join(args.bin, "orxkeltools"))
    started = [subprocess.Popen(["sleep", "3600"]) for _ in range(2)]
    try:
        time.sleep(0.2)
        missed = table(tool, args.runs)
        # Ten times the processes: nine more for each one there is.
        more = 9 * processes()
        started += [subprocess.Popen(["sleep", "3600"]) for _ in range(more)]
        time.sleep(0.5)
        print()
        missed += table(tool, args.runs)
    finally:
        for p in started:
            p.kill()
        for p in started:
            p.wait()
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

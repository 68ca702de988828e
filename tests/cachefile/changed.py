#!/usr/bin/env python3
"""A large cache file that shrinks or is written over while ps reads it.

ps is stopped (SIGSTOP) as soon as the file is mapped, the file is changed,
and ps is let go on: it must end with one line naming the file ("ps: read
error on cache file FILE: Cache file changed while it was read") and status
1, never a signal (a file cut short ends it at once, one written over when
ps has read on). The same for the simulator's snapshot. When ps ends
before it can be stopped (three times), the test is skipped (status 77).

    tests/cachefile/changed.py --bin build/bin [--worlds 10000]
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def snapshot(worlds, tag):
    """Worlds with cartels and command lines, each cartel a child of the first."""
    world, cartel = {}, {}
    for i in range(1, worlds + 1):
        wid = 1000 + i
        world[str(wid)] = {"name": "%s-%d" % (tag, i),
                           "info": {"worldId": wid, "cartelId": wid, "userspaceId": 1,
                                    "parentCartelId": 1001 if wid != 1001 else 0,
                                    "processGroupId": wid, "sessionId": wid, "type": "0x4"}}
        cartel[str(wid)] = {"cmdline": "/usr/bin/%s-%d --option=%d" % (tag, i, i)}
    return {"buildDate": "Dec 7 2026", "tree": {"world": world, "userworld": {"cartel": cartel}}}


def stopped_while_mapped(proc, path):
    """Stops proc once path shows among its mappings; False when it ended first."""
    maps = "/proc/%d/maps" % proc.pid
    while proc.poll() is None:
        try:
            with open(maps) as f:
                mapped = path in f.read()
        except OSError:
            mapped = False
        if mapped:
            os.kill(proc.pid, signal.SIGSTOP)
            # Stopped for sure before the file is touched.
            while proc.poll() is None:
                with open("/proc/%d/stat" % proc.pid) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "T":
                        return True
                time.sleep(0.001)
            return False
    return False


def attempt(tool, path, fresh, change, sim):
    """One run; the result, or None when ps ended before it was stopped."""
    with open(fresh, "rb") as src, open(path, "wb") as dst:
        dst.write(src.read())
    env = {"PATH": os.environ.get("PATH", ""), "TZ": "UTC"}
    argv = [tool, "ps", "-J", "-c"] if sim else [tool, "-c", path, "ps", "-J", "-c"]
    if sim:
        env["ORXKEL_SIMULATOR"] = path
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(argv, stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env)
        if not stopped_while_mapped(proc, path):
            proc.wait()
            return None
        change(path)
        os.kill(proc.pid, signal.SIGCONT)
        status = proc.wait(timeout=300)
        err.seek(0)
        return status, err.read().decode("utf-8", "replace")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--worlds", type=int, default=10000)
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    tool = os.path.join(bindir, "orxkeltools")
    kelcache = os.path.join(bindir, "kelcache")
    failures, skipped = 0, 0
    with tempfile.TemporaryDirectory(prefix="orxkel-changed-") as tmp:
        caches = {}
        for tag in ("old", "new"):
            src = os.path.join(tmp, tag + ".json")
            with open(src, "w") as f:
                json.dump(snapshot(args.worlds if tag == "old" else args.worlds // 2, tag), f)
            caches[tag] = os.path.join(tmp, tag + ".cache")
            subprocess.run([kelcache, "build", src, "-o", caches[tag]], check=True)
        path = os.path.join(tmp, "read.cache")

        def shrink(p):
            os.truncate(p, os.path.getsize(p) // 3)

        def overwrite(p):
            # Written over in place, as cp does: the same file, cut to nothing and filled again.
            with open(caches["new"], "rb") as src, open(p, "r+b") as dst:
                dst.truncate(0)
                dst.write(src.read())

        cases = [("a cache file cut short while ps reads it", shrink, False, "cache file"),
                 ("a cache file written over in place while ps reads it", overwrite, False, "cache file"),
                 ("the simulator's snapshot cut short while ps reads it", shrink, True, "simulator snapshot")]
        for title, change, sim, kind in cases:
            result = None
            for _ in range(3):
                result = attempt(tool, path, caches["old"], change, sim)
                if result is not None:
                    break
            if result is None:
                print("SKIP %s: ps ended before it could be stopped" % title)
                skipped += 1
                continue
            status, err = result
            want = "ps: read error on %s %s: Cache file changed while it was read" % (kind, path)
            lines = err.splitlines()
            if status == 1 and lines and lines[-1] == want and lines.count(want) == 1:
                print("ok   %s" % title)
            else:
                failures += 1
                print("FAIL %s: status %d (%s), want 1 and %r last\n  stderr: %r" % (
                    title, status, "signal %d" % -status if status < 0 else "exit", want, err[-500:]))
    if failures:
        return 1
    return SKIP if skipped == len(cases) else 0


if __name__ == "__main__":
    sys.exit(main())

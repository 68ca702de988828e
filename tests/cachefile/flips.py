#!/usr/bin/env python3
"""Single-bit flips of a small cache file, each read by several commands.

Every run on a flipped copy must either print exactly what the intact file
prints (standard output, standard error and status), or say that the file
is damaged and fail: refused at opening ("Couldn't use specifed cache file
FILE: ...", status 1), or reported at exit ("CMD: read error on cache file
FILE: Corrupt cache file", the command's failure status: 3 for pgrep, 1
otherwise). Anything else (another answer, a crash, a hang) is a silent
damage, and fails the test. `kelcache verify` must fail on every flipped
copy.

    tests/cachefile/flips.py --bin build/bin                 a sample (CI)
    tests/cachefile/flips.py --bin build/bin --all --jobs 2  every bit

The sample takes bits of the header, the slot table and the entries in a
fixed proportion, chosen by --seed; --flips sets its size.
"""
import argparse
import concurrent.futures
import os
import random
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The commands and their failure statuses.
COMMANDS = [(["ps", "-J", "-c"], 1), (["lsof"], 1), (["irqinfo"], 1), (["lspci"], 1), (["vdf"], 1),
            (["pgrep", "-fl", "d"], 3)]
# What opening may say of a damaged file.
REFUSALS = ["Corrupt cache file", "Unsupported cache file version", "Not a KEL cache file",
            "Truncated cache file"]
HEADER_SIZE, SLOT_SIZE = 128, 16


def run(tool, path, words, timeout):
    try:
        r = subprocess.run([tool, "-c", path] + words, capture_output=True, timeout=timeout,
                           stdin=subprocess.DEVNULL, env={"PATH": os.environ.get("PATH", ""), "TZ": "UTC"})
        return r.stdout, r.stderr, r.returncode
    except subprocess.TimeoutExpired:
        return b"", b"", "timeout"


def verdict(result, intact, path, words, failure):
    """'identical', 'reported' or 'silent'."""
    if result == intact:
        return "identical"
    out, err, status = result
    lines = err.decode("utf-8", "replace").splitlines()
    refused = ["Couldn't use specifed cache file %s: %s" % (path, text) for text in REFUSALS]
    if status == 1 and len(lines) == 1 and lines[0] in refused and not out:
        return "reported"
    damaged = "%s: read error on cache file %s: Corrupt cache file" % (words[0], path)
    if status == failure and lines and lines[-1] == damaged and lines.count(damaged) == 1:
        return "reported"
    return "silent"


def sample(size, header_bits, count, rng):
    """count bits: a quarter in the header, a quarter in the slot table, the rest in the entries."""
    table_end = header_bits[1]
    regions = [(0, HEADER_SIZE * 8), (HEADER_SIZE * 8, table_end * 8), (table_end * 8, size * 8)]
    shares = [count // 4, count // 4, count - 2 * (count // 4)]
    bits = []
    for (start, end), n in zip(regions, shares):
        bits += rng.sample(range(start, end), min(n, end - start))
    return sorted(bits)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--snapshot", default=os.path.join(HERE, "small.json"))
    ap.add_argument("--all", action="store_true", help="every bit of the file")
    ap.add_argument("--flips", type=int, default=20, help="the sample's size")
    ap.add_argument("--seed", type=int, default=21)
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=30)
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    tool = os.path.join(bindir, "orxkeltools")
    kelcache = os.path.join(bindir, "kelcache")

    with tempfile.TemporaryDirectory(prefix="orxkel-flips-") as tmp:
        cache = os.path.join(tmp, "intact.cache")
        subprocess.run([kelcache, "build", args.snapshot, "-o", cache], check=True)
        with open(cache, "rb") as f:
            good = f.read()
        slots = struct.unpack_from("<I", good, 80)[0]
        intact = {}
        for words, failure in COMMANDS:
            intact[tuple(words)] = run(tool, cache, words, args.timeout)
            if intact[tuple(words)][2] != 0:
                sys.exit("the intact file fails: %s" % " ".join(words))
        if args.all:
            bits = list(range(len(good) * 8))
        else:
            bits = sample(len(good), (HEADER_SIZE, HEADER_SIZE + slots * SLOT_SIZE), args.flips,
                          random.Random(args.seed))

        def flip(bit):
            path = os.path.join(tmp, "flip-%d.cache" % bit)
            damaged = bytearray(good)
            damaged[bit // 8] ^= 1 << (bit % 8)
            with open(path, "wb") as f:
                f.write(damaged)
            found = []
            for words, failure in COMMANDS:
                result = run(tool, path, words, args.timeout)
                found.append((words, verdict(result, intact[tuple(words)], path, words, failure), result))
            verified = subprocess.run([kelcache, "verify", path], capture_output=True).returncode
            os.unlink(path)
            return bit, found, verified

        counts = {"identical": 0, "reported": 0, "silent": 0}
        flips = {"identical": 0, "reported": 0, "silent": 0}
        missed = 0  # flips kelcache verify passed
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for bit, found, verified in pool.map(flip, bits):
                if verified != 1:
                    missed += 1
                    print("VERIFY PASSED: byte %d bit %d (status %d)" % (bit // 8, bit % 8, verified))
                kinds = [kind for _, kind, _ in found]
                for kind in kinds:
                    counts[kind] += 1
                flips["silent" if "silent" in kinds else "reported" if "reported" in kinds else "identical"] += 1
                for words, kind, (out, err, status) in found:
                    if kind == "silent":
                        print("SILENT: byte %d bit %d, %s: status %s\n  stderr: %r\n  stdout: %r" % (
                            bit // 8, bit % 8, " ".join(words), status, err[-300:], out[-300:]))
        print("%s cache file of %d bytes, seed %s: %d flips, %d runs" % (
            "every bit of a" if args.all else "a sample of a", len(good), "-" if args.all else args.seed,
            len(bits), len(bits) * len(COMMANDS)))
        print("runs:  identical %d, reported %d, silent %d" % (counts["identical"], counts["reported"],
                                                               counts["silent"]))
        print("flips: identical %d, reported %d, silent %d (a flip is silent when any run is)" % (
            flips["identical"], flips["reported"], flips["silent"]))
        print("kelcache verify: failed on %d flips, passed %d" % (len(bits) - missed, missed))
        return 1 if counts["silent"] or missed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Speed at scale: every figure of the scale table, measured side by side.

Builds hosts of 1,000, 10,000 and 100,000 worlds (and, with --million,
1,000,000 for the linearity of kelcache; not for CI) and prints, per row,
our figure, the reference it is held against and the ratio:

  ps -J -i -c at 100,000 worlds       against the same at 10,000 (and 150 ms)
  ps, ps -c -s -T, pidof, lsof         at 100,000 against 10,000 worlds
  halvex -v on the 100,000-world cache against the example host
  kelcache build / dump at 100,000     time, and peak memory against the JSON's size
  kelcache dump of a 64 MiB text       that repeats all but its last byte, against
                                       one that repeats nothing short
  vdu -a, 100,000 entries              against du -a (bench/vdu_walk.py)
  lspci with names                     against pciutils (bench/lspci_bench.sh)
  ps -J peak memory at 100,000 worlds

Times are medians of CPU time (user + system of the child), which a busy
machine disturbs less than wall time; runs of the two sides take turns.

    bench/scale.py --bin build/bin [--runs 7] [--million] [--skip-vdu] [--skip-lspci]

The hosts: bench/ps_scale.py's worlds and cartels (kernel worlds, cartels
with clone threads, four userspaces of shallow trees, zombie children),
and per cartel three standard descriptors plus up to three more (files,
sockets, pipes) and two to six mappings.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ps_scale  # noqa: E402

FD_KINDS = [("REG", "/var/log/proc-%d.log"), ("SOCKET", "tcp 0.0.0.0:%d"), ("PIPE", "pipe:[%d]"),
            ("REG", "/etc/proc-%d.conf"), ("CHAR", "/dev/urandom")]
MAP_KINDS = ["/usr/lib/libc.so", "/usr/lib/libproc-%d.so", "[heap]", "[stack]", "/usr/bin/proc-%d"]


def snapshot(n_worlds, seed=1):
    doc = ps_scale.snapshot(n_worlds, seed)
    doc["tree"]["system"] = {"version": {"product": "Orvik", "version": "9.1.0", "releaseLevel": "Release",
                                         "update": "0", "build": 42}}
    rnd = random.Random(seed + 1)
    for cid, cartel in doc["tree"]["userworld"]["cartel"].items():
        c = int(cid)
        fds = {"0": {"type": "CHAR", "description": "/dev/null"},
               "1": {"type": "CHAR", "description": "/dev/console"},
               "2": {"type": "CHAR", "description": "/dev/console"}}
        for fd in range(3, 3 + rnd.randint(0, 3)):
            kind, text = rnd.choice(FD_KINDS)
            fds[str(fd)] = {"type": kind, "description": text % c if "%d" in text else text}
        cartel["fd"] = {"fds": fds}
        maps = {}
        for m in range(rnd.randint(2, 6)):
            text = rnd.choice(MAP_KINDS)
            maps[str(m)] = {"length": rnd.randint(1, 4096) * 4096, "kind": 1, "prot": rnd.randint(1, 3),
                            "fd": -1, "description": text % c if "%d" in text else text}
        cartel["mem"] = {"mmaps": maps}
    return doc


def run(argv, env=None, cwd=None):
    """CPU seconds, wall seconds and peak memory (KiB) of one run; output thrown away.

    The peak memory is measured by GNU time where it is installed: a child
    forked from this (large) Python process would report the parent's size
    as its own peak, since the peak survives exec.
    """
    gnu_time = "/usr/bin/time"
    rss_file = None
    if os.access(gnu_time, os.X_OK):
        fd, rss_file = tempfile.mkstemp(prefix="orxkel-rss-")
        os.close(fd)
        argv = [gnu_time, "-f", "%M", "-o", rss_file] + list(argv)
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, cwd=cwd)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise SystemExit("failed (%d): %s" % (p.returncode, " ".join(argv)))
    rss = usage.ru_maxrss
    if rss_file is not None:
        with open(rss_file) as f:
            rss = int(f.read().split()[-1])
        os.unlink(rss_file)
    return usage.ru_utime + usage.ru_stime, wall, rss


def side_by_side(ours, theirs, runs):
    """Median CPU time of each, the runs taking turns after one warm-up each."""
    run(ours)
    run(theirs)
    a, b = [], []
    for _ in range(runs):
        a.append(run(ours)[0])
        b.append(run(theirs)[0])
    return statistics.median(a), statistics.median(b)


def row(what, ours, reference, ref_what, unit="ms", goal=None):
    scale = 1000.0 if unit == "ms" else 1.0
    ratio = ours / reference if reference else float("nan")
    verdict = ""
    if goal is not None:
        verdict = "ok" if ratio <= goal else "MISSED (goal %.2fx)" % goal
    print("%-34s %10.2f %s  %-30s %10.2f %s  %6.2fx  %s" % (
        what, ours * scale, unit, ref_what, reference * scale, unit, ratio, verdict))
    sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", required=True, help="build/bin with orxkeltools and kelcache")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--million", action="store_true", help="also 1,000,000 worlds (kelcache linearity)")
    ap.add_argument("--skip-vdu", action="store_true")
    ap.add_argument("--skip-lspci", action="store_true")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    tool = os.path.join(bindir, "orxkeltools")
    kelcache = os.path.join(bindir, "kelcache")
    example = os.path.join(os.path.dirname(bindir), "examples", "host.cache")
    sizes = [1000, 10000, 100000] + ([1000000] if args.million else [])
    print("load average: %.2f %.2f %.2f, %d CPUs" % (os.getloadavg() + (os.cpu_count(),)))

    with tempfile.TemporaryDirectory(prefix="orxkel-scale-") as tmp:
        caches, jsons, builds = {}, {}, {}
        for n in sizes:
            src = os.path.join(tmp, "w%d.json" % n)
            doc = snapshot(n)
            # A cartel that both sizes have (the same seed starts them alike).
            first_cartel = "proc-" + next(iter(doc["tree"]["userworld"]["cartel"]))
            with open(src, "w") as f:
                json.dump(doc, f)
            del doc
            cache = os.path.join(tmp, "w%d.cache" % n)
            builds[n] = run([kelcache, "build", src, "-o", cache])
            caches[n], jsons[n] = cache, src
            print("%d worlds: JSON %.1f MB, cache %.1f MB, kelcache build %.2f s CPU, %.0f MB peak" % (
                n, os.path.getsize(src) / 1e6, os.path.getsize(cache) / 1e6, builds[n][0],
                builds[n][2] / 1024))
        print()
        print("%-34s %13s  %-30s %13s  %7s" % ("work", "ours", "reference", "", "ratio"))

        big, mid = caches[100000], caches[10000]
        ps_j = ["ps", "-J", "-i", "-c"]
        ours, ref = side_by_side([tool, "-c", big] + ps_j, [tool, "-c", mid] + ps_j, args.runs)
        row("ps -J -i -c, 100k worlds", ours, ref, "ps -J -i -c, 10k worlds", goal=11)
        print("%-34s %10.2f ms  %-30s %10.2f ms  %6.2fx  %s" % (
            "ps -J -i -c, 100k worlds", ours * 1000, "goal", 150, ours / 0.150,
            "ok" if ours <= 0.150 else "MISSED"))
        for words in (["ps"], ["ps", "-c", "-s", "-T"], ["pidof", first_cartel], ["lsof"]):
            ours, ref = side_by_side([tool, "-c", big] + words, [tool, "-c", mid] + words, args.runs)
            row(" ".join(words) + ", 100k worlds", ours, ref, "the same, 10k worlds", goal=11)
        ours, ref = side_by_side([tool, "-c", big, "halvex", "-v"], [tool, "-c", example, "halvex", "-v"],
                                 args.runs * 3)
        row("halvex -v, 100k-world cache", ours, ref, "halvex -v, example host", goal=1.2)

        # The 3 s and 3x goals hold at 100,000 worlds; beyond, the time should
        # grow with the size (at most 11x per 10x) and the memory stay at 3x.
        cpu100k = {}
        for n in sizes[2:]:
            json_mb = os.path.getsize(jsons[n]) / 1e6
            for what, argv in (("build", [kelcache, "build", jsons[n], "-o", os.path.join(tmp, "again.cache")]),
                               ("dump", [kelcache, "dump", caches[n]])):
                cpu, _, rss = run(argv)
                label = "kelcache %s, %dk worlds" % (what, n // 1000)
                if n == 100000:
                    cpu100k[what] = cpu
                    row(label, cpu, 3.0, "goal 3 s", unit="s ", goal=1)
                else:
                    row(label, cpu, cpu100k[what], "the same, 100k worlds", unit="s ", goal=11)
                row("  peak memory", rss / 1024, json_mb * 3, "3x the JSON (%.0f MB)" % json_mb,
                    unit="MB", goal=1)
        # A content's pattern is found in one pass: a 64 MiB text that repeats
        # one byte but for its last dumps as fast as one that repeats nothing
        # short (it took six times as long while each period was tried).
        n = 64 << 20
        rnd = random.Random(3)
        block = "".join(rnd.choice("abcdefgh \n") for _ in range(1 << 16))
        dumps = {}
        for name, text in (("near", "a" * (n - 1) + "b"), ("plain", (block * (n // len(block)))[:n])):
            src, cache = os.path.join(tmp, name + ".json"), os.path.join(tmp, name + ".cache")
            with open(src, "w") as f:
                json.dump({"tree": {"system": {"bootOptionFiles": {"big.cfg": {"content": text}}}}}, f)
            run([kelcache, "build", src, "-o", cache])
            dumps[name] = [kelcache, "dump", cache]
        ours, ref = side_by_side(dumps["near"], dumps["plain"], max(args.runs // 2, 1))
        row("kelcache dump, 64 MiB near-repeat", ours, ref, "64 MiB repeating nothing short", unit="s ", goal=1.5)
        rss = max(run([tool, "-c", big, "ps", "-J"])[2] for _ in range(3))
        print("%-34s %10.1f MB  (cache file %.1f MB mapped)" % ("ps -J peak memory, 100k worlds", rss / 1024,
                                                                 os.path.getsize(big) / 1e6))
        sys.stdout.flush()

    if not args.skip_vdu:
        import vdu_walk
        f = vdu_walk.measure(bindir, 100000, args.runs)
        row("vdu -a, 100k entries (simulator)", f["vdu_cpu"], f["du_cpu"], "du -a", goal=1.2)
        if f["vdu_calls"] and f["du_calls"]:
            print("%-34s %d against %d" % ("  stat calls (vdu, du -a)", f["vdu_calls"][0], f["du_calls"][0]))
    if not args.skip_lspci:
        print()
        print("lspci (bench/lspci_bench.sh, wall time per run):")
        sys.stdout.flush()
        subprocess.run([os.path.join(HERE, "lspci_bench.sh"), os.path.dirname(bindir), str(max(args.runs * 5, 20))],
                       check=False)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Captures this machine with `kelcache capture` and compares what the tool
reads from the capture with what the Linux tools and sources say, in the same
moments.  Each comparison prints "ok: ...", "skipped: <why>" (the machine
lacks the tool or source, or reading it needs root) or "FAIL: ...".  The case
starts its own processes (sleep, and one whose name and arguments are not
UTF-8) and signals only those.

usage: compare.py --bin BUILD/bin
"""
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine  # noqa: E402
from machine import lines, run, show, words  # noqa: E402


def read_interrupts():
    rows = {}
    with open("/proc/interrupts", "rb") as f:
        cpus = len(f.readline().split())
        for line in f:
            head, _, rest = line.partition(b":")
            if not head.strip().isdigit():
                continue
            rows[int(head)] = [int(w) for w in rest.split()[:cpus]]
    return rows


def df_ramdisks():
    r = run(["df", "-k", "--output=target,size,used", "-t", "tmpfs", "-t", "ramfs"])
    out = {}
    for line in lines(r.stdout)[1:]:
        if line.strip():
            target, size, used = line.rsplit(None, 2)
            out[target.strip()] = (int(size), int(used))
    return out


def compare_lspci(report, tools, cache):
    pci_ids = "/usr/share/hwdata/pci.ids"
    devices = "/sys/bus/pci/devices"
    if not shutil.which("lspci"):
        report.skipped("lspci: pciutils is not installed")
        return
    if not os.path.isdir(devices) or not os.listdir(devices):
        report.skipped("lspci: the machine has no PCI functions")
        return
    mine = set()
    for line in lines(tools.cached(cache, "lspci", "-n").stdout):
        m = re.match(rb"(\S+) Class (\w+): (\w+:\w+)", line)
        if m:
            mine.add(m.groups())
    theirs = set()
    for line in lines(run(["lspci", "-nD"]).stdout):
        w = words(line)
        if len(w) >= 3:
            theirs.add((w[0], w[1].rstrip(b":"), w[2]))
    report.check(mine == theirs, "lspci -n: %d functions, same IDs and classes as pciutils" % len(mine),
                 "only ours %s, only pciutils' %s" % (sorted(mine - theirs), sorted(theirs - mine)))
    if not os.path.exists(pci_ids):
        report.skipped("lspci names: %s is missing" % pci_ids)
        return
    names = {}
    for line in lines(tools.cached(cache, "lspci").stdout):
        addr, _, rest = line.partition(b" ")
        # The interface a function carries follows its name in brackets.
        names[addr] = re.sub(rb" \[[^\]]*\]$", b"", rest.partition(b": ")[2].strip())
    bad = []
    for line in lines(run(["lspci", "-D", "-mm", "-i", pci_ids]).stdout):
        q = re.findall(rb'"([^"]*)"', line)
        if len(q) < 3:
            continue
        addr = words(line)[0]
        want = (q[1] + b" " + q[2]).strip()
        if names.get(addr) != want:
            bad.append((addr, names.get(addr), want))
    report.check(not bad, "lspci: same vendor and device names as pciutils for every function", show(repr(bad)))


def compare_amldump(report, tools, cache, work):
    tables = "/sys/firmware/acpi/tables"
    if not os.path.isdir(tables):
        report.skipped("amldump: the machine has no ACPI tables")
        return
    if os.geteuid() != 0:
        report.skipped("amldump: reading %s needs root" % tables)
        return
    out = os.path.join(work, "aml")
    os.mkdir(out)
    tools.cached(cache, "amldump", cwd=out)
    bad = []
    count = 0
    for name in sorted(os.listdir(tables)):
        path = os.path.join(tables, name)
        if not os.path.isfile(path):
            continue
        number = int(name[4:]) if name[4:].isdigit() else 1
        file = name[:4] + (".aml" if number == 1 else "-%d.aml" % (number - 1))
        count += 1
        got = os.path.join(out, file)
        if not os.path.exists(got) or open(got, "rb").read() != open(path, "rb").read():
            bad.append(name)
    report.check(not bad, "amldump: %d tables byte-identical to %s" % (count, tables), "not byte-identical: %s" % bad)


def main(report, tools, work, processes):
    held = os.path.join(work, "held-open.txt")
    with open(held, "w") as f:
        f.write("held\n")
    tag = str(40000 + os.getpid() % 20000)
    # Two sleeps with an argument no other process has, one that holds a
    # file open on descriptor 7, and one with a name and arguments that are
    # not UTF-8.
    ours = {processes.start(["sleep", tag]).pid for _ in range(2)}
    holder = processes.start(["sh", "-c", 'exec 7<"$1"; exec sleep %s1' % tag, "sh", held])
    odd = machine.odd_named(processes, work)
    machine.wait_for(lambda: machine.stat_fields(holder.pid)[1] == b"sleep")

    cache = os.path.join(work, "me.cache")
    tasks_before = machine.user_tasks()
    up_before = float(open("/proc/uptime").read().split()[0])
    load_before = [float(x) for x in open("/proc/loadavg").read().split()[:3]]
    irq_before = read_interrupts() if os.path.exists("/proc/interrupts") else None
    df_before = df_ramdisks() if shutil.which("df") else None
    r = tools.capture(cache)
    up_after = float(open("/proc/uptime").read().split()[0])
    load_after = [float(x) for x in open("/proc/loadavg").read().split()[:3]]
    irq_after = read_interrupts() if irq_before is not None else None
    df_after = df_ramdisks() if df_before is not None else None
    tasks_after = machine.user_tasks()
    if r.returncode != 0:
        report.fail("kelcache capture: status %d: %s" % (r.returncode, show(r.stderr)))
        return
    report.ok("kelcache capture (%s)" % (show(r.stderr.strip()).replace("\n", "; ") or "nothing skipped"))

    # A dump builds back to the same bytes.
    dump = os.path.join(work, "me.json")
    again = os.path.join(work, "again.cache")
    with open(dump, "wb") as f:
        f.write(run([tools.kelcache, "dump", cache]).stdout)
    run([tools.kelcache, "build", dump, "-o", again])
    report.check(open(cache, "rb").read() == open(again, "rb").read(),
                 "kelcache dump of the capture builds back byte-identical")

    compare_lspci(report, tools, cache)
    compare_amldump(report, tools, cache, work)

    # pidof and pgrep -f find the sleeps the case started, as procps does.
    pidof = set(int(x) for x in re.findall(rb"\d+", tools.cached(cache, "pidof", "sleep").stdout))
    pgrep = set(int(x) for x in re.findall(rb"\d+", tools.cached(cache, "pgrep", "-f", "^sleep %s$" % tag).stdout))
    if shutil.which("pidof"):
        procps = set(int(x) for x in words(run(["pidof", "sleep"]).stdout))
        report.check(ours <= pidof and ours <= procps,
                     "pidof sleep: finds the case's processes %s, as procps does" % sorted(ours),
                     "ours %s, procps %s" % (sorted(pidof), sorted(procps)))
    else:
        report.skipped("pidof: procps' pidof is not installed")
    if shutil.which("pgrep"):
        procps = set(int(x) for x in words(run(["pgrep", "-f", "^sleep %s$" % tag]).stdout))
        report.check(pgrep == ours == procps, "pgrep -f: the case's processes %s, as procps" % sorted(ours),
                     "ours %s, procps %s" % (sorted(pgrep), sorted(procps)))
    else:
        report.skipped("pgrep: procps is not installed")
    # The process named in bytes that are not UTF-8 is found by them.
    odd_found = tools.cached(cache, "pgrep", "-f", b"\xc3\\(")
    report.check(str(odd.pid).encode() in words(odd_found.stdout),
                 "pgrep -f: finds the process whose arguments are not UTF-8")

    # ps -u lists every task that lived through the capture.
    listed = set()
    for line in lines(tools.cached(cache, "ps", "-u").stdout)[1:]:
        w = words(line)
        if w and w[0].isdigit():
            listed.add(int(w[0]))
    lived = tasks_before & tasks_after
    missing = lived - listed
    report.check(not missing, "ps -u: all %d tasks that lived through the capture are listed" % len(lived),
                 "%d missing: %s" % (len(missing), sorted(missing)[:20]))

    # PID 1 of the /proc read is the first process of userspace 1, and
    # so are the case's own processes when they share its namespace.
    with open("/proc/%d/status" % os.getpid(), "rb") as f:
        nspid = [l for l in f if l.startswith(b"NSpid:")]
    same = not nspid or len(nspid[0].split()) == 2
    spaces = (words(tools.cached(cache, "userspaceof", "1").stdout) +
              words(tools.cached(cache, "userspaceof", str(holder.pid)).stdout))
    report.check(spaces == [b"1", b"1"] or (not same and spaces[:1] == [b"1"]),
                 "userspaceof: PID 1 and the case's process are in userspace 1",
                 "userspaceof 1, userspaceof %d: %r" % (holder.pid, spaces))

    # lsof shows the held file on descriptor 7.
    rows = [words(l) for l in lines(tools.cached(cache, "lsof").stdout)]
    report.check(any(r[:1] == [str(holder.pid).encode()] and b"7" in r and os.fsencode(held) in r for r in rows),
                 "lsof: %s open on descriptor 7 of %d" % (held, holder.pid))

    # uptime against /proc/uptime and /proc/loadavg.
    line = tools.cached(cache, "uptime").stdout
    m = re.search(rb"up (?:(\d+) days, )?(\d+):(\d+):(\d+), load average: ([\d.]+), ([\d.]+), ([\d.]+)", line)
    if not m:
        report.fail("uptime: unexpected output %r" % line)
    else:
        g = m.groups()
        seconds = int(g[0] or 0) * 86400 + int(g[1]) * 3600 + int(g[2]) * 60 + int(g[3])
        loads = [float(x) for x in g[4:]]
        within = int(up_before) <= seconds <= up_after + 1
        loads_ok = all(min(a, b) - 0.011 <= x <= max(a, b) + 0.011
                       for x, a, b in zip(loads, load_before, load_after))
        report.check(within and loads_ok,
                     "uptime: %d s and load %s agree with /proc/uptime and /proc/loadavg" % (seconds, loads),
                     "%r against uptime %s..%s, load %s..%s" % (line, up_before, up_after, load_before, load_after))

    # irqinfo against /proc/interrupts.
    if irq_before is None:
        report.skipped("irqinfo: /proc/interrupts is missing")
    else:
        bad = []
        rows = 0
        for line in lines(tools.cached(cache, "irqinfo").stdout)[1:]:
            m = re.match(rb"0x([0-9a-f]+):((?:\s+\d+)*)", line)
            if not m:
                continue
            irq = int(m.group(1), 16)
            counts = [int(x) for x in m.group(2).split()]
            rows += 1
            lo, hi = irq_before.get(irq), irq_after.get(irq)
            if lo is None or hi is None or len(counts) != len(lo) or not all(
                    a <= c <= b for c, a, b in zip(counts, lo, hi)):
                bad.append((irq, counts, lo, hi))
        report.check(not bad and rows == len(set(irq_before) & set(irq_after)),
                     "irqinfo: %d interrupts, counts within /proc/interrupts before and after" % rows,
                     "%d rows, /proc/interrupts %d; differing %s" % (rows, len(irq_before), bad[:5]))

    # vdf against df for the tmpfs and ramfs mounts.
    if df_before is None:
        report.skipped("vdf: df is not installed")
    else:
        bad = []
        rows = 0
        section = False
        for line in lines(tools.cached(cache, "vdf").stdout):
            if line.startswith(b"Ramdisk"):
                section = True
                continue
            w = words(line)
            if not section or len(w) < 4 or w[0] not in df_before:
                continue
            rows += 1
            size, used = int(w[1]), int(w[2])
            (s1, u1), (s2, u2) = df_before[w[0]], df_after.get(w[0], df_before[w[0]])
            # Sizes are whole MiB, rounded up; used is whole 4 KiB pages.
            if not (min(s1, s2) <= size < max(s1, s2) + 1024) or not (min(u1, u2) - 4 <= used <= max(u1, u2) + 4):
                bad.append((w[0], size, used, df_before[w[0]]))
        report.check(not bad and rows == len(df_before), "vdf: %d ramdisks agree with df" % rows,
                     "%d rows against df's %d; differing %s" % (rows, len(df_before), show(repr(bad))))


if __name__ == "__main__":
    machine.main_with(main, "capture-compare-")

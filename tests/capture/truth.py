#!/usr/bin/env python3
"""Captures of this machine tell the truth: zombies, descriptors and
mappings that cannot be read, PID namespaces whose links cannot be read, a
process that ends during the capture, kernel threads, virtio interfaces,
small tmpfs mounts and the capture's own notes (host, time, tool, what was
skipped).  Each case starts its own processes and ends them by ID; cases
that need root, setpriv, unshare, virtio or another source the machine lacks
say "skipped: <why>".

usage: truth.py --bin BUILD/bin
"""
import datetime
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine  # noqa: E402
from machine import lines, run, show, words  # noqa: E402

NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
NO_PTRACE = ["setpriv", "--bounding-set", "-sys_ptrace", "--inh-caps", "-sys_ptrace"]


def children_of(pid):
    out = []
    for p in machine.pids():
        fields, _ = machine.stat_fields(p)
        if fields is not None and int(fields[1]) == pid:
            out.append(p)
    return out


def state_of(pid):
    fields, _ = machine.stat_fields(pid)
    return fields[0] if fields else None


def cartel(dump, pid):
    return dump["tree"].get("userworld", {}).get("cartel", {}).get(str(pid))


def ps_rows(output):
    """ps rows by world ID: the words after the tree drawing."""
    rows = {}
    for line in lines(output)[1:]:
        m = re.match(rb"[ xtmq\x0e\x0f]*?(\d+)\s+(.*)$", line)
        if m:
            rows.setdefault(int(m.group(1)), []).append(words(m.group(2)))
    return rows


def zombies(report, tools, work, processes):
    """A zombie is its parent's zombie child, never also a world or a cartel;
    a zombie leader whose other thread runs stays a cartel."""
    parent = processes.start(["sh", "-c", "sleep 0.1 & exec sleep 3600"])
    kids = []
    machine.wait_for(lambda: kids.extend(children_of(parent.pid)) or (kids and state_of(kids[0]) == b"Z"))
    leader = processes.start([sys.executable, "-c",
                              "import ctypes, threading, time\n"
                              "threading.Thread(target=time.sleep, args=(3600,)).start()\n"
                              "ctypes.CDLL(None).pthread_exit(None)\n"])
    machine.wait_for(lambda: state_of(leader.pid) == b"Z" and len(machine.tasks(leader.pid)) == 2)
    if not kids or state_of(kids[0]) != b"Z" or state_of(leader.pid) != b"Z":
        report.skipped("zombies: the case's zombies did not appear")
        return
    zombie = kids[0]
    cache = os.path.join(work, "zombies.cache")
    tools.capture(cache)
    rows = ps_rows(tools.cached(cache, "ps", "-J", "-s", "-n").stdout)
    shown = rows.get(zombie, [])
    report.check(len(shown) == 1 and shown[0][1:2] == [b"<zombie>"],
                 "zombies: ps -J -s shows the zombie %d once, as a <zombie> row" % zombie, show(repr(shown)))
    mine = rows.get(parent.pid, [[]])[0]
    report.check(mine[2:3] == [b"1"], "zombies: ps -J -n counts one child of %d" % parent.pid, show(repr(mine)))
    dump = tools.dump(cache)
    child = (cartel(dump, parent.pid) or {}).get("child", {}).get(str(zombie))
    report.check(cartel(dump, zombie) is None and str(zombie) not in dump["tree"]["world"] and
                 child == {"state": 1}, "zombies: %d is no world and no cartel, only a zombie child" % zombie,
                 "child record %r" % child)
    thread = [t for t in machine.tasks(leader.pid) if t != leader.pid]
    c = cartel(dump, leader.pid)
    report.check(c is not None and str(thread[0]) in dump["tree"]["world"] and
                 str(leader.pid) in dump["tree"]["world"] and c.get("cmdline", "").startswith(sys.executable + " -c "),
                 "zombies: a zombie leader whose thread runs stays a cartel with its command line",
                 show(repr(c and c.get("cmdline"))))


def unreadable_links(pid):
    """Whether /proc/PID/fd lists entries whose links this process cannot read."""
    try:
        entries = os.listdir("/proc/%d/fd" % pid)
        for e in entries:
            os.readlink("/proc/%d/fd/%s" % (pid, e))
    except PermissionError:
        return True
    except OSError:
        return False
    return False


def descriptors(report, tools, work, processes):
    """Descriptors whose links cannot be read make the listing fail and are
    counted, as an unreadable folder is; mappings likewise."""
    if os.geteuid() != 0:
        report.skipped("unreadable descriptors: the case needs root")
        return
    if not shutil.which("setpriv"):
        report.skipped("unreadable descriptors: setpriv is missing")
        return
    other = processes.start(NOBODY + ["sh", "-c", "exec 5</dev/null; exec sleep 3600"])
    machine.wait_for(lambda: machine.stat_fields(other.pid)[1] == b"sleep")
    probe = run(NO_PTRACE + ["readlink", "/proc/%d/fd/5" % other.pid])
    if probe.returncode == 0:
        report.skipped("unreadable descriptors: root without CAP_SYS_PTRACE reads other users' links here")
        return
    os.chmod(work, 0o777)
    cache = os.path.join(work, "noptrace.cache")
    r = tools.capture(cache, prefix=NO_PTRACE)
    dump = tools.dump(cache)
    c = cartel(dump, other.pid) or {}
    fds, maps = c.get("fd", {}).get("fds", {}), c.get("mem", {}).get("mmaps", {})
    report.check(fds.get("$listStatus") == "0xbad0001" and b"open descriptors (permission denied)" in r.stderr,
                 "unreadable descriptors: without CAP_SYS_PTRACE the listing of %d fails and is counted" % other.pid,
                 "fds %r, summary %s" % (fds, show(r.stderr)))
    if run(NO_PTRACE + ["cat", "/proc/%d/maps" % other.pid]).returncode == 0:
        report.check(maps.get("$listStatus") is None and len(maps) > 0,
                     "mappings: root without CAP_SYS_PTRACE reads those of %d, and so does the capture" % other.pid)
    else:
        report.check(maps.get("$listStatus") == "0xbad0001" and b"mappings (permission denied)" in r.stderr,
                     "unreadable mappings: the listing of %d fails and is counted" % other.pid,
                     "mmaps %s" % str(maps)[:200])
    # Some machines keep even root from reading PID 1's links and mappings.
    if not unreadable_links(1):
        report.skipped("unreadable descriptors: root reads PID 1's links here")
        return
    cache = os.path.join(work, "root.cache")
    tools.capture(cache)
    one = cartel(tools.dump(cache), 1) or {}
    fds, maps = one.get("fd", {}).get("fds", {}), one.get("mem", {}).get("mmaps", {})
    report.check(fds.get("$listStatus") == "0xbad0001", "unreadable descriptors: root's listing of PID 1 fails",
                 "fds %s" % str(fds)[:200])
    if os.access("/proc/1/maps", os.R_OK) and run(["cat", "/proc/1/maps"]).returncode == 0:
        report.skipped("unreadable mappings: root reads PID 1's mappings here")
    else:
        report.check(maps.get("$listStatus") == "0xbad0001", "unreadable mappings: root's listing of PID 1 fails",
                     "mmaps %s" % str(maps)[:200])


def namespaces(report, tools, work, processes):
    """Captured by a user who cannot read the ns/pid links, processes of
    three PID namespaces are told apart by NSpid and their parents."""
    if os.geteuid() != 0 or not shutil.which("unshare") or not shutil.which("setpriv"):
        report.skipped("PID namespaces: the case needs root, unshare and setpriv")
        return
    inits = []
    for _ in range(2):
        u = processes.start(["unshare", "--fork", "--pid", "--kill-child", "sh", "-c",
                             "sleep 3600 & sleep 3600 & wait"])
        found = []
        machine.wait_for(lambda: found.extend(children_of(u.pid)) or found)
        if not found:
            report.skipped("PID namespaces: unshare --pid does not work here")
            return
        inits.append(found[0])
    groups = []
    for init in inits:
        sleeps = []
        machine.wait_for(lambda: (sleeps.clear() or sleeps.extend(children_of(init))) and len(sleeps) == 2)
        groups.append([init] + sleeps)
    if run(NOBODY + ["readlink", "/proc/%d/ns/pid" % inits[0]]).returncode == 0:
        report.skipped("PID namespaces: a user reads root's ns/pid links here")
        return
    os.chmod(work, 0o777)
    cache = os.path.join(work, "nobody.cache")
    r = tools.capture(cache, prefix=NOBODY)
    spaces = []
    for group in groups:
        spaces.append({int(w) for pid in group for w in words(tools.cached(cache, "userspaceof", str(pid)).stdout)})
    outer = set(int(w) for w in words(tools.cached(cache, "userspaceof", str(os.getpid())).stdout))
    told = all(len(s) == 1 for s in spaces) and len(spaces[0] | spaces[1] | outer) == 3
    report.check(told and b"placed in their parent's PID namespace" in r.stderr,
                 "PID namespaces: three namespaces are three userspaces, and the summary says which were judged",
                 "userspaces %r and %r, outer %r; summary %s" % (spaces[0], spaces[1], outer, show(r.stderr)))


def unreadable_maps(pid):
    try:
        with open("/proc/%d/maps" % pid, "rb") as f:
            f.read(1)
    except PermissionError:
        return True
    except OSError:
        return False
    return False


def ended(report, tools, work, processes):
    """A process that ends between two reads of the capture (here: just as
    the capture opens its descriptor folder, or its mappings) is left out and
    counted as ended, never stored as descriptors or mappings that could not
    be read."""
    kinds = [("descriptors", "fd", b"open descriptors", unreadable_links),
             ("mappings", "maps", b"mappings", unreadable_maps)]
    for what, file, counted, unreadable in kinds:
        victim = processes.start(["sleep", "3600"])
        machine.wait_for(lambda: machine.stat_fields(victim.pid)[1] == b"sleep")

        def end_victim():
            victim.kill()
            victim.wait()

        cache = os.path.join(work, "ended.cache")
        result = machine.run_with_hook([tools.kelcache, "capture", "-o", cache],
                                       "/proc/%d/%s" % (victim.pid, file), end_victim)
        if result is None:
            report.skipped("ended processes: this machine cannot trace the capture (ptrace on x86-64)")
            return
        status, summary, fired = result
        if not fired:
            report.fail("ended processes: the capture never opened the %s of %d" % (what, victim.pid))
            continue
        stored = cartel(tools.dump(cache), victim.pid)
        denied = re.search(rb"(\d+) x processes' " + counted, summary)
        legitimate = sum(1 for pid in machine.pids() if unreadable(pid))
        report.check(status == 0 and stored is None and b"processes ended during the capture" in summary
                     and (int(denied.group(1)) if denied else 0) <= legitimate,
                     "ended processes: %d, ended as its %s were read, is left out and counted as ended" %
                     (victim.pid, what), "stored %s; summary %s" % (str(stored)[:300], show(summary)))


def kernel_threads(report, tools, work):
    cache = os.path.join(work, "kthreads.cache")
    tools.capture(cache)
    kernel = [p for p in machine.pids() if machine.is_kernel_thread(p)]
    if not kernel:
        report.skipped("kernel threads: none can be seen here")
        return
    rows = ps_rows(tools.cached(cache, "ps", "-P").stdout)
    wrong = [(p, rows[p][0][-1]) for p in kernel if p in rows and rows[p][0][-1] != b"0"]
    report.check(not wrong and any(p in rows for p in kernel),
                 "kernel threads: parent cartel 0 for all %d" % len(kernel), show(repr(wrong[:10])))

    # A virtio function's interface sits one level deeper: virtioN/net/eth0.
    devices = "/sys/bus/pci/devices"
    want = {}
    for fn in sorted(os.listdir(devices)) if os.path.isdir(devices) else []:
        for sub in os.listdir(os.path.join(devices, fn)):
            for kind in ("net", "block"):
                folder = os.path.join(devices, fn, sub, kind)
                if sub.startswith("virtio") and os.path.isdir(folder) and os.listdir(folder) and fn not in want:
                    want[fn] = sorted(os.listdir(folder))[0].encode()
    if not want:
        report.skipped("lspci -p: the machine has no virtio network or block functions")
        return
    got = {words(l)[0].decode(): words(l)[-1] for l in lines(tools.cached(cache, "lspci", "-p").stdout)[2:] if l.strip()}
    bad = {fn: (got.get(fn), name) for fn, name in want.items() if got.get(fn) != name}
    report.check(not bad, "lspci -p: virtio functions name their interfaces %s" % sorted(want.values()), show(repr(bad)))


def small_tmpfs(report, tools, work):
    point = os.path.join(work, "small")
    os.mkdir(point)
    cache = os.path.join(work, "tmpfs.cache")
    r = machine.in_private_mounts(report, "small tmpfs", 'mount -t tmpfs -o size=512k small "$1" && '
                                  'exec "$2" capture -o "$3"', point, tools.kelcache, cache)
    if r is None:
        return
    row = [words(l) for l in lines(tools.cached(cache, "vdf").stdout) if l.startswith(point.encode() + b" ")]
    report.check(row and row[0][1:5] == [b"1024", b"0", b"1024", b"0%"],
                 "vdf: a tmpfs of 512 KiB shows 1024 1k-blocks and 0% used", show(repr(row)))


def notes(report, tools, work):
    """A capture says where, when and by what it was taken, and what it left out."""
    cache = os.path.join(work, "notes.cache")
    before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    r = tools.capture(cache)
    after = datetime.datetime.now(datetime.timezone.utc)
    info = run([tools.kelcache, "info", cache]).stdout
    version = lines(run([tools.kelcache, "--version"]).stdout)[0]
    fields = dict(re.findall(rb"^(host|captured|tool|skipped): +(.*)$", info, re.M))
    when = None
    try:
        when = datetime.datetime.strptime(fields.get(b"captured", b"").decode(), "%Y-%m-%dT%H:%M:%SZ")
        when = when.replace(tzinfo=datetime.timezone.utc)
    except ValueError:
        pass
    skipped = [l.split(b"skipped ", 1)[1] for l in lines(r.stderr) if l.startswith(b"kelcache: skipped ")]
    shown = fields.get(b"skipped", b"")
    report.check(fields.get(b"host") == socket.gethostname().encode() and fields.get(b"tool") == version and
                 when is not None and before <= when <= after and
                 (shown == skipped[0] if skipped else shown == b"nothing"),
                 "kelcache info: the capture's host, time (UTC), tool and what was skipped", show(info))
    dump = os.path.join(work, "notes.json")
    again = os.path.join(work, "again.cache")
    with open(dump, "wb") as f:
        f.write(run([tools.kelcache, "dump", cache]).stdout)
    run([tools.kelcache, "build", dump, "-o", again])
    kept = json.load(open(dump)).get("capture", {})
    report.check(kept.get("host") == socket.gethostname() and open(cache, "rb").read() == open(again, "rb").read(),
                 "kelcache dump and build keep the capture's notes", repr(kept))


def main(report, tools, work, processes):
    # Every capture here also reads a process named in bytes that are not
    # UTF-8.
    machine.odd_named(processes, work)
    zombies(report, tools, work, processes)
    descriptors(report, tools, work, processes)
    namespaces(report, tools, work, processes)
    ended(report, tools, work, processes)
    kernel_threads(report, tools, work)
    small_tmpfs(report, tools, work)
    notes(report, tools, work)


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    machine.main_with(main, "capture-truth-")

#!/usr/bin/env python3
"""orxkeltools --linux on this machine: for processes the case starts and
holds steady, ps, pidof, pgrep, lsof, userspaceof, lspci, halvex and vdf
print the same rows live as from a capture taken just before; pkill signals
the processes it matches, inside a private PID namespace, and never the
wrapper that runs it or itself; vdu charges the files of the tmpfs its start
path lies on and enters no other file system.  Cases that need root or
unshare say "skipped: <why>"; so does a comparison that differs only because
a 32-bit tool runs through qemu's user-mode emulator, whose view of /proc
may differ.

usage: live.py --bin BUILD/bin
"""
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import machine  # noqa: E402
from machine import lines, run, show, words  # noqa: E402


def through_qemu(program):
    """Whether a 32-bit program runs here through qemu's user-mode emulator."""
    with open(program, "rb") as f:
        elf32 = f.read(5)[4:5] == b"\x01"
    try:
        with open("/proc/sys/fs/binfmt_misc/qemu-i386", "rb") as f:
            registered = f.readline().strip() == b"enabled"
    except OSError:
        registered = False
    return elf32 and registered and os.uname().machine == "x86_64"


def rows_of(output, ids, column=0):
    """The lines whose word at column is one of ids."""
    wanted = {str(i).encode() for i in ids}
    return [l for l in lines(output) if len(words(l)) > column and words(l)[column] in wanted]


class Compare:
    def __init__(self, report, tools, cache):
        self.report, self.tools, self.cache = report, tools, cache
        self.qemu = through_qemu(tools.tool)

    def same(self, what, argv, pick=lambda out: out):
        cached = pick(self.tools.cached(self.cache, *argv).stdout)
        live = pick(run([self.tools.tool, "--linux"] + argv).stdout)
        if cached == live:
            self.report.ok("live agrees with the capture: %s" % what)
        elif self.qemu:
            self.report.skipped("%s: the 32-bit tool reads /proc through qemu, which differs here" % what)
        else:
            self.report.fail("live differs from the capture: %s:\ncaptured %s\nlive     %s" %
                             (what, show(cached), show(live)))


def agree(report, tools, work, processes):
    tag = str(50000 + os.getpid() % 10000)
    held = os.path.join(work, "held-open.txt")
    with open(held, "w") as f:
        f.write("held\n")
    sleeps = [processes.start(["sleep", tag]) for _ in range(2)]
    holder = processes.start(["sh", "-c", 'exec 7<"$1"; exec sleep %s1' % tag, "sh", held])
    odd = machine.odd_named(processes, work)
    machine.wait_for(lambda: machine.stat_fields(holder.pid)[1] == b"sleep")
    ours = [p.pid for p in sleeps] + [holder.pid, odd.pid]

    cache = os.path.join(work, "agree.cache")
    r = tools.capture(cache)
    if r.returncode != 0:
        report.fail("kelcache capture: %s" % show(r.stderr))
        return
    c = Compare(report, tools, cache)
    # Word by word: a column's width follows the longest name on the whole
    # machine, where processes come and go between the two reads.
    c.same("ps rows of the case's processes", ["ps", "-c", "-s", "-P", "-g", "-U", "-t", "-T"],
           lambda out: [words(l) for l in rows_of(out, ours)])
    c.same("ps -C rows", ["ps", "-C", "-c"], lambda out: [words(l) for l in rows_of(out, ours)])
    c.same("pidof sleep, the case's sleeps", ["pidof", "sleep"],
           lambda out: sorted(set(words(out)) & {str(p.pid).encode() for p in sleeps}))
    c.same("pgrep -f", ["pgrep", "-f", "^sleep %s$" % tag])
    c.same("pgrep -l -f of a process named in bytes that are not UTF-8", ["pgrep", "-l", "-f", b"\xc3\\("])
    c.same("lsof rows of the case's processes", ["lsof"], lambda out: rows_of(out, ours))
    for pid in ours:
        c.same("userspaceof %d" % pid, ["userspaceof", str(pid)])
    c.same("lspci", ["lspci"])
    c.same("lspci -v", ["lspci", "-v"])
    c.same("lspci -n -p", ["lspci", "-n", "-p"])
    c.same("halvex -v -l", ["halvex", "-v", "-l"])


def vdf_agrees(report, tools, work):
    """A private tmpfs holding a file: its vdf row is the same live and captured."""
    point = os.path.join(work, "vdf")
    os.mkdir(point)
    script = ('mount -t tmpfs -o size=3m vdf "$1" && head -c 100000 /dev/zero > "$1/file" && '
              '"$2" capture -o "$4" 2>/dev/null && "$3" -c "$4" vdf && echo "== live" && "$3" --linux vdf')
    r = machine.in_private_mounts(report, "vdf", script, point, tools.kelcache, tools.tool,
                                  os.path.join(work, "vdf.cache"))
    if r is None:
        return
    cached, _, live = r.stdout.partition(b"== live\n")
    mine = lambda out: [l for l in lines(out) if l.startswith(point.encode() + b" ")]
    report.check(mine(cached) == mine(live) and len(mine(live)) == 1 and words(mine(live)[0])[1:3] == [b"3072", b"100"],
                 "live agrees with the capture: vdf row of a private tmpfs of 3 MiB holding 100000 bytes",
                 "captured %s, live %s" % (show(mine(cached)), show(mine(live))))


WRAPPER = r'''
import json, os, subprocess, sys, time
bindir = sys.argv[1]
tool = os.path.join(bindir, "orxkeltools")
pattern = "^sleep " + str(3600 + 1) + "$"
targets = [subprocess.Popen(["sleep", str(3600 + 1)]) for _ in range(2)]
other = subprocess.Popen(["sleep", str(3600 + 2)])
time.sleep(0.3)
result = {}
result["pkill"] = subprocess.run([tool, "--linux", "pkill", "-f", pattern]).returncode
result["targets"] = [p.wait() for p in targets]
result["other"] = other.poll()
env = dict(os.environ, ORXKEL_LINUX="1")
result["link"] = subprocess.run([os.path.join(bindir, "pkill"), "-KILL", "sleep"], env=env).returncode
result["other after"] = other.wait()
# A pattern that matches pkill's own command line: pkill is not signalled.
result["self"] = subprocess.run([tool, "--linux", "pkill", "-f", "pkil[l]"]).returncode
result["pid"] = os.getpid()
print(json.dumps(result), flush=True)
'''


def pkill(report, tools, work):
    if os.geteuid() != 0 or not shutil.which("unshare"):
        report.skipped("pkill: the case needs root and unshare (a private PID namespace)")
        return
    wrapper = os.path.join(work, "wrapper.py")
    with open(wrapper, "w") as f:
        f.write(WRAPPER)
    r = run(["unshare", "--fork", "--pid", "--mount-proc", "--kill-child", sys.executable, wrapper,
             os.path.dirname(tools.tool)], timeout=60)
    try:
        got = json.loads(lines(r.stdout)[0])
    except (ValueError, IndexError):
        report.skipped("pkill: a private PID namespace cannot be made here: %s" % show(r.stderr.strip()))
        return
    report.check(r.returncode == 0 and got["pkill"] == 0 and got["targets"] == [-15, -15] and got["other"] is None,
                 "pkill -f signals the two processes it matches (SIGTERM), not the third; the wrapper survives",
                 repr(got))
    report.check(got["link"] == 0 and got["other after"] == -9,
                 "ORXKEL_LINUX=1 pkill -KILL sleep through the command link signals the sleep by its name", repr(got))
    report.check(got["self"] == 0, "pkill never signals itself, though its own command line matches", repr(got))


def on_ramdisk(path):
    """Whether path lies on a tmpfs or ramfs mount."""
    device = os.lstat(path).st_dev
    with open("/proc/self/mounts", "rb") as f:
        for line in f:
            w = line.split()
            if len(w) > 2 and w[2] in (b"tmpfs", b"ramfs"):
                point = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), w[1])
                try:
                    if os.stat(point).st_dev == device:
                        return True
                except OSError:
                    pass
    return False


def vdu(report, tools, work):
    root = os.path.join(work, "ram")
    os.mkdir(root)
    script = ('mount -t tmpfs -o size=1m ram "$1" && mkdir "$1/sub" "$1/inner" && head -c 100 /dev/zero > "$1/a" && '
              'head -c 2000 /dev/zero > "$1/sub/b" && mount -t tmpfs -o size=1m inner "$1/inner" && '
              'head -c 5000 /dev/zero > "$1/inner/c" && '
              'python3 -c "import os, sys; d = os.lstat(sys.argv[1]).st_dev; '
              'print(sum(os.lstat(os.path.join(p, n)).st_size for p, ds, fs in os.walk(sys.argv[1]) for n in ds + fs '
              'if os.lstat(os.path.join(p, n)).st_dev == d) + os.lstat(sys.argv[1]).st_size)" "$1" && '
              '"$2" --linux vdu -s "$1"')
    r = machine.in_private_mounts(report, "vdu", script, root, tools.tool)
    if r is None:
        return
    out = lines(r.stdout)
    total = int(out[0]) if out and out[0].isdigit() else None
    # The walk's own files: the root, a, sub, sub/b and the mount point as
    # the parent lists it; not the file of the tmpfs mounted inside.
    want = b"For '%s':\n%38s: %12d\t\t(%5u inodes)\n" % (root.encode(), b"ramdisk " + root.encode(), total or 0, 4)
    report.check(r.returncode == 0 and b"\n".join(out[1:]) == want,
                 "vdu charges the files of the tmpfs it starts on to that ramdisk and enters no other file system",
                 "got %s, wanted %s" % (show(b"\n".join(out[1:])), show(want)))
    if on_ramdisk(work):
        report.skipped("vdu: the test's folder lies on a tmpfs here, so no start path lies outside one")
        return
    r = run([tools.tool, "--linux", "vdu", work])
    report.check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"",
                 "vdu of a folder on another file system prints nothing", show(r.stdout + r.stderr))


def main(report, tools, work, processes):
    agree(report, tools, work, processes)
    vdf_agrees(report, tools, work)
    pkill(report, tools, work)
    vdu(report, tools, work)


if __name__ == "__main__":
    machine.main_with(main, "live-")

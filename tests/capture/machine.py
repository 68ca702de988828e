"""What the tests that read this machine share: the report lines, running
programs with their output kept as bytes (any process may be named anything,
so names and command lines are never decoded), the machine's own facts read
from /proc as bytes, and processes the tests start and always end."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

KERNEL_THREAD = 0x00200000


class Report:
    """Counts the cases' results; each prints one line."""

    def __init__(self):
        self.failures = 0

    def ok(self, what):
        print("ok: " + what, flush=True)

    def skipped(self, what):
        print("skipped: " + what, flush=True)

    def fail(self, what):
        self.failures += 1
        print("FAIL: " + what, flush=True)

    def check(self, good, what, why=""):
        if good:
            self.ok(what)
        else:
            self.fail(what + (": " + why if why else ""))

    def status(self):
        return 1 if self.failures else 0


def show(data):
    """Bytes as a readable text for messages, undecodable bytes as escapes."""
    if isinstance(data, bytes):
        return data.decode("utf-8", "backslashreplace")
    return str(data)


def run(argv, **kw):
    """Runs a program; its output stays bytes."""
    return subprocess.run(argv, capture_output=True, **kw)


def lines(data):
    return data.split(b"\n")


def words(line):
    return line.split()


class Tools:
    """The build's tools."""

    def __init__(self, bindir):
        self.tool = os.path.abspath(os.path.join(bindir, "orxkeltools"))
        self.kelcache = os.path.abspath(os.path.join(bindir, "kelcache"))

    def capture(self, path, prefix=(), **kw):
        return run(list(prefix) + [self.kelcache, "capture", "-o", path], **kw)

    def cached(self, cache, *argv, **kw):
        return run([self.tool, "-c", cache] + list(argv), **kw)

    def dump(self, cache):
        import json
        r = run([self.kelcache, "dump", cache])
        return json.loads(r.stdout) if r.returncode == 0 else None


def stat_fields(pid, tid=None):
    """The fields of /proc/PID/stat after the name, and the name, as bytes;
    None when the process has ended."""
    path = "/proc/%d/stat" % pid if tid is None else "/proc/%d/task/%d/stat" % (pid, tid)
    try:
        with open(path, "rb") as f:
            text = f.read()
    except OSError:
        return None, None
    head, _, rest = text.rpartition(b")")
    return rest.split(), head.partition(b"(")[2]


def pids():
    return sorted(int(p) for p in os.listdir("/proc") if p.isdigit())


def tasks(pid):
    try:
        return sorted(int(t) for t in os.listdir("/proc/%d/task" % pid))
    except OSError:
        return []


def is_kernel_thread(pid):
    fields, _ = stat_fields(pid)
    return fields is not None and len(fields) > 6 and int(fields[6]) & KERNEL_THREAD != 0


def is_zombie(pid):
    """Whether every task of the process has ended and waits for its parent:
    such a process is only its parent's zombie child, no world."""
    for tid in tasks(pid):
        fields, _ = stat_fields(pid, tid)
        if fields and fields[0] != b"Z":
            return False
    return True


def user_tasks():
    """The thread IDs of every user process now (kernel threads and
    processes that are only zombies left out)."""
    tids = set()
    for pid in pids():
        if not is_kernel_thread(pid) and not is_zombie(pid):
            tids.update(tasks(pid))
    return tids


def wait_for(condition, timeout=5.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


class Processes:
    """Processes a test starts; all are killed and reaped at the end, by
    their own IDs."""

    def __init__(self):
        self.started = []

    def start(self, argv, **kw):
        p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, **kw)
        self.started.append(p)
        return p

    def end(self):
        for p in self.started:
            if p.poll() is None:
                p.kill()
            p.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()


def odd_named(processes, folder):
    """Starts a process whose name and arguments are not UTF-8 and hold
    control bytes, as any process on a machine may: the tests must read
    past it.  Returns the process."""
    name = b"odd\xff\xfe\x1b[1m"
    link = os.path.join(os.fsencode(folder), name)
    os.symlink(sys.executable, link)
    p = processes.start([link, b"-c", b"import time; time.sleep(3600)", b"\xc3(\x07\x01"])
    wait_for(lambda: stat_fields(p.pid)[1] == name)
    wait_steady(p.pid)
    return p


def wait_steady(pid, timeout=5.0):
    """Waits until the process sleeps with the same CPU time twice in a row
    (it has done starting up)."""
    last = None

    def steady():
        nonlocal last
        fields, _ = stat_fields(pid)
        now = fields and (fields[0], fields[11], fields[12])
        settled = now is not None and now == last and now[0] == b"S"
        last = now
        return settled
    wait_for(lambda: steady() or (time.sleep(0.05) or False), timeout)


def temporary_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def in_private_mounts(report, what, script, *args):
    """Runs the shell script with args in a mount namespace of its own, so
    that what it mounts no other process sees.  None, after saying
    "skipped", when the test is not root or the machine cannot make one."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        report.skipped("%s: the case needs root and unshare (a private mount)" % what)
        return None
    r = run(["unshare", "--mount", "sh", "-c", script, "sh"] + list(args))
    if r.returncode != 0 and not r.stdout:
        report.skipped("%s: a private tmpfs cannot be mounted here: %s" % (what, show(r.stderr.strip())))
        return None
    return r


def main_with(body, prefix):
    """Runs body(report, tools, work, processes) with a temporary folder
    and the processes it starts, both gone afterwards, and exits with the
    report's status."""
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    args = ap.parse_args()
    report = Report()
    work = temporary_folder(prefix)
    try:
        with Processes() as processes:
            body(report, Tools(args.bin), work, processes)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        sys.stdout.flush()
    sys.exit(report.status())


def _text_at(pid, address):
    """A NUL-terminated text in the memory of a stopped process, read a page
    at a time (the next page may not be mapped)."""
    out = b""
    with open("/proc/%d/mem" % pid, "rb") as mem:
        while len(out) < 4096:
            at = address + len(out)
            mem.seek(at)
            try:
                chunk = mem.read(4096 - at % 4096)
            except OSError:
                break
            if b"\0" in chunk:
                return out + chunk.split(b"\0", 1)[0]
            out += chunk
    return out


def run_with_hook(argv, path, hook):
    """Runs argv and calls hook() the moment the program is about to open
    path, however it names it (absolute, or relative to a folder it holds
    open): the program is traced (ptrace) until then.  Returns its exit
    status, its standard error and whether the hook ran; None when this
    machine cannot trace it (not x86-64, ptrace refused)."""
    import ctypes
    import platform
    if platform.machine() != "x86_64":
        return None
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
    libc.ptrace.restype = ctypes.c_long
    TRACEME, GETREGS, SYSCALL, DETACH, SETOPTIONS = 0, 12, 24, 17, 0x4200
    TRACESYSGOOD, EXITKILL = 1, 0x100000

    class Regs(ctypes.Structure):
        _fields_ = [(n, ctypes.c_ulonglong) for n in
                    "r15 r14 r13 r12 rbp rbx r11 r10 r9 r8 rax rcx rdx rsi rdi orig_rax rip cs eflags rsp ss "
                    "fs_base gs_base ds es fs gs".split()]

    def traceme():
        if libc.ptrace(TRACEME, 0, None, None) != 0:
            os._exit(127)

    err = tempfile.TemporaryFile()
    child = subprocess.Popen(argv, preexec_fn=traceme, stdout=subprocess.DEVNULL, stderr=err)
    pid = child.pid
    _, status = os.waitpid(pid, 0)  # stopped at its exec
    if not os.WIFSTOPPED(status):
        child.wait()
        return None
    libc.ptrace(SETOPTIONS, pid, None, ctypes.c_void_p(TRACESYSGOOD | EXITKILL))
    want = os.fsencode(path)
    regs = Regs()
    entering = True
    fired = False
    signal = 0
    while True:
        libc.ptrace(SYSCALL, pid, None, ctypes.c_void_p(signal))
        _, status = os.waitpid(pid, 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
        # A signal for the program is passed on with the next step.
        signal = os.WSTOPSIG(status) if os.WSTOPSIG(status) != (0x80 | 5) else 0
        if signal:
            continue
        if entering:
            libc.ptrace(GETREGS, pid, None, ctypes.byref(regs))
            # open and openat of a 64-bit program; of a 32-bit one (cs 0x23).
            wide = regs.cs != 0x23
            nr = regs.orig_rax
            args = (regs.rdi, regs.rsi) if wide else (regs.rbx & 0xffffffff, regs.rcx & 0xffffffff)
            at = {2: (None, args[0]), 257: (args[0], args[1])} if wide else {5: (None, args[0]), 295: (args[0], args[1])}
            if nr in at:
                dirfd, address = at[nr]
                name = _text_at(pid, address)
                if not name.startswith(b"/"):
                    base = "cwd" if dirfd is None or ctypes.c_int(dirfd).value == -100 else "fd/%d" % ctypes.c_int(dirfd).value
                    try:
                        name = os.readlink("/proc/%d/%s" % (pid, base)).encode() + b"/" + name
                    except OSError:
                        pass
                if os.path.normpath(name) == want:
                    hook()
                    fired = True
            # Detached before it exits, so that it may trace itself (sanitizers do).
            if fired or nr in ((60, 231) if wide else (1, 252)):
                libc.ptrace(DETACH, pid, None, None)
                break
        entering = not entering
    child.wait()
    err.seek(0)
    return child.returncode, err.read(), fired

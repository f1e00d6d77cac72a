"""A run as a whole: its private work folder, the processes it starts, waiting on what they show, and
clean-up."""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.03
# Every deadline of the tests and the harness is a multiple of this, in seconds. The multiples are
# chosen from what the slowest wait took on a fully loaded machine (scripts/test-e2e-repeat reports
# it), with room to spare; a slower machine than any measured raises the scale, not each number.
TIME_SCALE = float(os.environ.get("JJ_E2E_TIME_SCALE", "1"))
# When set, a file to which every wait appends what it waited for and how long it took (JSON lines).
WAITS_FILE = os.environ.get("JJ_E2E_WAITS")
PR_SET_CHILD_SUBREAPER = 36
HARNESS = os.path.dirname(os.path.abspath(__file__))


class RunBase:
    """One test run: its work folder, the processes it started, the logs it shows when it fails."""

    def __init__(self, name, build=None):
        if build is None and len(sys.argv) < 2:
            sys.exit("usage: %s BUILD_FOLDER [PICTURE_FOLDER]" % sys.argv[0])
        self.name = name
        self.bin = os.path.join(os.path.abspath(build or sys.argv[1]), "bin")
        self.pictures = sys.argv[2] if build is None and len(sys.argv) > 2 else None
        self.work = tempfile.mkdtemp(prefix="jinjiu-e2e-%s-" % name)  # mode 0700
        self.procs = []  # (name, Popen), in start order
        self.groups = set()  # pids of those that lead a process group
        self.clients = []  # pids of clients the lobbies launched
        self.logs = []
        self.server_port = None
        self.relays = []
        self.cleanups = []  # run before the work folder goes
        self.runtime = self.private_folder("run")
        self._wire = None
        self.displays = []  # (display, environment that reaches it), for the pictures of a failure
        self.failed = False
        self.started = time.monotonic()
        # Whatever a program of the run leaves behind (a client whose lobby was killed, a daemon that forked
        # away) comes to the run, which ends it and counts its processor time.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
        # Stopped from outside, the run still ends what it started.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))

    # ---- the run as a whole ----

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        # An error of the test's own, or a stop from outside: the state explains it as well as a failure's.
        if kind is not None and not (issubclass(kind, SystemExit) and value.code in (None, 0)):
            self._keep_evidence()
        self.close()
        return False

    def path(self, name):
        return os.path.join(self.work, name)

    def read(self, name):
        try:
            with open(self.path(name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def private_folder(self, name):
        folder = self.path(name)
        os.mkdir(folder, 0o700)
        os.chmod(folder, 0o700)
        return folder

    def fail(self, message):
        print("FAIL: " + message)
        for name in self.logs:
            text = self.read(name)
            print("--- %s%s" % (name, " (end)" if len(text) > 8000 else ""))
            print(text[-8000:])
        self._keep_evidence()
        sys.stdout.flush()
        raise SystemExit(1)

    def _keep_evidence(self):
        """Keeps the work folder, with every log, layout file and the transcript in it, and adds a picture of each
        display as it is now."""
        if self.failed:
            return
        self.failed = True
        for k, (display, env) in enumerate(self.displays, 1):
            picture = self.path("display-%d.png" % k)
            try:
                subprocess.run(["import", "-display", display, "-window", "root", picture], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30 * TIME_SCALE)
            except (OSError, subprocess.TimeoutExpired):
                pass
        print("work folder kept: " + self.work)
        sys.stdout.flush()

    def poll(self, predicate, seconds, noted=True):
        """The first true value of predicate within the time (in units of the time scale), else None; noted, one
        of the waits a measuring run reports (not the ends of processes at the close)."""
        started = time.monotonic()
        deadline = started + seconds * TIME_SCALE
        while True:
            value = predicate()
            if value or time.monotonic() >= deadline:
                break
            time.sleep(POLL_SECONDS)
        if WAITS_FILE and noted:
            self._note_wait(seconds, time.monotonic() - started, bool(value))
        return value or None

    def _note_wait(self, seconds, took, came):
        """Where the test waited (the first caller outside the harness), the deadline and what it took."""
        frame = sys._getframe(2)
        while frame and os.path.dirname(os.path.abspath(frame.f_code.co_filename)) == HARNESS:
            frame = frame.f_back
        where = "%s:%d" % (os.path.basename(frame.f_code.co_filename), frame.f_lineno) if frame else "?"
        with open(WAITS_FILE, "a") as f:
            f.write(json.dumps({"test": self.name, "where": where, "seconds": seconds,
                                "deadline": seconds * TIME_SCALE, "took": round(took, 3), "came": came}) + "\n")

    def wait_for(self, predicate, seconds, what):
        """The first true value of predicate; the test fails if none comes within the time (in units of the time
        scale)."""
        value = self.poll(predicate, seconds)
        if not value:
            self.fail("no %s within %g s" % (what, seconds * TIME_SCALE))
        return value

    def wait_line(self, log, text, seconds, what=None):
        return self.wait_for(lambda: text in self.read(log), seconds, what or "'%s' in %s" % (text, log))

    def start(self, name, args, log=None, env=None, stdin=subprocess.DEVNULL, group=False, gid=None, **more):
        """A process writing to a log of the work folder; with group, the leader of a process group of its own,
        which the run ends as a whole; with gid, of that group id (Popen's group)."""
        if gid is not None:
            more["group"] = gid
        out = open(self.path(log), "w") if log else subprocess.DEVNULL
        if log and log not in self.logs:
            self.logs.append(log)
        try:
            proc = subprocess.Popen(args, stdin=stdin, stdout=out, stderr=subprocess.STDOUT, env=env or self.env(),
                                    start_new_session=group, **more)
        finally:
            if log:
                out.close()
        self.procs.append((name, proc))
        if group:
            self.groups.add(proc.pid)
        return proc

    def env(self):
        """The environment of the programs the run starts: its own runtime folder."""
        env = dict(os.environ)
        env["XDG_RUNTIME_DIR"] = self.runtime
        return env

    def wait_exit(self, proc, seconds, what):
        self.wait_for(lambda: proc.poll() is not None, seconds, what)
        return proc.returncode

    def close(self):
        """Ends every process the run started, newest first, then removes the work folder."""
        for relay in self.relays:
            relay.close()
        for name, proc in reversed(self.procs):
            self._end(proc.pid, proc.poll, group=proc.pid in self.groups)
            if proc.stdin:
                proc.stdin.close()
        # A lobby takes its client with it; one that was killed may have left it behind.
        for pid in self.clients:
            self._end(pid, lambda p=pid: None if self._is_client(p) else 0)
        self._end_orphans()
        for cleanup in self.cleanups:
            cleanup()
        times = os.times()
        print("e2e usage: %s cpu %.1f s, wall %.1f s" % (self.name, times.user + times.system + times.children_user
                                                          + times.children_system, time.monotonic() - self.started))
        if os.environ.get("KEEP_E2E") and not self.failed:
            print("work folder kept: " + self.work)
        elif not self.failed:
            shutil.rmtree(self.work, ignore_errors=True)

    def _end_orphans(self):
        """Ends and reaps what the run's programs left behind, which came to the run as its children."""
        for _ in range(3):
            orphans = _children()
            if not orphans:
                break
            for pid in orphans:
                self._end(pid, lambda p=pid: 0 if _reaped(p) else None)
        while True:
            try:
                if os.waitpid(-1, os.WNOHANG)[0] == 0:
                    break
            except ChildProcessError:
                break

    def _end(self, pid, exited, group=False):
        for sig, seconds in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            if exited() is not None and not (group and _group_alive(pid)):
                return
            try:
                (os.killpg if group else os.kill)(pid, sig)
            except ProcessLookupError:
                return
            if self.poll(lambda: exited() is not None and not (group and _group_alive(pid)), seconds, noted=False):
                return

    def _is_client(self, pid):
        """Whether pid is still one of this run's clients. Runs side by side start the same program,
        and a pid may be used again, so the client's layout file in this run's folder tells."""
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if f.read().split(b"\0")[0] != os.path.join(self.bin, "jinjiu").encode():
                    return False
            with open("/proc/%d/environ" % pid, "rb") as f:
                return any(v.startswith(b"JINJIU_LAYOUT_FILE=" + self.work.encode() + b"/")
                           for v in f.read().split(b"\0"))
        except OSError:
            return False


def _children():
    """The processes whose parent is this one."""
    mine = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == mine and fields[0] != "Z":
            found.append(int(entry))
        elif fields[1] == mine:
            _reaped(int(entry))
    return found


def _reaped(pid):
    """Whether the child has ended (and is now reaped)."""
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:
        return True


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except (ProcessLookupError, PermissionError):
        return False

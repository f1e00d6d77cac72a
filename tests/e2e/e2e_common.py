"""What the end-to-end scripts share: a private work folder, the programs they start, their logs."""
import os
import shutil
import subprocess
import sys
import tempfile
import time


class Run:
    """One test run: its work folder, the processes it started and the logs it shows on failure."""

    def __init__(self, build, prefix):
        self.bin = os.path.join(build, "bin")
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.procs = []
        self.logs = ["server.log"]

    def path(self, name):
        return os.path.join(self.work, name)

    def read(self, name):
        path = self.path(name)
        return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def transcript(self, direction, command):
        """(milliseconds, bytes) of every packet of one command the server's transcript holds."""
        out = []
        for line in self.read("transcript.txt").splitlines():
            parts = line.split()
            if len(parts) == 5 and parts[2] == direction and int(parts[3]) == command:
                out.append((int(parts[0]), bytes.fromhex(parts[4])))
        return out

    def fail(self, message):
        print("FAIL:", message)
        for name in self.logs:
            print("---", name)
            print(self.read(name)[-6000:])
        sys.exit(1)

    def wait_for(self, predicate, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        self.fail("timed out waiting for " + what)

    def start(self, args, log=None, env=None):
        out = open(self.path(log), "w") if log else subprocess.DEVNULL
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env)
        self.procs.append(proc)
        return proc

    def start_server(self, args):
        """jinjiu-server with a transcript, on a port the client can read (signed 16-bit)."""
        for attempt in range(8):
            port = 20000 + (os.getpid() * 7 + attempt * 1103) % 12000
            server = self.start([os.path.join(self.bin, "jinjiu-server"), "--port", str(port), "--transcript",
                                 self.path("transcript.txt")] + args, log="server.log")
            time.sleep(0.3)
            if server.poll() is None and "listening on" in self.read("server.log"):
                return port
            server.kill()
        self.fail("the server could not listen")

    def start_display(self, display):
        self.start(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
        self.wait_for(lambda: os.path.exists("/tmp/.X11-unix/X" + display[1:]), 10, "Xvfb " + display)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
        time.sleep(0.3)
        for p in self.procs:
            if p.poll() is None:
                p.kill()
        if not os.environ.get("KEEP_E2E"):
            shutil.rmtree(self.work, ignore_errors=True)


def free_displays(n):
    found = []
    for d in range(50, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % d) and not os.path.exists("/tmp/.X%d-lock" % d):
            found.append(":%d" % d)
            if len(found) == n:
                return found
    raise RuntimeError("no free X displays")


def client_env(run, display, name):
    """The environment of one person's lobby and client: a display, echo, and a runtime folder of its own."""
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env["DISPLAY"] = display
    env["JINJIU_ECHO"] = "1"
    env["XDG_RUNTIME_DIR"] = run.path("run-" + name)
    os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
    return env

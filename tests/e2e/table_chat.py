"""Chat at a real table: three people, each with a lobby stand-in and a client on a display of its
own, and one bot of the reference server.

A person types a Chinese line through the X server and the others and the server's transcript see
it; a line addressed to one player by clicking the portrait reaches that player and not the third;
a bot's quick phrase appears in the message strip and the history.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1]
BIN = os.path.join(BUILD, "bin")
CANVAS_X, CANVAS_Y = 8, 20
PORTRAITS = {1: (7, 15), 2: (350, 15), 3: (693, 15)}  # other seats' portraits, 70 × 62

procs = []
work = tempfile.mkdtemp(prefix="jinjiu-chat-")
PEOPLE = ["alice", "bob", "carol"]


def read(name):
    path = os.path.join(work, name)
    return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""


def fail(message):
    print("FAIL:", message)
    for name in ["server.log"] + [p + ".log" for p in PEOPLE]:
        print("---", name)
        print(read(name)[-4000:])
    sys.exit(1)


def wait_for(predicate, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def free_displays(n):
    found = []
    for d in range(50, 120):
        if not os.path.exists("/tmp/.X11-unix/X%d" % d) and not os.path.exists("/tmp/.X%d-lock" % d):
            found.append(":%d" % d)
            if len(found) == n:
                return found
    fail("no free displays")


def seat_of(name):
    for line in read("server.log").splitlines():
        if line.startswith("server: %s takes seat " % name):
            return int(line.split()[-1])
    return None


def index(mask):
    return {1: 0, 2: 1, 4: 2, 8: 3}[mask]


def chat_lines(person):
    """Every line the person's client showed in the strip or the history."""
    return [l for l in read(person + ".log").splitlines()
            if l.startswith("client: Sysmsg(") or l.startswith("client: Text1(")]


def xdo(person, *args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=envs[person])


def type_text(person, text):
    # One character at a time: xdotool remaps a spare key for each Chinese character, and a
    # character typed right after the remap can be lost.
    for ch in text:
        xdo(person, "type", "--delay", "80", ch)
        time.sleep(0.08)


def say(person, text):
    xdo(person, "mousemove", CANVAS_X + 410, CANVAS_Y + 745)
    xdo(person, "click", 1)
    time.sleep(0.2)
    type_text(person, text)
    time.sleep(0.2)
    xdo(person, "key", "Return")


envs = {}
try:
    with open(os.path.join(work, "accounts"), "w") as f:
        f.write("".join("%s:pw-%s\n" % (p, p) for p in PEOPLE))
    port = None
    for attempt in range(8):
        port = 20000 + (os.getpid() * 13 + attempt * 977) % 12000
        server = subprocess.Popen([os.path.join(BIN, "jinjiu-server"), "--port", str(port), "--accounts",
                                   os.path.join(work, "accounts"), "--bots", "1", "--seed", "5", "--bot-delay", "150",
                                   "--bot-chat", "100",
                                   "--turn-seconds", "2", "--bid-seconds", "2", "--auto-hide", "1",
                                   "--transcript", os.path.join(work, "transcript.txt")],
                                  stdout=open(os.path.join(work, "server.log"), "w"), stderr=subprocess.STDOUT)
        time.sleep(0.3)
        if server.poll() is None and "listening on" in read("server.log"):
            procs.append(server)
            break
        server.kill()
    else:
        fail("the server could not listen")

    for person, display in zip(PEOPLE, free_displays(len(PEOPLE))):
        env = dict(os.environ)
        env.pop("QT_QPA_PLATFORM", None)
        env["DISPLAY"] = display
        env["JINJIU_ECHO"] = "1"
        env["XDG_RUNTIME_DIR"] = os.path.join(work, "run-" + person)  # each person's own lobby and lock
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        envs[person] = env
        procs.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: os.path.exists("/tmp/.X11-unix/X" + display[1:]), 10, "Xvfb " + display)
        with open(os.path.join(work, person + ".pw"), "w") as f:
            f.write("pw-" + person)
        procs.append(subprocess.Popen([os.path.join(BIN, "jinjiu-lobby"), "--client", os.path.join(BIN, "jinjiu"),
                                       "--port", str(port), "--account", person, "--password-file",
                                       os.path.join(work, person + ".pw")],
                                      stdin=subprocess.DEVNULL, stdout=open(os.path.join(work, person + ".log"), "w"),
                                      stderr=subprocess.STDOUT, env=env))
        wait_for(lambda: "连接服务器成功" in read(person + ".log"), 20, person + "'s login")
        wait_for(lambda: seat_of(person), 10, person + "'s seat")

    # Carol keeps the history window open: the view then reports every line added to it.
    xdo("carol", "mousemove", CANVAS_X + 648 + 30, CANVAS_Y + 699 + 15)
    xdo("carol", "click", 1)
    wait_for(lambda: "form Talk shown" in read("carol.log"), 5, "carol's history window")

    # Everybody on the table sees a typed Chinese line; the server relays it.
    say("alice", "大家好，一起玩")
    for person in ("bob", "carol"):
        wait_for(lambda: any("说道： 大家好，一起玩" in l for l in chat_lines(person)), 10, person + " to see the line")
    wait_for(lambda: any(" in 19 " in l for l in read("transcript.txt").splitlines()), 5, "the line in the transcript")

    # Alice addresses Bob by clicking his portrait: Bob sees it, Carol does not.
    relative = (index(seat_of("bob")) - index(seat_of("alice"))) & 3
    left, top = PORTRAITS[relative]
    xdo("alice", "mousemove", CANVAS_X + left + 35, CANVAS_Y + top + 31)
    xdo("alice", "click", 1)
    time.sleep(0.3)
    type_text("alice", "只给你看")
    xdo("alice", "key", "Return")
    wait_for(lambda: any("只给你看" in l and "你" in l for l in chat_lines("bob")), 10, "bob to see the addressed line")
    time.sleep(1.5)
    if any("只给你看" in l for l in chat_lines("carol")):
        fail("carol saw a line addressed to bob")

    # The bot (asked to be chatty) says a quick phrase after its plays: strip and history show it.
    def bot_line(prefix):
        for l in chat_lines("carol"):
            if l.startswith(prefix) and "说道：" in l and "大家好，一起玩" not in l and "只给你看" not in l:
                return l
        return None
    line = wait_for(lambda: bot_line("client: Sysmsg("), 60, "a bot's quick phrase in the strip")
    wait_for(lambda: bot_line("client: Text1("), 5, "the bot's phrase in the history")
    print("e2e table_chat: passed (bot said: %s)" % line.split(": ", 1)[-1])
finally:
    for p in reversed(procs):
        if p.poll() is None:
            p.terminate()
    time.sleep(0.3)
    for p in procs:
        if p.poll() is None:
            p.kill()
    if not os.environ.get("KEEP_E2E"):
        shutil.rmtree(work, ignore_errors=True)

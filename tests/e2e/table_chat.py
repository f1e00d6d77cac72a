"""Chat at a real table: three people, each with a lobby stand-in and a client on a display of its
own, and one bot of the reference server.

A person types a Chinese line through the X server and the others and the server's transcript see
it; a line addressed to one player by clicking the portrait reaches that player and not the third;
a bot's quick phrase appears in the message strip and the history.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import Run, client_env, free_displays  # noqa: E402

BUILD = sys.argv[1]
CANVAS_X, CANVAS_Y = 8, 20
PORTRAITS = {1: (7, 15), 2: (350, 15), 3: (693, 15)}  # other seats' portraits, 70 × 62
PEOPLE = ["alice", "bob", "carol"]

run = Run(BUILD, "jinjiu-chat-")
run.logs += [p + ".log" for p in PEOPLE]
read, fail, wait_for = run.read, run.fail, run.wait_for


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
    run.write("accounts", "".join("%s:pw-%s\n" % (p, p) for p in PEOPLE))
    port = run.start_server(["--accounts", run.path("accounts"), "--bots", "1", "--seed", "5", "--bot-delay", "150",
                             "--bot-chat", "100", "--turn-seconds", "2", "--bid-seconds", "2", "--auto-hide", "1"])
    for person, display in zip(PEOPLE, free_displays(len(PEOPLE))):
        envs[person] = client_env(run, display, person)
        run.start_display(display)
        run.write(person + ".pw", "pw-" + person)
        run.start([os.path.join(run.bin, "jinjiu-lobby"), "--client", os.path.join(run.bin, "jinjiu"), "--port",
                   str(port), "--account", person, "--password-file", run.path(person + ".pw")],
                  log=person + ".log", env=envs[person])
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
    run.close()

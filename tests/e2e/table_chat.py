"""Chat at a real table: three people, each with a lobby stand-in and a client on a display of its
own, and one bot of the reference server.

A person types a Chinese line through the X server and the others and the server's transcript see
it; a line addressed to one player by clicking the portrait reaches that player and not the third;
a bot's quick phrase appears in the message strip and the history.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
TOO_FAST = "发送消息太快"


def index(mask):
    return {1: 0, 2: 1, 4: 2, 8: 3}[mask]


with harness.Run("table_chat") as run:
    people = {}

    def seat_of(name):
        for line in run.read("server.log").splitlines():
            if line.startswith("server: %s takes seat " % name):
                return int(line.split()[-1])
        return None

    def chat_lines(person):
        """Every line the person's client showed in the strip or the history."""
        return people[person].lines("client: Sysmsg(") + people[person].lines("client: Text1(")

    def sees(person, text):
        return any(text in line for line in chat_lines(person))

    def say(person, text, opener=("Chat", -1), prefix=""):
        """Clicks the opener (the chat box, or a portrait to address its player), waits for the box
        to take the keyboard with the prefix the opener puts in, types, sends.

        The table refuses a line sent too soon after the one before; then it is said again.
        """
        p = people[person]

        def ready(layout):
            table = layout.form(TABLE)
            box = layout.control(TABLE, "Chat")
            return table and table.has_focus("Chat") and box["text"].startswith(prefix)

        for _ in range(3):
            lines_before = len(run.transcript("in", "chat"))
            refusals = p.count(TOO_FAST)
            p.click(TABLE, *opener)
            p.wait_layout(ready, 5, "%s's chat box to take the keyboard%s" % (person, prefix and " after " + prefix))
            typed = p.type_into(TABLE, "Chat", text)
            if not typed.endswith(text):
                run.fail("%s's chat box shows %r" % (person, typed))
            p.xdotool("key", "Return")
            run.wait_for(lambda: len(run.transcript("in", "chat")) > lines_before or p.count(TOO_FAST) > refusals, 10,
                         "%s's line to leave" % person)
            if len(run.transcript("in", "chat")) > lines_before:
                return
        run.fail("%s's line was refused as too fast every time" % person)

    run.write("accounts", "".join("%s:pw-%s\n" % (p, p) for p in ("alice", "bob", "carol")))
    run.start_server(["--accounts", run.path("accounts"), "--bots", "1", "--seed", "5", "--bot-delay", "150",
                      "--bot-chat", "100", "--turn-seconds", "2", "--bid-seconds", "2", "--auto-hide", "1"])
    for name in ("alice", "bob", "carol"):
        people[name] = run.person(name, run.start_display())
        people[name].start_lobby("pw-" + name)
        people[name].wait_line("连接服务器成功", 20, name + "'s login")
        run.wait_for(lambda: seat_of(name), 10, name + "'s seat")
    for p in people.values():
        p.wait_form(TABLE)

    # Carol keeps the history window open: the view then reports every line added to it.
    people["carol"].click_role("chat_history")
    people["carol"].wait_line("form Talk shown", 5, "carol's history window")

    # Everybody on the table sees a typed Chinese line; the server relays it.
    say("alice", "大家好，一起玩")
    for person in ("bob", "carol"):
        run.wait_for(lambda: sees(person, "说道： 大家好，一起玩"), 10, person + " to see the line")
    run.wait_for(lambda: run.transcript("in", "chat"), 5, "the line in the transcript")

    # Alice addresses Bob by clicking his portrait: Bob sees it, Carol does not.
    bob_portrait = ("Tou", (index(seat_of("bob")) - index(seat_of("alice"))) & 3)
    say("alice", "只给你看", opener=bob_portrait, prefix="你对bob说")
    run.wait_for(lambda: any("只给你看" in l and "你" in l for l in chat_lines("bob")), 10,
                 "bob to see the addressed line")
    # Bob answers everybody. The server relays in order, so once Carol sees the answer she would
    # already have seen the addressed line had it reached her.
    say("bob", "ok")
    run.wait_for(lambda: sees("carol", "说道： ok"), 10, "carol to see bob's answer")
    if sees("carol", "只给你看"):
        run.fail("carol saw a line addressed to bob")

    # The bot (asked to be chatty) says a quick phrase after its plays: strip and history show it.
    def bot_line(prefix):
        people_said = ("大家好，一起玩", "只给你看", "说道： ok")
        for line in people["carol"].lines(prefix):
            if "说道：" in line and not any(t in line for t in people_said):
                return line
        return None
    line = run.wait_for(lambda: bot_line("client: Sysmsg("), 100, "a bot's quick phrase in the strip")
    run.wait_for(lambda: bot_line("client: Text1("), 5, "the bot's phrase in the history")
    print("e2e table_chat: passed (bot said: %s)" % line.split(": ", 1)[-1])

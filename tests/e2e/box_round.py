"""The props plug-in in the real client, one person against three bots under Xvfb, with the server's
props and a box round after every game.

The sample plug-in is loaded from the program folder: the person's props stand in a row on the
table once the game is dealt. After the game (the seed makes the person one of its winners) their
five boxes come up with the choosing text, a real click opens one and the prize counts up; the
results follow with every winner's prize in the final score, and the coins on the table end as the
server booked them, its table charge taken.

With a picture folder, the table during the box round is saved as box-round.png and the results as
results-with-prize.png.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
START_COINS = 10000
TABLE_CHARGE = 10
# The person's clock plays for them; a box round follows every game.
SERVER = ["--bots", "3", "--seed", "4", "--bot-delay", "150", "--turn-seconds", "2", "--bid-seconds", "2",
          "--props", "--box-every", "1"]


def picture(run, person, form, name):
    f = person.layout().form(form)
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (f.width, f.height, f.x, f.y), "+repage",
                    os.path.join(run.pictures, name)], env=person.env, check=False)


def shown(layout, name):
    f = layout.form(TABLE)
    return [c for c in f.controls if c["name"] == name and c["visible"]] if f else []


with harness.Run("box_round") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display())
    alice.env["JINJIU_ECHO_LABELS"] = "LbProp,Cash"
    alice.start_lobby("s3cret", "--plugin", "1")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)

    # ---- the props on the table ----

    run.wait_line("server.log", "game 1 dealt", 30)
    alice.wait_layout(lambda l: len(shown(l, "ImgProp")) >= 1, 20, "alice's props on the table")

    # ---- the box round ----

    line = run.wait_for(lambda: re.search(r"game 1 box round: (.*)", run.read("server.log")), 200,
                        "the server's box round after game 1")
    winners = dict(re.findall(r"(\S+) \+(\d+)", line.group(1)))
    if "alice" not in winners:
        run.fail("alice is not among the winners of game 1 (%s): this seed no longer gives her boxes" % line.group(1))

    def boxes(layout):
        found = [c for c in shown(layout, "ImgProp") if c["enabled"]]
        return found if len(found) >= 5 and shown(layout, "LbProp") else None
    box = alice.wait_layout(boxes, 20, "alice's five boxes and the choosing text")
    if run.pictures:
        picture(run, alice, TABLE, "box-round.png")
    alice.click(TABLE, "ImgProp", box[2]["index"])
    alice.wait_line(winners["alice"] + "金币", 20, "alice's prize of %s counted up on the table" % winners["alice"])

    # ---- the results with the prizes ----

    alice.wait_line("form Score shown", 30, "the results")
    alice.wait_form("Score", 10)
    over = run.wait_for(lambda: re.search(r"game 1 over: .*;((?: \S+ [+-]\d+)+)$", run.read("server.log"), re.M),
                        10, "the server's results of game 1")
    deltas = {name: int(delta) for name, delta in re.findall(r"(\S+) ([+-]\d+)", over.group(1))}
    # A winner's final score is the game's result and the prize together.
    want = sorted(deltas[name] + int(prize) for name, prize in winners.items())

    def finals():
        return [m for k in range(4, 8) for line in alice.echoed("State(%d)" % k)
                for m in re.findall(r"最终分：(\d+)金币", line)]
    # The board's lines are echoed one by one, apart from the layout that shows the board.
    if not run.poll(lambda: sorted(int(f) for f in finals()) == want, 10):
        run.fail("the winners' final scores on the results: %r, the server's results and prizes: %r" % (finals(), want))
    if run.pictures:
        picture(run, alice, "Score", "results-with-prize.png")

    # Every seat's coins as the client shows them are the server's: the start, the result, the prize,
    # less the table's charge, which the server sends after the results.
    booked = sorted(START_COINS + deltas[name] + int(winners.get(name, 0)) - TABLE_CHARGE for name in deltas)
    def coins():
        last = [alice.echoed("Cash(%d)" % k)[-1:] for k in range(4)]
        return sorted(int(m.group(1)) for v in last for m in [re.match(r"(-?\d+)金币$", v[0]) if v else None] if m)
    if not run.poll(lambda: coins() == booked, 10):
        run.fail("the coins on the table %r, the server's books %r" % (coins(), booked))
    print("e2e box_round: passed; prizes %s, coins %s" % (winners, booked))

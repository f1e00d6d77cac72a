"""The props plug-in in the real client, one person against three bots under Xvfb, with the server's
props and a box round after every game.

The sample plug-in is loaded from the program folder: the person's props stand in a row on the
table once the game is dealt. After the game the winners' boxes come up with the choosing text;
when the person won, a real click opens one of the boxes, and the results follow with the round's
prizes as the server booked them.

With a picture folder, the table during the box round is saved as box-round.png.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
# The person's clock plays for them; a box round follows every game.
SERVER = ["--bots", "3", "--seed", "5", "--bot-delay", "150", "--turn-seconds", "2", "--bid-seconds", "2",
          "--props", "--box-every", "1"]


def shown(layout, name):
    f = layout.form(TABLE)
    return [c for c in f.controls if c["name"] == name and c["visible"]] if f else []


with harness.Run("box_round") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display())
    alice.env["JINJIU_ECHO_LABELS"] = "LbProp"
    alice.start_lobby("s3cret", "--plugin", "1")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)

    # ---- the props on the table ----

    run.wait_line("server.log", "game 1 dealt", 30)
    alice.wait_layout(lambda l: len(shown(l, "ImgProp")) >= 1, 20, "alice's props on the table")

    # ---- the box round ----

    line = run.wait_for(lambda: re.search(r"game 1 box round: (.*)", run.read("server.log")), 120,
                        "the server's box round after game 1")
    winners = dict(re.findall(r"(\S+) \+(\d+)", line.group(1)))
    boxes = alice.wait_layout(lambda l: len(shown(l, "ImgProp")) >= 5 and shown(l, "LbProp"), 20,
                              "the boxes and the choosing text")
    if run.pictures:
        table = alice.layout().form(TABLE)
        subprocess.run(["import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (table.width, table.height, table.x, table.y), "+repage",
                        os.path.join(run.pictures, "box-round.png")], env=alice.env, check=False)
    if "alice" in winners:
        layout = alice.layout()
        box = [c for c in shown(layout, "ImgProp") if c["enabled"]]
        if len(box) < 5:
            run.fail("alice won but has %d boxes to choose from" % len(box))
        alice.click(TABLE, "ImgProp", box[2]["index"])
        alice.wait_line(winners["alice"], 20, "alice's prize of %s counted up on the table" % winners["alice"])
    alice.wait_form("Score", 30)
    if "alice" not in winners and alice.count("LbProp") == 0:
        run.fail("no box-round text on the table")

"""With the props plug-in on, every seat keeps its portrait: one person against three bots under Xvfb,
the sample plug-in loaded from the program folder.

Once the plug-in has been told of all four seats (its props stand on the table after the deal), each
portrait's place on the screen shows one of the portrait pictures, compared pixel by pixel with the
picture files; and a real click on a bot's portrait addresses the next chat line to that bot.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
SERVER = ["--bots", "3", "--seed", "4", "--bot-delay", "150", "--turn-seconds", "20", "--props"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The inner part of a portrait: its rounded corners show the table through them.
MARGIN = 0.2
# Mean difference per colour channel below which a place shows a picture; the scalers of Qt and of
# ImageMagick differ by a few steps, a portrait from the table's wood by far more.
SAME = 14


def portrait_numbers():
    with open(os.path.join(SOURCE, "src", "ui", "picture_ids.h")) as f:
        first = int(re.search(r"kPicturePortraits = (\d+);", f.read()).group(1))
    return range(first, first + 20)


def pixels(command, env, size):
    out = subprocess.run(command + ["-depth", "8", "rgb:-"], env=env, capture_output=True, check=False).stdout
    return out if len(out) == size[0] * size[1] * 3 else None


def inner_difference(a, b, size):
    """Mean difference per channel of two RGB pictures of one size, away from their edges."""
    w, h = size
    x0, x1, y0, y1 = int(w * MARGIN), int(w * (1 - MARGIN)), int(h * MARGIN), int(h * (1 - MARGIN))
    total = count = 0
    for y in range(y0, y1):
        row = y * w * 3
        for i in range(row + x0 * 3, row + x1 * 3):
            total += abs(a[i] - b[i])
            count += 1
    return total / count


with harness.Run("plugin_portraits") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display())
    alice.start_lobby("s3cret", "--plugin", "1")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    run.wait_line("server.log", "game 1 dealt", 30)
    alice.wait_layout(lambda l: any(c["name"] == "ImgProp" and c["visible"] for c in l.form(TABLE).controls), 20,
                      "the plug-in's props on the table")

    def portraits(layout):
        table = layout.form(TABLE)
        found = [table.control("Tou", r) for r in range(4)]
        return found if all(c and c["visible"] for c in found) else None

    table = alice.wait_layout(lambda l: portraits(l) and l.form(TABLE), 10, "all four portraits shown")
    pictures = os.path.join(run.bin, "pictures")
    scaled = {}  # (picture, size): its pixels at that size

    def picture_pixels(n, size):
        if (n, size) not in scaled:
            scaled[(n, size)] = pixels(["convert", os.path.join(pictures, "%d.png" % n), "-resize", "%dx%d!" % size,
                                        "-background", "black", "-flatten"], alice.env, size)
        return scaled[(n, size)]

    for r in range(4):
        c = table.control("Tou", r)
        x, y, w, h = table.x + c["x"], table.y + c["y"], c["width"], c["height"]
        nearest = {}

        def shows_portrait():
            """Whether the screen at the portrait shows a portrait picture. The screen is drawn after the
            layout is written, so a picture still on its way is waited for."""
            shot = pixels(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"],
                          alice.env, (w, h))
            nearest["best"] = shot and min((inner_difference(shot, picture_pixels(n, (w, h)), (w, h)), n)
                                           for n in portrait_numbers())
            return nearest["best"] and nearest["best"][0] <= SAME
        if not run.poll(shows_portrait, 10):
            best = nearest["best"]
            if not best:
                run.fail("no picture of the screen at portrait %d" % r)
            run.fail("portrait %d at %d,%d (%dx%d) shows no portrait picture: the nearest, %d, differs by %.1f "
                     "a channel" % (r, x, y, w, h, best[1], best[0]))

    # A click on the left bot's portrait addresses the next line to that bot.
    alice.click(TABLE, "Tou", 1)
    alice.wait_layout(lambda l: l.control(TABLE, "Chat").get("text", "").startswith("你对"), 10,
                      "the chat box addressed to the left seat")
    print("e2e plugin_portraits: passed")

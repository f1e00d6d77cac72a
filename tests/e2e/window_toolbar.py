"""The table's own window handling under a real window manager (Openbox on Xvfb), one person against
three bots, through real X input.

Dragging the caption strip moves the window by the pointer's way and closes the chat history; the
pointer on the counter shows the details window with a multiplier in the row of every seat that
declared, as the server says; F1 hides every open dialog and minimises the table; the minimise
button minimises it, and the table that comes back asks the lobby to minimise.

With a picture folder, the table with the details window open is saved as details-window.png.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
HAND = 10  # cards dealt to each player
DRAG = (150, 90)
# The details window's columns, in the order of the flag table of command 3.
COLUMNS = ("天宣", "天踹", "独", "宣", "揪", "踹", "反踹", "天揪")
# With this seed, while the person passes, one bot declares 宣 and another kicks it (踹) in game 1.
# The declaration clock is the client's own, so the person's passes are the clicked ones; the long
# play clock holds the game once it opens.
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "300", "--bid-seconds", "8", "--turn-seconds", "60"]


with harness.Run("window_toolbar") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True))
    alice.env["JINJIU_ECHO_LABELS"] = "word"  # the details window's row names
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)

    def table_at(layout):
        f = layout.form(TABLE)
        return (f.x, f.y) if f else None

    def gone(*names):
        return lambda layout: not any(layout.form(n) for n in names)

    def table_state(state):
        return lambda: alice.window_state(TABLE) == state

    def off_screen(form):
        """The form is in the layout and the X server does not show it: the window manager may mark a window
        minimised a moment before it takes it off the screen."""
        return form is not None and alice.windows_over(form) is None

    def lobby_asked():
        return alice.count("lobby: minimize")

    def restore_table(what):
        """Activates the minimised table through the window manager, as a task bar does; the table that
        comes back asks the lobby to minimise. The client asks the lobby and waits for its answer in the
        same handler that changes its windows, so what an earlier change asked is in the lobby's log."""
        asked = lobby_asked()
        alice.xdotool("windowactivate", alice.window_id(TABLE))
        run.wait_for(table_state("Normal"), 10, "the table back from the window manager after " + what)
        alice.wait_form(TABLE)
        run.wait_for(lambda: lobby_asked() > asked, 5, "the table back after %s to ask the lobby to minimise" % what)

    # ---- the caption strip moves the window and closes the chat history ----

    # The table is reset, the history closed with it, when it fills and at the deal: open it after.
    alice.wait_hand(HAND)
    alice.click_role("chat_history")
    alice.wait_form("Talk")
    # Where the X server has the table, which the drag's end is reckoned from.
    start = alice.wait_form(TABLE)
    x, y = alice.point(TABLE, "LbMove")
    alice.xdotool("mousemove", "--sync", x, y, "mousedown", 1)
    alice.wait_layout(gone("Talk"), 5, "the history window to close at the press on the caption")
    # The window manager takes the pointer once the client asked it to move the window, and moves
    # the frame with every motion from then on; a motion made before that is not followed, so the
    # pointer nudges until the frame is where the drag leads. The client hears of its new place when
    # the button is released.
    want = (start.x + DRAG[0], start.y + DRAG[1])
    moved_frame = (want[0], want[1], want[0] + start.width, want[1] + start.height)

    def dragged():
        alice.xdotool("mousemove", x + DRAG[0] - 1, y + DRAG[1], "mousemove", x + DRAG[0], y + DRAG[1])
        return run.poll(lambda: moved_frame in alice.windows(), 0.5)
    moved = run.poll(dragged, 10)
    alice.xdotool("mouseup", 1)
    if not moved:
        run.fail("the window manager did not move the table by %s from %s: %s"
                 % (DRAG, (start.x, start.y), alice.windows()))
    alice.wait_layout(lambda l: table_at(l) == want, 5,
                      "the client to see its table moved by %s from %s" % (DRAG, (start.x, start.y)))
    table = alice.wait_form(TABLE)
    alice.wait_line("client: form Talk hidden", 5, "the history window's word that it closed")

    # ---- the details window shows what was declared ----

    # The person passes every declaration prompt with its last button, 过, until the game opens.
    def prompt_pass(layout):
        f = layout.form(TABLE)
        shown = [c for c in f.all_roles("declaration") if c["enabled"]] if f else []
        return max(shown, key=lambda c: c["index"]) if shown else None

    passes = 0
    while True:
        def next_step():
            if " opens" in run.read("server.log"):
                return "opened"
            return prompt_pass(alice.layout()) if len(run.transcript("out", "declare_prompt")) > passes else None
        found = run.wait_for(next_step, 60, "a declaration prompt or the opening")
        if found == "opened":
            break
        if passes == 8:
            run.fail("the declarations did not end")
        alice.click_role(found["role"])
        passes += 1
        run.wait_for(lambda: len(run.transcript("in", "declare")) >= passes, 5, "the person's pass to leave")
    log = run.read("server.log")
    if "alice timed out" in log or "alice chooses 过" not in log:
        run.fail("the person's passes were not the clicked ones")
    seats = {name: harness.seat_index(int(mask)) for name, mask in
             re.findall(r"^server: (\S+) takes seat (\d+)$", log, re.M)}
    own = seats["alice"]
    declared = re.findall(r"^server: (\S+) declares (\S+)$", log, re.M)
    expected = {("Label%d" % ((seats[who] - own) % 4 + 1), COLUMNS.index(what))
                for who, what in declared if what in COLUMNS}
    if not expected:
        run.fail("no bot declared in game 1: %s" % declared)
    # The flag table of the last declaration broadcast says the same: a row of columns per server seat.
    flags = run.transcript("out", "declare")[-1].field("flags")
    columns = len(COLUMNS)
    told = {("Label%d" % ((s - own) % 4 + 1), k) for s in range(4) for k in range(columns) if flags[columns * s + k]}
    if told != expected:
        run.fail("the server logged %s but its flag table says %s" % (sorted(expected), sorted(told)))

    px, py = alice.point(TABLE, "imgJishu")
    alice.xdotool("mousemove", "--sync", px, py)
    alice.wait_form("MingXi")

    def labels(layout):
        f = layout.form("MingXi")
        if not f:
            return None
        return {(c["name"], c["index"]) for c in f.controls if re.fullmatch(r"Label\d", c["name"]) and c["visible"]}
    if not run.poll(lambda: labels(alice.layout()) == expected, 10):
        run.fail("the details window shows %s, the declarations were %s"
                 % (sorted(labels(alice.layout()) or ()), sorted(expected)))
    # Each marked row is the declaring seat's: its name label holds that player's account.
    # The layout and the echo of the rows' names are written apart: each is waited for.
    for who, what in declared:
        row = (seats[who] - own) % 4
        if not run.poll(lambda: alice.layout().shown("MingXi", "word", row), 10):
            run.fail("the details window hides the row of %s, who declared %s" % (who, what))
        if not run.poll(lambda: alice.echoed("word(%d)" % row)[-1:] == [who], 10):
            run.fail("row %d of the details window names %s, not %s" % (row, alice.echoed("word(%d)" % row)[-1:], who))

    # Its place is fixed over the table (320, 220 at full size), wherever the table went.
    def details_frame():
        f = alice.layout().form("MingXi")
        return alice.frame(f) if f else None

    def details_in_place():
        outer = details_frame()
        return outer if outer and outer[:2] == (table.x + 320, table.y + 220) else None
    outer = run.poll(details_in_place, 5)
    if not outer:
        run.fail("the details window at %s is not over the moved table at %s"
                 % ((details_frame() or ())[:2], (table.x, table.y)))

    if run.pictures:
        box = (table.x, table.y, max(table.x + table.width, outer[2]), max(table.y + table.height, outer[3]))
        subprocess.run(["import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (box[2] - box[0], box[3] - box[1], box[0], box[1]), "+repage",
                        os.path.join(run.pictures, "details-window.png")], env=alice.env, check=False)

    # ---- F1 hides every dialog and minimises the table ----

    alice.click_role("common_phrases")
    alice.wait_form("huifu")
    alice.click_role("chat_history")
    alice.wait_form("Talk")
    alice.click_role("sound_settings")
    alice.wait_form("VosSet")
    alice.wait_form("MingXi")
    asked = lobby_asked()
    # The table takes the keyboard first: a dialog that just came up may hold it.
    alice.xdotool("windowactivate", "--sync", alice.window_id(TABLE), "key", "F1")
    alice.wait_layout(gone("Talk", "huifu", "VosSet", "MingXi"), 5,
                      "F1 to hide the history, the phrases, the sound settings and the details")
    run.wait_for(table_state("Iconic"), 5, "F1 to minimise the table")
    # A minimised window stays in the layout (Qt still counts it as shown); the X server shows it no more.
    if not run.poll(lambda: off_screen(alice.layout().form(TABLE)), 5):
        run.fail("the table F1 minimised is gone from the layout or still on the screen")
    run.wait_for(lambda: lobby_asked() > asked, 5, "F1 to ask the lobby to minimise")
    restore_table("F1")

    # ---- the minimise button; the table that comes back asks the lobby to minimise ----

    alice.click_role("minimize")
    run.wait_for(table_state("Iconic"), 5, "the minimise button to minimise the table")
    if not run.poll(lambda: off_screen(alice.layout().form(TABLE)), 5):
        run.fail("the minimised table is still on the screen")
    restore_table("the minimise button")
    print("e2e window_toolbar: passed (table dragged from %s to %s; details %s)"
          % ((start.x, start.y), want, ", ".join("%s(%d)" % l for l in sorted(expected))))

"""The server's web pages on the table, one person and two bots under Xvfb.

The login reply names a page served on loopback: it appears in the small panel over the bird, as
its own colours on the screen show; while the table waits for a fourth player with seat shuffles
on (the server's --seat-shuffle), the shuffle page appears in the large panel below the shuffle
picture. A second table whose address points at a
closed port never shows the small panel, not even after a later page.

With a picture folder, the table with both panels is saved as web-panels.png.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
SERVE_PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-pages")
EMBLEM_RED = (0x8C, 0x1C, 0x13)
RULES_PAPER = (0xF4, 0xEB, 0xD0)
# A seat stays empty, so the seat shuffle shows from the login on and no game starts.
SERVER = ["--bots", "2", "--seat-shuffle", "1"]


def colour_share(person, box, colour):
    """The share of the screen's pixels in box (x, y, width, height) within a few steps of colour."""
    x, y, w, h = box
    shot = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                           "-depth", "8", "rgb:-"], env=person.env, capture_output=True, check=False).stdout
    if len(shot) < w * h * 3:
        return 0.0
    near = sum(1 for i in range(0, w * h * 3, 3)
               if all(abs(shot[i + k] - colour[k]) <= 6 for k in range(3)))
    return near / (w * h)


def on_screen(person, number):
    """Where a panel is on the screen, from the layout: (x, y, width, height), or None while hidden."""
    layout = person.layout()
    p = layout.panel(number)
    table = layout.form(TABLE)
    if not p or not p["visible"] or not table:
        return None
    return (table.x + p["x"], table.y + p["y"], p["width"], p["height"])


def shows(person, number, colour, share):
    def check():
        box = on_screen(person, number)
        return box is not None and colour_share(person, box, colour) >= share
    return check


with harness.Run("web_panels") as run:
    pages = run.start("pages", [sys.executable, "-B", SERVE_PAGES, "--log", run.path("pages-requests.log")],
                      log="pages.log")
    address = run.wait_for(lambda: run.read("pages.log").strip().splitlines()[:1], 10, "the page server")[0]

    run.write("accounts", "alice:s3cret\ncarol:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--ad", address] + SERVER)
    alice = run.person("alice", run.start_display())
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)

    # ---- the emblem in the small panel over the bird ----

    run.wait_for(shows(alice, 1, EMBLEM_RED, 0.4), 60, "the emblem page drawn in the small panel")

    def small_panel(layout):
        """Where the small panel is, and where over the bird it belongs."""
        small, bird = layout.panel(1), layout.control(TABLE, "Bird")
        return (small["x"], small["y"], small["width"], small["height"]), (bird["x"] + 2, bird["y"] + 2, 82, 80)

    def small_in_place():
        at, want = small_panel(alice.layout())
        return at == want
    if not run.poll(small_in_place, 10):
        layout = alice.layout()
        bird = layout.control(TABLE, "Bird")
        run.fail("the small panel at %s is not over the bird at %s" % (layout.panel(1), (bird["x"], bird["y"])))
    # The page server writes a request down in its own time.
    run.wait_line("pages-requests.log", "GET /table ", 10, "the request for the small panel's page")

    # ---- the rules in the large panel at the seat shuffle ----

    run.wait_for(shows(alice, 2, RULES_PAPER, 0.4), 60, "the shuffle page drawn in the large panel")

    def large_panel(layout):
        """Where the large panel is, and where below the shuffle picture it belongs."""
        large, shuffle = layout.panel(2), layout.control(TABLE, "ImgShuffle")
        return ((large["x"], large["y"], large["width"], large["height"]),
                (shuffle["x"], shuffle["y"] + shuffle["height"], shuffle["width"], 2 * shuffle["height"]))

    def large_in_place():
        layout = alice.layout()
        at, want = large_panel(layout)
        return layout if at == want else None
    layout = run.poll(large_in_place, 10)
    if not layout:
        layout = alice.layout()
        run.fail("the shuffle panel at %s is not below the shuffle picture: %s"
                 % (layout.panel(2), large_panel(layout)[1]))
    run.wait_line("pages-requests.log", "GET /table.gamead ", 10, "the request for the shuffle page")
    if run.pictures:
        table = layout.form(TABLE)
        subprocess.run(["import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (table.width, table.height, table.x, table.y), "+repage",
                        os.path.join(run.pictures, "web-panels.png")], env=alice.env, check=False)

    # ---- a closed port hides the small panel for good ----

    closed = "http://127.0.0.1:%d/table" % harness.free_port()
    run.start_server(["--accounts", run.path("accounts"), "--ad", closed] + SERVER)
    carol = run.person("carol", run.start_display())
    carol.start_lobby("s3cret")
    carol.wait_line("连接服务器成功", 20, "carol's login")
    carol.wait_layout(lambda l: (l.panel(1) or {}).get("errors", 0) >= 1, 60,
                      "the small panel to report the closed port")
    # The shuffle page, also at the closed port, fails in its turn; the small panel stays hidden
    # through it.
    carol.wait_layout(lambda l: (l.panel(2) or {}).get("errors", 0) >= 1, 60, "the shuffle page to fail as well")
    layout = carol.layout()
    if layout.panel(1)["visible"] or layout.panel(2)["visible"]:
        run.fail("a panel that could not load its page is shown: %s" % layout.web)

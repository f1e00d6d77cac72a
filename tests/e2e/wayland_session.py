"""A Wayland desktop: Debian's GNOME compositor (mutter) with XWayland, Qt's Wayland platform installed
and the session saying it is Wayland's. A window cannot place itself on Wayland, so the table goes
through XWayland: it opens as an X window where it put itself, and the dialogs it places open at their
places over it, each with the compositor's title bar above that place: the leave dialog, opened by a
real click on the toolbar, centred over the table, and the details window, opened by the pointer on the
counter, at its corner of the table.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
DETAILS = (320, 220)  # the details window's place in the table at a scale of 1


with harness.Run("wayland_session") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--bot-delay", "300", "--turn-seconds", "60"])
    wayland, xwayland, _ = run.start_wayland()
    alice = run.person("alice", xwayland["DISPLAY"])
    alice.env.update(xwayland, WAYLAND_DISPLAY=wayland, XDG_SESSION_TYPE="wayland")
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    table = alice.wait_form(TABLE, 20)
    # A deal closes the leave dialog: it is opened once the hand is in.
    alice.wait_line("lobby: message 1127", 30, "the first deal")

    def placed(form, place, what):
        """The form's window is on the X screen with the top left of its frame (the compositor's title bar) where
        the table put it: place(the form as shown). The compositor frames a window a moment after it shows, so
        the frame is waited for."""
        alice.wait_form(form)
        seen = {}

        def where():
            shown = alice.layout().form(form)
            wid = alice.window_id(form)
            if not shown or wid is None:
                return False
            extents = alice._x("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS")
            left, _, top, _ = map(int, re.findall(r"\d+", extents.split("=", 1)[1])) if "=" in extents else (0,) * 4
            seen["got"], seen["want"] = (shown.x - left, shown.y - top), place(shown)
            return seen["got"] == seen["want"]
        if not run.poll(where, 10):
            run.fail("%s is at %r, not at %r over the table at (%d, %d)"
                     % (what, seen.get("got"), seen.get("want"), table.x, table.y))
        return seen["got"]

    alice.click_role("leave")
    leave = placed("frmExit", lambda f: (table.x + (table.width - f.width) // 2, table.y + (table.height - f.height) // 2),
                   "the leave dialog")
    # The compositor may still be bringing the dialog in when the first click comes: it is clicked again.
    for attempt in range(3):
        if not alice.layout().form("frmExit"):
            break
        alice.click_role("cancel_leave")
        if run.poll(lambda: not alice.layout().form("frmExit"), 5):
            break
    else:
        run.fail("the leave dialog did not close at three clicks on its cancel button")

    x, y = alice.point(TABLE, "imgJishu")
    alice.xdotool("mousemove", "--sync", x, y)
    details = placed("MingXi", lambda f: (table.x + DETAILS[0], table.y + DETAILS[1]), "the details window")
    print("e2e wayland_session: passed; on XWayland %s the table at (%d, %d), the leave dialog at %r, the details "
          "window at %r" % (xwayland["DISPLAY"], table.x, table.y, leave, details))

"""Displays of a run: an Xvfb of its own with a window manager, or a nested Wayland desktop."""
import os
import re
import select
import subprocess
import time

from .runs import TIME_SCALE

SCREEN = "1280x1024x24"
# Openbox as the displays' window manager: minimising, restoring and moves the client asks for need one.
# No key or mouse bindings of its own, so every key and click reaches the client; no border on a
# borderless window and no animation, so a window's frame is where the client put it at once.
WINDOW_MANAGER_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <theme><keepBorder>no</keepBorder><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
"""


class DisplayPart:
    """The displays of a run (a part of Run)."""


    def start_display(self, window_manager=False):
        """An Xvfb of its own on a display number it picked as free, with a window manager if asked; the
        display's name."""
        read_end, write_end = os.pipe()
        log = "xvfb-%d.log" % (len([p for p in self.procs if p[0] == "Xvfb"]) + 1)
        try:
            self.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                       log=log, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20 * TIME_SCALE
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                os.close(read_end)
                self.fail("Xvfb did not report a display within %g s" % (20 * TIME_SCALE))
            chunk = os.read(read_end, 32)
            if not chunk:
                os.close(read_end)
                self.fail("Xvfb ended before it reported a display")
            number += chunk
        os.close(read_end)
        display = ":" + number.decode().strip()
        self.displays.append((display, self.env()))
        if window_manager:
            self.start_window_manager(display)
        return display

    def start_window_manager(self, display):
        """Openbox on the display, with its own configuration and none of the user's; once it manages the
        screen."""
        count = len([p for p in self.procs if p[0] == "openbox"]) + 1
        config = self.path("openbox-%d.xml" % count)
        self.write(os.path.basename(config), WINDOW_MANAGER_CONFIG)
        env = self.env()
        env["DISPLAY"] = display
        home = self.private_folder("openbox-%d" % count)
        env["XDG_CONFIG_HOME"] = env["XDG_CACHE_HOME"] = env["XDG_DATA_HOME"] = home

        def managing():
            root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True).stdout
            return "window id" in root

        # A display that has just come up may still turn the first client away.
        for _ in range(3):
            manager = self.start("openbox", ["openbox", "--sm-disable", "--config-file", config],
                                 log="openbox-%d.log" % count, env=env)
            if self.poll(lambda: manager.poll() is not None or managing(), 20) and managing():
                return
            if manager.poll() is None:
                self.fail("openbox did not manage display %s within 20 s" % display)
        self.fail("openbox ended at start three times")

    def start_wayland(self):
        """A Wayland desktop of its own: Debian's GNOME compositor (mutter) with XWayland, nested in an Xvfb of its
        own and filling its screen, with a session bus and a runtime folder of its own. Input sent to the Xvfb
        display reaches XWayland's windows at the same screen coordinates. The path of its Wayland socket, the
        environment that reaches its XWayland (DISPLAY and XAUTHORITY) once that answers, and the Xvfb display."""
        count = len([p for p in self.procs if p[0] == "mutter"]) + 1
        host = self.start_display()
        runtime = self.private_folder("wayland-%d" % count)
        env = self.env()
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        # None of the user's settings, and none written.
        env.update(XDG_RUNTIME_DIR=runtime, DISPLAY=host, HOME=runtime, XDG_CONFIG_HOME=runtime,
                   XDG_DATA_HOME=runtime, XDG_CACHE_HOME=runtime, GSETTINGS_BACKEND="memory",
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=SCREEN.rsplit("x", 1)[0])
        log = "mutter-%d.log" % count
        # XWayland is a child of mutter's, and mutter of the session bus's: the group ends them all.
        self.start("mutter", ["dbus-run-session", "--", "mutter", "--wayland", "--nested", "--sm-disable",
                              "--wayland-display=wayland"], log=log, env=env, group=True)
        found = self.wait_for(lambda: re.search(r"Using public X11 display (:\d+)", self.read(log)), 30,
                              "mutter's X display")
        auth = self.wait_for(lambda: [f for f in os.listdir(runtime) if f.startswith(".mutter-Xwaylandauth.")], 10,
                             "mutter's X authority file")
        xenv = {"DISPLAY": found.group(1), "XAUTHORITY": os.path.join(runtime, auth[0])}
        env.update(xenv)
        self.wait_for(lambda: subprocess.run(["xwininfo", "-root"], env=env, stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL).returncode == 0, 20,
                      "an answer from XWayland on %s" % xenv["DISPLAY"])
        return os.path.join(runtime, "wayland"), xenv, host

"""A player: the lobby stand-in that launches the client, the client's log and layout, and real
input through the X server; an ordinary user to run programs as."""
import json
import os
import pwd
import re
import subprocess

from .accessibility import Accessibility
from .cards import seat_index
from .layout import Layout, hand_on_screen

# Whom the tests run a program as when they must not run it as root and are root themselves.
ORDINARY_USER = "jinjiu-player"
WINDOW_ARRIVAL_SECONDS = 5  # how long a window just shown may take to be on the screen


def quick_phrase_lists(folder):
    """The two lists of the phrase file beside the client, chat.txt: sections chat and chat1, in the GBK code
    page."""
    lists = {}
    section = None
    with open(os.path.join(folder, "chat.txt"), encoding="gbk") as f:
        for raw in f:
            line = raw.strip()
            m = re.fullmatch(r"\[(.*)\]", line)
            if m:
                section = lists.setdefault(m.group(1), {})
            elif section is not None and "=" in line:
                key, value = line.split("=", 1)
                section[key.strip()] = value
    return [[lists[s][str(k)] for k in range(1, int(lists[s]["num"]) + 1)] for s in ("chat", "chat1")]


def first_unsaid(expected, said):
    """The first of the expected texts that no text said names in order after the one before; None when all
    are."""
    at = 0
    for text in expected:
        while at < len(said) and text not in said[at]:
            at += 1
        if at == len(said):
            return text
        at += 1
    return None


class OrdinaryUser:
    """Someone who is not root, to run programs as a player would: whoever runs the test when that is not
    root, else a system user made for the tests when first needed. Their home is a folder of the run that
    only they may write in; the rest of the work folder they may pass through, not list."""

    def __init__(self, run, name):
        self.run = run
        self.root = os.geteuid() == 0
        if self.root:
            entry = run.poll(lambda: _user_entry() or _add_user(), 20)
            if not entry:
                run.fail("no user %s could be made" % ORDINARY_USER)
            self.uid, self.gid = entry.pw_uid, entry.pw_gid
        else:
            self.uid, self.gid = os.getuid(), os.getgid()
        os.chmod(run.work, 0o711)
        self.home = run.path("home-" + name)
        os.mkdir(self.home, 0o700)
        self.runtime = os.path.join(self.home, "run")
        self.tmp = os.path.join(self.home, "tmp")
        for folder in (self.runtime, self.tmp):
            os.mkdir(folder, 0o700)
        for folder in (self.home, self.runtime, self.tmp):
            os.chown(folder, self.uid, self.gid)

    def env(self, env):
        """The environment with this user's home, runtime folder and temporary folder, and the desktop's defaults
        for the rest."""
        env = dict(env)
        for name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            env.pop(name, None)
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, TMPDIR=self.tmp, USER=self.name(),
                   LOGNAME=self.name())
        return env

    def name(self):
        return pwd.getpwuid(self.uid).pw_name

    def options(self):
        """What Run.start takes to start a process as this user."""
        return dict(user=self.uid, gid=self.gid, extra_groups=[]) if self.root else {}

    def can_write(self, path):
        options = dict(user=self.uid, group=self.gid, extra_groups=[]) if self.root else {}
        return subprocess.run(["test", "-w", path], **options).returncode == 0


def _user_entry():
    try:
        return pwd.getpwnam(ORDINARY_USER)
    except KeyError:
        return None


def _add_user():
    """Adds the tests' user; a run beside this one may be adding it too, or hold the user database a moment."""
    subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                    "/usr/sbin/nologin", ORDINARY_USER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return _user_entry()


class Person:
    """One player: a lobby stand-in that launches the client, its log, its display, the client's layout and, when
    asked for, its accessibility (an Accessibility, else None)."""

    def __init__(self, run, name, display, user=None, accessibility=False):
        self.run = run
        self.name = name
        self.display = display
        self.user = user
        self.log = name + ".log"
        self.layout_file = os.path.join(user.home, "layout.json") if user else run.path("layout-%s.json" % name)
        self.lobby = None
        env = user.env(os.environ) if user else dict(os.environ)
        if not user:
            env["XDG_RUNTIME_DIR"] = run.private_folder("run-" + name)
            env["XDG_DATA_HOME"] = run.private_folder("data-" + name)
        env["JINJIU_ECHO"] = "1"
        env["JINJIU_LAYOUT_FILE"] = self.layout_file
        if display:
            env.pop("QT_QPA_PLATFORM", None)
            env["DISPLAY"] = display
        else:
            env["QT_QPA_PLATFORM"] = "offscreen"
        self.env = env
        if accessibility and not display:
            run.fail("%s's client needs a display to be accessible: Qt's offscreen platform has no AT-SPI" % name)
        self.accessibility = Accessibility(run, self) if accessibility else None

    def without_sound_server(self):
        """The person's programs find no sound server and start none: the client's own sounds go nowhere."""
        self.run.write("pulse-none.conf", "autospawn = no\n")
        self.env["PULSE_SERVER"] = "unix:" + self.run.path("no-such-socket")
        self.env["PULSE_CLIENTCONFIG"] = self.run.path("pulse-none.conf")

    # ---- the lobby ----

    def start_lobby(self, password, *args, stdin=False, port=None):
        """The lobby stand-in for this account, reading the password from a file; it launches the client
        (to the server, or to the port given, say a relay's)."""
        password_file = self.run.path(self.name + ".password")
        if self.user:
            password_file = os.path.join(self.user.home, "password")
        with open(password_file, "w") as f:
            f.write(password)
        if self.user:
            os.chown(password_file, self.user.uid, self.user.gid)
        command = [os.path.join(self.run.bin, "jinjiu-lobby"), "--client", os.path.join(self.run.bin, "jinjiu"),
                   "--port", str(port or self.run.server_port), "--account", self.name,
                   "--password-file", password_file] + list(args)
        self.lobby = self.run.start("lobby " + self.name, command, log=self.log, env=self.env,
                                    stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                    **(self.user.options() if self.user else {}))
        pid = self.run.wait_for(lambda: re.search(r"^lobby: client pid (\d+)$", self.read(), re.M), 10,
                                "client launched by %s's lobby" % self.name)
        self.run.clients.append(int(pid.group(1)))
        return self.lobby

    def tell_lobby(self, line):
        """A line on the lobby's terminal: a message number to send to the table, or quit."""
        self.lobby.stdin.write((line + "\n").encode())
        self.lobby.stdin.flush()

    def read(self):
        return self.run.read(self.log)

    def lines(self, prefix):
        return [line for line in self.read().splitlines() if line.startswith(prefix)]

    def wait_line(self, text, seconds, what=None):
        return self.run.wait_line(self.log, text, seconds, what)

    def count(self, text):
        return self.read().count(text)

    def echoed(self, control):
        """The lines the client echoed for a list or label, in order."""
        return re.findall(r"^client: " + re.escape(control) + r": (.*)$", self.read(), re.M)

    def nicknames(self, seconds=10):
        """The players' names by relative seat as the client shows them by the portraits; the client must echo
        the labels Nid (JINJIU_ECHO_LABELS)."""
        names = {}
        for r in range(4):
            label = self.run.wait_for(lambda: self.echoed("Nid(%d)" % r), seconds, "the name by portrait %d" % r)[-1]
            names[r] = label.split("] ", 1)[-1]
        return names

    def check_history(self, records, own_seat):
        """The client's table history holds one line per seat for these records of one game."""
        for record in records:
            seat = (seat_index(record.field("seat")) - own_seat) % 4
            got = self.echoed("Grade(%d)" % seat)
            want = self.run.history_line(record)
            if got != [want]:
                self.run.fail("%s's history of seat %d: %r, record %r" % (self.name, seat, got, want))

    # ---- the layout the client writes ----

    def layout(self):
        try:
            with open(self.layout_file, encoding="utf-8", errors="replace") as f:
                return Layout(json.load(f))
        except (FileNotFoundError, ValueError):
            return Layout({"forms": []})

    def wait_layout(self, predicate, seconds, what):
        """The first true value of predicate(layout)."""
        return self.run.wait_for(lambda: predicate(self.layout()), seconds, what)

    def wait_form(self, form, seconds=10):
        """Until the client shows the window and the X server has it on the screen."""
        def shown():
            f = self.layout().form(form)
            return f if f and self.windows_over(f) is not None else None
        return self.run.wait_for(shown, seconds, "%s's window %s on the screen" % (self.name, form))

    # ---- the X server ----

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=self.env)

    def _x(self, *args):
        return subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              errors="replace").stdout

    def _tree(self):
        """Every window under the root as (id, depth, screen rectangle, has a class), in the order xwininfo lists
        them: children of one parent from the top of the stack."""
        found = []
        for m in re.finditer(r"^( +)(0x[0-9a-f]+) (.*)\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)$",
                             self._x("xwininfo", "-root", "-tree"), re.M):
            w, h, x, y = (int(m.group(k)) for k in range(4, 8))
            found.append((int(m.group(2), 16), len(m.group(1)), (x, y, x + w, y + h),
                          bool(re.search(r': \("[^"]*" "[^"]*"\)\s*$', m.group(3)))))
        return found

    def frames(self):
        """The viewable top-level windows, top-most first, each as (its screen rectangle, the rectangles of the
        windows it holds). Under a window manager a program's window lies in the manager's frame."""
        viewable = {int(w) for w in self._x("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "")
                    .split()}
        found = []
        top = None
        for wid, depth, rect, _ in self._tree():
            if top is None or depth <= top:
                top = depth
                found.append((wid, rect, []))
            else:
                found[-1][2].append(rect)
        return [(rect, inner) for wid, rect, inner in found if wid in viewable]

    def windows(self):
        """The screen rectangles of the viewable top-level windows, top-most first."""
        return [rect for rect, _ in self.frames()]

    def windows_over(self, form):
        """The rectangles of the windows above the form's, or None when the form's is not on the screen."""
        own = (form.x, form.y, form.x + form.width, form.y + form.height)
        frames = self.frames()
        for k, (rect, inner) in enumerate(frames):
            if own == rect or own in inner:
                return [r for r, _ in frames[:k]]
        return None

    def frame(self, form):
        """The screen rectangle of the form's window with the window manager's frame around it, or None when it
        is not on the screen."""
        own = (form.x, form.y, form.x + form.width, form.y + form.height)
        for rect, inner in self.frames():
            if own == rect or own in inner:
                return rect
        return None

    def window_id(self, form):
        """The X window of a form the layout lists, shown or minimised: the program's window with its rectangle."""
        f = self.layout().form(form)
        if not f:
            return None
        own = (f.x, f.y, f.x + f.width, f.y + f.height)
        found = [wid for wid, _, rect, has_class in self._tree() if has_class and rect == own]
        return found[0] if found else None

    def window_state(self, form):
        """What the window manager made of the form's window (ICCCM WM_STATE): Normal, Iconic, Withdrawn; None
        for a window it does not know."""
        wid = self.window_id(form)
        if wid is None:
            return None
        m = re.search(r"window state: (\w+)", self._x("xprop", "-id", str(wid), "WM_STATE"))
        return m.group(1) if m else None

    def point(self, form, name, index=-1, row=None, layout=None):
        """A screen point where the pointer reaches the control (and a list's row if given): no other control
        or window lies over it there. The test fails if there is none."""
        def reach(current):
            f = current.form(form)
            over = self.windows_over(f) if f else None
            return (f, over) if over is not None else None

        # A window just shown may still be on its way: the window manager or compositor maps and frames it a
        # moment after the client placed it.
        found = reach(layout or self.layout()) or self.run.poll(lambda: reach(self.layout()), WINDOW_ARRIVAL_SECONDS)
        if not found:
            self.run.fail("%s cannot reach %s(%d): window %s is not on the screen" % (self.name, name, index, form))
        f, over = found
        point = f.point(name, index, row, over)
        if not point:
            self.run.fail("%s cannot reach %s(%d) on %s: not shown or covered" % (self.name, name, index, form))
        return point

    def reachable(self, form, name, index=-1, row=None):
        """Where the pointer reaches the control now (see point), or None while it cannot."""
        f = self.layout().form(form)
        over = self.windows_over(f) if f else None
        return f.point(name, index, row, over) if over is not None else None

    def click_at(self, point, double=False, button=1):
        repeat = ["--repeat", 2, "--delay", 80] if double else []
        self.xdotool("mousemove", "--sync", point[0], point[1], "click", *repeat, button)

    def click(self, form, name, index=-1, button=1, double=False, row=None):
        """Clicks a control where no other control or window lies over it; a list's row if given."""
        layout = self.layout()
        self.click_at(self.point(form, name, index, row, layout), double, button)
        return layout

    def click_role(self, role, button=1, double=False):
        """Clicks the control with the role (src/ui/roles.h), in whichever window shows it, as click does."""
        found = self.layout().find_role(role)
        if not found:
            self.run.fail("%s has no control with the role %s in a window" % (self.name, role))
        form, c = found
        return self.click(form.name, c["name"], c["index"], button, double)

    def leave_table(self):
        """The table's leave button and its confirmation, each once its window is on the screen."""
        self.wait_form("MainForm")
        self.click_role("leave")
        self.wait_form("frmExit")
        self.click_role("confirm_leave")

    def wait_hand(self, count, seconds=30):
        """Until the hand's count cards lie in their places on the table (hand_on_screen); the cards."""
        return self.wait_layout(lambda l: hand_on_screen(l, count), seconds,
                                "%s's hand of %d cards in place" % (self.name, count))

    def active_form(self):
        """The form whose window the window manager made active, the one that gets the keys, or None."""
        wid = self._x("xdotool", "getactivewindow").strip()
        f = self.layout().forms
        if not wid.isdigit():
            return None
        tree = self._tree()
        for name, form in f.items():
            own = (form.x, form.y, form.x + form.width, form.y + form.height)
            if any(w == int(wid) and has_class and rect == own for w, _, rect, has_class in tree):
                return name
        return None

    def press(self, *keys):
        """Real key presses (X key names), one after the other, to the window that has the keyboard."""
        self.xdotool("key", "--delay", 80, *keys)

    def scroll_to_row(self, form, name, row, index=-1):
        """Turns the mouse wheel over a list until the row is in sight; the layout then lists it."""
        def rows():
            c = self.layout().control(form, name, index)
            return [r[0] for r in c.get("rows", [])] if c else []
        for _ in range(40):
            seen = rows()
            if row in seen:
                return
            if not seen:
                self.run.fail("%s's list %s(%d) on %s shows no rows" % (self.name, name, index, form))
            x, y = self.point(form, name, index)
            before = seen
            self.xdotool("mousemove", "--sync", x, y, "click", 4 if row < seen[0] else 5)
            self.run.wait_for(lambda: rows() != before, 5, "%s's list %s(%d) to scroll" % (self.name, name, index))
        self.run.fail("%s's list %s(%d) never brought row %d into sight" % (self.name, name, index, row))

    def type_into(self, form, name, text, index=-1):
        """Types into a text box that has the keyboard, one character at a time, each checked as it arrives.

        xdotool maps a spare key for every character outside the keyboard map and takes it back after
        the key is released; a press shorter than the client needs to see the new map is lost. The
        press is held a while, and a lost character is typed again.
        """
        def box_text():
            box = self.layout().control(form, name, index)
            return box["text"] if box else None

        def changed():
            now = box_text()
            return now if now != typed else None

        typed = box_text()
        if typed is None:
            self.run.fail("%s has no text box %s(%d) on %s" % (self.name, name, index, form))
        for ch in text:
            want = typed + ch
            for _ in range(3):
                self.xdotool("type", "--delay", 80, ch)
                got = self.run.poll(changed, 2)
                if got == want:
                    break
                if got:
                    self.run.fail("%s typed %r into %s but it shows %r" % (self.name, want, name, got))
            else:
                self.run.fail("%s's %s never showed %r" % (self.name, name, want))
            typed = want
        return typed

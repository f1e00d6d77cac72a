"""What every end-to-end test shares: a private work folder, the real programs it starts (server,
lobby stand-ins that launch the client, Xvfb), waiting on what they show, the table's layout as the
client writes it, and clean-up.

A test script takes the build folder as its first argument and, optionally, a folder to save
pictures of the table into as its second. Every wait has a deadline and ends the test with the
logs when it runs out.
"""
import array
import collections
import json
import os
import pwd
import random
import re
import select
import shutil
import signal
import socket
import struct
import threading
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wire  # noqa: E402

POLL_SECONDS = 0.03
# The client reads the server's port as a signed 16-bit number, so it cannot be left to the system.
PORTS = range(20000, 32768)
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
# Whom the tests run a program as when they must not run it as root and are root themselves.
ORDINARY_USER = "jinjiu-player"
SOUND_RATE = 22050  # every table sound's rate: the null sink plays them unresampled
SOUND_FRAME = SOUND_RATE // 20  # 50 ms frames for the energy
MARK_TOLERANCE = 4  # the sink's volume step may change a sample by a few units
SEAT_MASK_BITS = 0x0F  # a seat mask travels in the low nibble of its byte
PULSE_CONFIG = """load-module module-null-sink sink_name=table rate=%d channels=1 format=s16le
load-module module-native-protocol-unix socket=%s auth-anonymous=1
set-default-sink table
"""
# A person's session bus for the accessibility bus: no service directories, so nothing is started on it
# that the run did not start itself (and would not end); root may connect, to read the bus of a person
# whose programs run as another user.
SESSION_BUS_CONFIG = """<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="root"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
WINDOW_ARRIVAL_SECONDS = 5  # how long a window just shown may take to be on the screen
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with pyatspi
CLIENT_APPLICATION = "jinjiu"  # the client's application name on the bus: its program's name


class Packet(collections.namedtuple("Packet", "ms connection direction command data fields")):
    """One packet of the server's transcript: when (ms), on which connection, which way, the command's name,
    the bytes, and the fields as the transcript names them (texts decoded, rows as lists)."""

    def field(self, name):
        return self.fields[name]


class Run:
    """One test run: its work folder, the processes it started, the logs it shows when it fails."""

    def __init__(self, name, build=None):
        if build is None and len(sys.argv) < 2:
            sys.exit("usage: %s BUILD_FOLDER [PICTURE_FOLDER]" % sys.argv[0])
        self.name = name
        self.bin = os.path.join(os.path.abspath(build or sys.argv[1]), "bin")
        self.pictures = sys.argv[2] if build is None and len(sys.argv) > 2 else None
        self.work = tempfile.mkdtemp(prefix="jinjiu-e2e-%s-" % name)  # mode 0700
        self.procs = []  # (name, Popen), in start order
        self.groups = set()  # pids of those that lead a process group
        self.clients = []  # pids of clients the lobbies launched
        self.logs = []
        self.server_port = None
        self.relays = []
        self.cleanups = []  # run before the work folder goes
        self.runtime = self.private_folder("run")
        self._wire = None
        # Stopped from outside, the run still ends what it started.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))

    # ---- the run as a whole ----

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.close()
        return False

    def path(self, name):
        return os.path.join(self.work, name)

    def read(self, name):
        try:
            with open(self.path(name), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def private_folder(self, name):
        folder = self.path(name)
        os.mkdir(folder, 0o700)
        os.chmod(folder, 0o700)
        return folder

    def fail(self, message):
        print("FAIL: " + message)
        for name in self.logs:
            text = self.read(name)
            print("--- %s%s" % (name, " (end)" if len(text) > 8000 else ""))
            print(text[-8000:])
        sys.stdout.flush()
        raise SystemExit(1)

    def poll(self, predicate, seconds):
        """The first true value of predicate within the time, else None."""
        deadline = time.monotonic() + seconds
        while True:
            value = predicate()
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            time.sleep(POLL_SECONDS)

    def wait_for(self, predicate, seconds, what):
        """The first true value of predicate; the test fails if none comes within the time."""
        value = self.poll(predicate, seconds)
        if not value:
            self.fail("no %s within %g s" % (what, seconds))
        return value

    def wait_line(self, log, text, seconds, what=None):
        return self.wait_for(lambda: text in self.read(log), seconds, what or "'%s' in %s" % (text, log))

    def start(self, name, args, log=None, env=None, stdin=subprocess.DEVNULL, group=False, gid=None, **more):
        """A process writing to a log of the work folder; with group, the leader of a process group of its own,
        which the run ends as a whole; with gid, of that group id (Popen's group)."""
        if gid is not None:
            more["group"] = gid
        out = open(self.path(log), "w") if log else subprocess.DEVNULL
        if log and log not in self.logs:
            self.logs.append(log)
        try:
            proc = subprocess.Popen(args, stdin=stdin, stdout=out, stderr=subprocess.STDOUT, env=env or self.env(),
                                    start_new_session=group, **more)
        finally:
            if log:
                out.close()
        self.procs.append((name, proc))
        if group:
            self.groups.add(proc.pid)
        return proc

    def env(self):
        """The environment of the programs the run starts: its own runtime folder."""
        env = dict(os.environ)
        env["XDG_RUNTIME_DIR"] = self.runtime
        return env

    def wait_exit(self, proc, seconds, what):
        self.wait_for(lambda: proc.poll() is not None, seconds, what)
        return proc.returncode

    def close(self):
        """Ends every process the run started, newest first, then removes the work folder."""
        for relay in self.relays:
            relay.close()
        for name, proc in reversed(self.procs):
            self._end(proc.pid, proc.poll, group=proc.pid in self.groups)
            if proc.stdin:
                proc.stdin.close()
        # A lobby takes its client with it; one that was killed may have left it behind.
        for pid in self.clients:
            self._end(pid, lambda p=pid: None if self._is_client(p) else 0)
        for cleanup in self.cleanups:
            cleanup()
        if os.environ.get("KEEP_E2E"):
            print("work folder kept: " + self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)

    def _end(self, pid, exited, group=False):
        for sig, seconds in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            if exited() is not None and not (group and _group_alive(pid)):
                return
            try:
                (os.killpg if group else os.kill)(pid, sig)
            except ProcessLookupError:
                return
            if self.poll(lambda: exited() is not None and not (group and _group_alive(pid)), seconds):
                return

    def _is_client(self, pid):
        """Whether pid is still one of this run's clients. Runs side by side start the same program,
        and a pid may be used again, so the client's layout file in this run's folder tells."""
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                if f.read().split(b"\0")[0] != os.path.join(self.bin, "jinjiu").encode():
                    return False
            with open("/proc/%d/environ" % pid, "rb") as f:
                return any(v.startswith(b"JINJIU_LAYOUT_FILE=" + self.work.encode() + b"/")
                           for v in f.read().split(b"\0"))
        except OSError:
            return False

    # ---- the server ----

    def start_server(self, args):
        """jinjiu-server on a free loopback port, writing server.log and transcript.txt; its port."""
        for _ in range(8):
            port = free_port()
            server = self.start("server", [os.path.join(self.bin, "jinjiu-server"), "--port", str(port),
                                           "--transcript", self.path("transcript.txt")] + list(args),
                                log="server.log")
            up = self.wait_for(lambda: ("listening on" in self.read("server.log")) or server.poll() is not None, 10,
                               "start of the server")
            if server.poll() is None and up:
                self.server_port = port
                return port
        self.fail("the server could not listen")

    @property
    def wire(self):
        """The protocol as the run's server program describes it (wire.Protocol)."""
        if self._wire is None:
            self._wire = wire.Protocol.of_server(os.path.join(self.bin, "jinjiu-server"))
        return self._wire

    def transcript(self, direction, command, connection=None):
        """Every packet of one command (by name) the server's transcript holds one way, oldest first."""
        number = str(self.wire.number(command))
        out = []
        for line in self.read("transcript.txt").splitlines():
            # ms, connection, direction, command number, hex, fields (JSON, which may hold spaces)
            parts = line.split(" ", 5)
            if len(parts) != 6 or parts[2] != direction or parts[3] != number:
                continue
            if connection is not None and int(parts[1]) != connection:
                continue
            described = json.loads(parts[5])
            out.append(Packet(int(parts[0]), int(parts[1]), direction, described["command"],
                              bytes.fromhex(parts[4]), described["fields"]))
        return out

    def round_end_records(self):
        """The round-end records sent, each once: one sent again after a reconnect differs in its stamp alone."""
        def record(p):
            return {name: value for name, value in p.fields.items() if name != "stamp"}
        records = []
        for packet in self.transcript("out", "round_end"):
            if record(packet) not in (record(r) for r in records):
                records.append(packet)
        return records

    def dealt_hand(self, since=0, connection=None):
        """The ten cards of the first deal from since (ms) on, in the client's order of the hand; None before
        all ten have come."""
        codes = []
        for p in self.transcript("out", "deal", connection):
            if p.ms >= since:
                codes += p.field("cards")[:p.field("count")]
        return in_hand_order(codes[:10]) if len(codes) >= 10 else None

    def dealt_seat(self, connection=None):
        """The seat (mask) the first deal of the run tells its receiver, or None before it."""
        deals = self.transcript("out", "deal", connection)
        return deals[0].field("seat") & SEAT_MASK_BITS if deals else None

    def my_turn(self, seat, since=0):
        """The turn reports from since (ms) on when the newest of them hands the turn to the seat (mask) and the
        game goes on; else None."""
        reports = [p for p in self.transcript("out", "turn") if p.ms >= since]
        if not reports:
            return None
        last = reports[-1]
        over = self.wire.value("turn.state", "over")
        if (last.field("next") & SEAT_MASK_BITS) != seat or last.field("state") == over:
            return None
        return reports

    def leads(self, report):
        """Whether the turn report hands its next player a lead with nothing to beat."""
        return report.field("state") in (self.wire.value("turn.state", "wonLead"),
                                         self.wire.value("turn.state", "handedLead"))

    def first_lead(self, report):
        """Whether the turn report hands out a lead nobody won: the game's first, or after a winner went out."""
        return report.field("state") == self.wire.value("turn.state", "handedLead")

    def played_ids(self, since=0, connection=None):
        """The card identifiers the client sent in its plays from since (ms) on, in order."""
        ids = []
        for p in self.transcript("in", "play", connection):
            if p.ms >= since and p.field("action") == self.wire.value("play.action", "playCards"):
                ids += p.field("ids")[:p.field("count")]
        return ids

    def turn_texts(self, own, nicknames, until):
        """What the table announces of each play and pass of the turn reports before until (ms), in order:
        "阿强出 红桃 Q、梅花 Q", "小红：过"; own is the client's seat index, nicknames its players' names by
        relative seat (the client says 你 for itself)."""
        def called(mask):
            r = (seat_index(mask) - own) % 4
            return "你" if r == 0 else nicknames[r]

        texts = []
        for k, p in enumerate(q for q in self.transcript("out", "turn") if q.ms < until):
            count = p.field("count")
            if count:
                cards = [p.field("cardValue")[i] << 8 | p.field("cardSuit")[i] for i in range(count)]
                texts.append("%s出 %s" % (called(p.field("seat")), "、".join(self.wire.card_name(c) for c in cards)))
            elif k > 0:  # the game's first report plays nothing: it only opens the game
                texts.append("%s：过" % called(p.field("seat")))
        return texts

    def history_line(self, record):
        """What the table history shows for a round-end record: the result, signed."""
        result = record.field("result")
        won = record.field("sign") == self.wire.value("round_end.sign", "won")
        return str(result) if won or result == 0 else "-%d" % result

    # ---- displays and people ----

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
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                os.close(read_end)
                self.fail("Xvfb did not report a display within 20 s")
            chunk = os.read(read_end, 32)
            if not chunk:
                os.close(read_end)
                self.fail("Xvfb ended before it reported a display")
            number += chunk
        os.close(read_end)
        display = ":" + number.decode().strip()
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

    def person(self, name, display=None, user=None, accessibility=False):
        """A player with a runtime folder of their own, on a display or offscreen; with a user, whose programs
        run as that user (see OrdinaryUser); with accessibility, whose client shows itself on an AT-SPI bus of
        its own (see Accessibility)."""
        return Person(self, name, display, user, accessibility)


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


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except (ProcessLookupError, PermissionError):
        return False


def hand_cards(layout):
    """The own hand's card controls shown, left to right. Played cards stay on the table in the same
    controls, drawn smaller than the hand."""
    table = layout.form("MainForm")
    cards = table.all("cardImage0") if table else []
    if cards:
        size = max((c["width"], c["height"]) for c in cards)
        cards = [c for c in cards if (c["width"], c["height"]) == size]
    return cards


def hand_on_screen(layout, count=None):
    """The own hand's card controls left to right once all count of them (or, without a count, however
    many there are) lie in their places, none still sliding in while it is dealt or laid out again; else
    None."""
    cards = hand_cards(layout)
    if not cards or (count is not None and len(cards) != count):
        return None
    steps = [b["x"] - a["x"] for a, b in zip(cards, cards[1:])]
    if steps and (max(steps) - min(steps) > 1 or min(steps) <= 0):
        return None
    return cards


def card_value(code):
    """A card code's order value (8 to 19)."""
    return (code >> 8) & 0xFF


def card_suit(code):
    """A card code's suit mask."""
    return code & 0x0F


def card_id(code):
    """The identifier a play sends back for the card."""
    return code >> 24


def in_hand_order(codes):
    """Card codes in the client's order of the hand: value high to low, then the larger suit mask first."""
    return sorted(codes, key=lambda c: (card_value(c), card_suit(c)), reverse=True)


def seat_index(mask):
    """The seat of a seat mask: 1, 2, 4, 8 are seats 0 to 3."""
    return {1: 0, 2: 1, 4: 2, 8: 3}[mask & SEAT_MASK_BITS]


def free_port():
    """A loopback port nobody listens on now, in the range the client can read."""
    for _ in range(200):
        port = random.choice(PORTS)
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise RuntimeError("no free port")


class FaultRelay:
    """A relay on loopback between clients and the server that breaks the link on demand: it resets
    every connection, stalls them, cuts the server's stream into single bytes or merges its packets
    in pairs, and refuses the next connections (accepted, and reset once the attempt's first packet
    arrived, so that each attempt counts). It runs in a thread of its own; every method is safe to
    call from the test."""

    def __init__(self, run, target_port):
        self.run = run
        self.packet = run.wire.size
        self.target = target_port
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        for _ in range(50):
            try:
                self.listener.bind(("127.0.0.1", free_port()))
                break
            except OSError:
                continue
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.links = []  # [client socket, server socket, bytes to the server, bytes to the client]
        self.refusing = 0
        self.refused = 0
        self.accepted = 0
        self.stalled_until = 0.0
        self.mode = "plain"  # or "bytes" or "pairs"
        self.stopped = False
        self.thread = threading.Thread(target=self._loop, daemon=True)
        self.thread.start()
        run.relays.append(self)

    # ---- faults ----

    def reset(self):
        """Resets every open connection on both sides; what was in flight is lost."""
        with self.lock:
            links, self.links = self.links, []
        for link in links:
            for sock in link[:2]:
                _reset(sock)
        return len(links)

    def stall(self, seconds):
        """Nothing passes either way for that long; the connections stay up."""
        with self.lock:
            self.stalled_until = time.monotonic() + seconds

    def refuse_next(self, count):
        with self.lock:
            self.refusing = count

    def set_mode(self, mode):
        assert mode in ("plain", "bytes", "pairs")
        with self.lock:
            self.mode = mode

    def connections(self):
        with self.lock:
            return len(self.links)

    def close(self):
        self.stopped = True
        self.thread.join(5)
        self.reset()
        self.listener.close()

    # ---- the relay ----

    def _loop(self):
        last_pair = time.monotonic()
        while not self.stopped:
            with self.lock:
                links = list(self.links)
                stalled = time.monotonic() < self.stalled_until
                mode = self.mode
            readers = [self.listener]
            writers = []
            for link in links:
                if not stalled:
                    readers += link[:2]
                    if link[2]:
                        writers.append(link[1])
                    if link[3]:
                        writers.append(link[0])
            try:
                readable, writable, _ = select.select(readers, writers, [], 0.02)
            except (OSError, ValueError):
                continue  # a socket was reset under us
            if self.listener in readable:
                self._accept()
            for link in links:
                client, server = link[0], link[1]
                try:
                    # A side that hung up still has what it sent before delivered, as a proxy would.
                    if client in readable and not self._pull(client, link, 2):
                        _deliver(server, link[2])
                        self._drop(link)
                        continue
                    if server in readable and not self._pull(server, link, 3):
                        _deliver(client, link[3])
                        self._drop(link)
                        continue
                    if server in writable and link[2]:
                        sent = server.send(bytes(link[2]))
                        del link[2][:sent]
                    if client in writable and link[3]:
                        if mode == "bytes":
                            chunk = 1
                        elif mode == "pairs":
                            chunk = 2 * self.packet if len(link[3]) >= 2 * self.packet else 0
                            # A lone packet goes on once nothing followed it for a while.
                            if not chunk and time.monotonic() - last_pair > 0.3:
                                chunk = len(link[3])
                        else:
                            chunk = len(link[3])
                        if chunk:
                            sent = client.send(bytes(link[3][:chunk]))
                            del link[3][:sent]
                            last_pair = time.monotonic()
                except OSError:
                    self._drop(link)

    def _accept(self):
        try:
            client, _ = self.listener.accept()
        except OSError:
            return
        with self.lock:
            refuse = self.refusing > 0
            if refuse:
                self.refusing -= 1
        if refuse:
            threading.Thread(target=self._refuse, args=(client,), daemon=True).start()
            return
        try:
            server = socket.create_connection(("127.0.0.1", self.target), timeout=5)
        except OSError:
            _reset(client)
            return
        for sock in (client, server):
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            sock.setblocking(False)
        with self.lock:
            self.links.append([client, server, bytearray(), bytearray()])
            self.accepted += 1

    def _refuse(self, client):
        """Takes the attempt's first packet, counts it as one refused attempt and resets. A
        connection that brings no packet is no attempt: the socket layer may retry a connect on its
        own."""
        client.settimeout(10)
        got = b""
        try:
            while len(got) < self.packet:
                data = client.recv(self.packet - len(got))
                if not data:
                    break
                got += data
        except OSError:
            pass
        with self.lock:
            if len(got) >= self.packet:
                self.refused += 1
            else:
                self.refusing += 1  # the refusal is still owed to a real attempt
        _reset(client)

    @staticmethod
    def _pull(sock, link, into):
        try:
            data = sock.recv(65536)
        except BlockingIOError:
            return True
        if not data:
            return False
        link[into] += data
        return True

    def _drop(self, link):
        with self.lock:
            if link in self.links:
                self.links.remove(link)
        for sock in link[:2]:
            try:
                sock.close()
            except OSError:
                pass


def _deliver(sock, data):
    """Sends what is left before a close; a peer already gone loses it."""
    try:
        sock.settimeout(2)
        sock.sendall(bytes(data))
    except OSError:
        pass
    del data[:]


def _reset(sock):
    """Closes with a reset instead of an orderly end."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.close()
    except OSError:
        pass


class Pulse:
    """A PulseAudio server in user mode (also as root) with one null sink, reached only through its own
    socket, and a recording of the sink's monitor as 16-bit mono samples."""

    def __init__(self, run):
        self.run = run
        folder = run.private_folder("pulse")
        self.socket = os.path.join(folder, "native")
        run.write("pulse.pa", PULSE_CONFIG % (SOUND_RATE, self.socket))
        run.write("pulse-client.conf", "autospawn = no\n")
        env = run.env()
        env.update(HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
        run.start("pulseaudio", ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                                 "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                                 "-n", "-F", run.path("pulse.pa")], log="pulseaudio.log", env=env)
        self.samples = bytearray()
        self.offset = None  # monotonic time of sample 0
        self.lock = threading.Lock()
        run.wait_for(lambda: subprocess.run(["pactl", "info"], env=self.client_env(), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL).returncode == 0, 20, "the sound server")

    def share(self):
        """Lets the programs of another user of this machine reach the sound server too."""
        os.chmod(os.path.dirname(self.socket), 0o711)
        os.chmod(self.socket, 0o666)
        os.chmod(self.run.work, 0o711)

    def start_speech_service(self, person):
        """The person's speech service (speech-dispatcher, speaking with espeak-ng) as a desktop session has it,
        playing to the sink; started here rather than by its first caller so that the run ends it."""
        socket = os.path.join(person.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.run.start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0", "--log-dir",
                                             self.run.private_folder("speech-dispatcher")],
                       log="speech-dispatcher.log", env=self.client_env(person.env))
        self.run.wait_for(lambda: os.path.exists(socket), 20, "the speech service's socket")

    def client_env(self, env=None):
        env = dict(env or self.run.env())
        env["PULSE_SERVER"] = "unix:" + self.socket
        env["PULSE_CLIENTCONFIG"] = self.run.path("pulse-client.conf")
        return env

    def record(self):
        """Records the monitor from now on; a thread keeps the samples and when each chunk arrived."""
        self.parec = subprocess.Popen(["parec", "--device=table.monitor", "--format=s16le", "--channels=1",
                                       "--rate=%d" % SOUND_RATE, "--raw", "--latency-msec=20"],
                                      env=self.client_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.run.procs.append(("parec", self.parec))
        threading.Thread(target=self._read, daemon=True).start()
        self.run.wait_for(lambda: self.offset is not None, 10, "the first recorded samples")

    def _read(self):
        fd = self.parec.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.samples += chunk
                start = now - len(self.samples) // 2 / SOUND_RATE
                self.offset = start if self.offset is None else min(self.offset, start)

    def recorded_until(self):
        with self.lock:
            return self.offset + len(self.samples) // 2 / SOUND_RATE if self.offset is not None else 0

    def stop(self):
        self.parec.terminate()
        self.parec.wait(10)

    def save(self, path):
        """The recording as a wave file, kept with the work folder for a listen."""
        with self.lock, wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(SOUND_RATE)
            w.writeframes(bytes(self.samples))

    def frames(self, start, end):
        """The RMS of each 50 ms frame from start to end (monotonic seconds)."""
        with self.lock:
            first = max(0, int((start - self.offset) * SOUND_RATE))
            last = int((end - self.offset) * SOUND_RATE)
            data = array.array("h", bytes(self.samples[2 * first:2 * last]))
        return [int((sum(x * x for x in data[k:k + SOUND_FRAME]) / len(data[k:k + SOUND_FRAME])) ** 0.5)
                for k in range(0, len(data), SOUND_FRAME)]

    def loudest(self, start, end):
        return max(self.frames(start, end) or [0])

    def loudest_recorded(self, start, end, seconds=5):
        """The loudest 50 ms frame from start to end, once the recording has caught up with end."""
        self.run.wait_for(lambda: self.recorded_until() > end, seconds, "the recording to catch up")
        return self.loudest(start, end)

    def holds(self, start, end, sound):
        """Whether a stretch of the recording holds one of the sound's marks (see marks())."""
        with self.lock:
            first = max(0, int((start - self.offset) * SOUND_RATE))
            data = array.array("h", bytes(self.samples[2 * first:2 * int((end - self.offset) * SOUND_RATE)]))
        for mark in sound:
            head = mark[0]
            for k in range(len(data) - len(mark)):
                if abs(data[k] - head) <= MARK_TOLERANCE and all(
                        abs(data[k + j] - mark[j]) <= MARK_TOLERANCE for j in range(1, len(mark))):
                    return True
        return False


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

    def click(self, form, name, index=-1, button=1, double=False, row=None):
        """Clicks a control where no other control or window lies over it; a list's row if given."""
        layout = self.layout()
        point = self.point(form, name, index, row, layout)
        repeat = ["--repeat", 2, "--delay", 80] if double else []
        self.xdotool("mousemove", "--sync", point[0], point[1], "click", *repeat, button)
        return layout

    def click_role(self, role, button=1, double=False):
        """Clicks the control with the role (src/ui/roles.h), in whichever window shows it, as click does."""
        found = self.layout().find_role(role)
        if not found:
            self.run.fail("%s has no control with the role %s in a window" % (self.name, role))
        form, c = found
        return self.click(form.name, c["name"], c["index"], button, double)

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


class Accessibility:
    """A person's client on an AT-SPI bus of its own: a session bus for the person, the accessibility bus that
    Debian's launcher starts on it (whose own bus starts the registry when first asked), and a reader,
    accessible_reader.py under Debian's python3, listening from before the client starts. The reader writes
    every event it hears to a file and the client's accessible tree to another when asked. The run ends them
    all."""

    def __init__(self, run, person):
        self.run = run
        self.person = person
        self.tree_file = run.path("accessible-tree-%s.json" % person.name)
        self.events_file = run.path("accessible-events-%s.jsonl" % person.name)
        self.requests = 0
        self.dump_seconds = None  # how long the last tree took to read
        self.applications = []  # the names of the applications on the bus at the last tree
        options = person.user.options() if person.user else {}
        env = dict(person.env)
        # Given a display, the launcher would also write its bus on the root window, where every client of the
        # display would take it, another person's too.
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        env["GSETTINGS_BACKEND"] = "memory"  # the launcher reads a setting: no settings service to start
        config = "session-bus-%s.conf" % person.name
        run.write(config, SESSION_BUS_CONFIG % os.path.join(env["XDG_RUNTIME_DIR"], "bus"))
        log = "session-bus-%s.log" % person.name
        bus = run.start("dbus-daemon", ["dbus-daemon", "--config-file=" + run.path(config), "--nofork",
                                        "--print-address"], log=log, env=env, group=True, **options)
        found = run.wait_for(lambda: re.search(r"^unix:\S+", run.read(log), re.M) or bus.poll() is not None, 10,
                             "%s's session bus" % person.name)
        if bus.poll() is not None:
            run.fail("%s's session bus ended at start" % person.name)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address = found.group(0)
        # Its group holds the accessibility bus and the registry too.
        launcher = run.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately",
                                                     "--a11y=1"],
                             log="at-spi-bus-%s.log" % person.name, env=env, group=True, **options)
        run.wait_for(lambda: launcher.poll() is not None or self._bus_answers(), 20,
                     "%s's accessibility bus" % person.name)
        if launcher.poll() is not None:
            run.fail("%s's accessibility bus launcher ended at start" % person.name)

        reader_env = run.env()
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "PYTHONHOME", "PYTHONPATH"):
            reader_env.pop(name, None)
        reader_env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        log = "accessible-reader-%s.log" % person.name
        self.reader = run.start("accessible_reader", [
            SYSTEM_PYTHON, "-B", os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_reader.py"),
            CLIENT_APPLICATION, self.tree_file, self.events_file], log=log, env=reader_env, stdin=subprocess.PIPE)
        run.wait_for(lambda: re.search(r"^ready$", run.read(log), re.M) or self.reader.poll() is not None, 20,
                     "%s's accessible reader to listen" % person.name)
        if self.reader.poll() is not None:
            run.fail("%s's accessible reader ended at start" % person.name)

        person.env.pop("AT_SPI_BUS_ADDRESS", None)
        person.env.update(DBUS_SESSION_BUS_ADDRESS=self.address, QT_ACCESSIBILITY="1",
                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def _bus_answers(self):
        """Whether the launcher answers on the session bus, so its accessibility bus is up."""
        return subprocess.run(["dbus-send", "--bus=" + self.address, "--print-reply", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    # ---- the tree ----

    def tree(self, seconds=20):
        """The client's accessible tree as the reader reads it now, or None while the client is not on the bus.
        From the application down each node is a dict: role (its name, as "push button"), name, description,
        states (their names, as "focused"), path (the child indices from the application), extents (x, y,
        width, height on the screen, or None) and children. The test fails if the reader does not answer in
        time."""
        if self.reader.poll() is not None:
            self.run.fail("%s's accessible reader ended" % self.person.name)
        self.requests += 1
        request = str(self.requests)
        self.reader.stdin.write((request + "\n").encode())
        self.reader.stdin.flush()
        answer = self.run.wait_for(lambda: self._answer(request) or self.reader.poll() is not None, seconds,
                                   "%s's accessible tree" % self.person.name)
        if answer is True:
            self.run.fail("%s's accessible reader ended" % self.person.name)
        self.dump_seconds = answer["seconds"]
        self.applications = answer["applications"]
        return answer["application"]

    def _answer(self, request):
        try:
            with open(self.tree_file, encoding="utf-8") as f:
                answer = json.load(f)
        except (FileNotFoundError, ValueError):
            return None
        return answer if answer["request"] == request else None

    @staticmethod
    def nodes(tree):
        """Every node of a tree, from the top down, children in order."""
        stack = [tree] if tree else []
        while stack:
            node = stack.pop()
            yield node
            stack.extend(reversed(node["children"]))

    def find(self, role=None, name=None, state=None, tree=None):
        """The nodes with the role, the name and the state asked for, of the tree given or else of a fresh one,
        from the top down."""
        return [n for n in self.nodes(self.tree() if tree is None else tree)
                if (role is None or n["role"] == role) and (name is None or n["name"] == name)
                and (state is None or state in n["states"])]

    # ---- the events ----

    def events(self, type=None, role=None, since=0):
        """The events the reader heard, oldest first, each a dict: type, detail1, detail2, data (what it carries,
        as the text of a text change), role and name of the source, and time (on time.monotonic's clock). Those
        of the type or one under it ("object:text-changed" takes "object:text-changed:insert"), of a source with
        the role, heard from since on."""
        found = []
        try:
            with open(self.events_file, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return found
        for line in lines[:-1]:  # the last may still be written
            e = json.loads(line)
            if type is not None and e["type"] != type and not e["type"].startswith(type.rstrip(":") + ":"):
                continue
            if (role is None or e["role"] == role) and e["time"] >= since:
                found.append(e)
        return found

    def wait_event(self, predicate, seconds, what):
        """The first event heard for which predicate(event) holds; the test fails if none comes within the
        time."""
        return self.run.wait_for(lambda: next((e for e in self.events() if predicate(e)), None), seconds, what)


class Layout:
    """The windows the client shows and their controls, as the client wrote them last."""

    def __init__(self, data):
        self.forms = {f["name"]: Form(f) for f in data.get("forms", [])}
        self.web = {p["panel"]: p for p in data.get("web", [])}

    def form(self, name):
        return self.forms.get(name)

    def control(self, form, name, index=-1):
        f = self.forms.get(form)
        return f.control(name, index) if f else None

    def shown(self, form, name, index=-1):
        """Visible and enabled."""
        c = self.control(form, name, index)
        return bool(c and c["visible"] and c["enabled"])

    def find_role(self, role):
        """The window and the control with the role (src/ui/roles.h), or None."""
        for f in self.forms.values():
            c = f.by_role(role)
            if c:
                return f, c
        return None

    def by_role(self, role):
        """The control with the role, in whichever window, or None."""
        found = self.find_role(role)
        return found[1] if found else None

    def shown_role(self, role):
        """The control with the role is visible and enabled."""
        c = self.by_role(role)
        return bool(c and c["visible"] and c["enabled"])

    def panel(self, number):
        """A web panel: its place in the table window, whether it shows, its pages loaded and failed."""
        return self.web.get(number)


class Form:
    """One shown window: its screen rectangle, the control with the keyboard, its controls."""

    def __init__(self, data):
        self.name = data["name"]
        self.caption = data.get("caption", "")
        self.x, self.y, self.width, self.height = data["x"], data["y"], data["width"], data["height"]
        self.focus = data.get("focus")
        self.controls = data["controls"]  # back to front
        self.by_key = {}
        self.roles = {}
        for z, c in enumerate(self.controls):
            c["z"] = z
            self.by_key[(c["name"], c["index"])] = c
            if "role" in c:
                self.roles[c["role"]] = c

    def control(self, name, index=-1):
        return self.by_key.get((name, index))

    def by_role(self, role):
        return self.roles.get(role)

    def all_roles(self, family):
        """The visible controls whose roles number a family (family_1, family_2, ...), left to right."""
        found = [c for role, c in self.roles.items()
                 if re.fullmatch(re.escape(family) + r"_\d+", role) and c["visible"]]
        return sorted(found, key=lambda c: (c["x"], c["y"]))

    def has_focus(self, name, index=-1):
        return bool(self.focus and self.focus["name"] == name and self.focus["index"] == index)

    def all(self, name):
        """The visible members of a control array, left to right."""
        found = [c for c in self.controls if c["name"] == name and c["visible"]]
        return sorted(found, key=lambda c: (c["x"], c["y"]))

    def screen_rect(self, c):
        return (self.x + c["x"], self.y + c["y"], self.x + c["x"] + c["width"], self.y + c["y"] + c["height"])

    def _chain(self, c):
        """The control and its containers, outermost first."""
        chain = [c]
        while chain[0]["container"]:
            parent = self.by_key.get((chain[0]["container"]["name"], chain[0]["container"]["index"]))
            if not parent:
                break
            chain.insert(0, parent)
        return chain

    def _clip(self, c):
        rect = None
        for link in self._chain(c):
            rect = intersect(rect, self.screen_rect(link)) if rect else self.screen_rect(link)
            if not rect:
                return None
        return rect

    def _above(self, d, c):
        """Whether d is drawn over c: what a container holds lies over it, later siblings over earlier ones."""
        pd = [link["z"] for link in self._chain(d)]
        pc = [link["z"] for link in self._chain(c)]
        for a, b in zip(pd, pc):
            if a != b:
                return a > b
        return len(pd) > len(pc)

    def point(self, name, index=-1, row=None, over=()):
        """A screen point where a click reaches the control (and the row of a list), or None; over
        are the rectangles of the windows above this one."""
        c = self.control(name, index)
        if not c or not c["visible"]:
            return None
        rect = self._clip(c)
        if rect and row is not None:
            found = [r for r in c.get("rows", []) if r[0] == row]
            if not found:
                return None
            top = self.y + c["y"] + found[0][1]
            rect = intersect(rect, (rect[0], top, rect[2], top + found[0][2]))
        if not rect:
            return None
        free = [rect]
        covers = [self._clip(d) for d in self.controls if d is not c and d["visible"] and self._above(d, c)]
        for cover in [r for r in covers if r] + list(over):
            free = [piece for f in free for piece in subtract(f, cover)]
            if not free:
                return None
        best = max(free, key=lambda r: min(r[2] - r[0], r[3] - r[1]))
        return ((best[0] + best[2]) // 2, (best[1] + best[3]) // 2)


def intersect(a, b):
    r = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return r if r[0] < r[2] and r[1] < r[3] else None


def subtract(a, b):
    """The parts of rectangle a outside rectangle b."""
    i = intersect(a, b)
    if not i:
        return [a]
    pieces = [(a[0], a[1], a[2], i[1]), (a[0], i[3], a[2], a[3]),
              (a[0], i[1], i[0], i[3]), (i[2], i[1], a[2], i[3])]
    return [p for p in pieces if p[0] < p[2] and p[1] < p[3]]

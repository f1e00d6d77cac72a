"""A person's client on an AT-SPI bus of its own, and a reader that records what it tells a screen
reader."""
import json
import os
import re
import subprocess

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
SYSTEM_PYTHON = "/usr/bin/python3"  # Debian's, with pyatspi
CLIENT_APPLICATION = "jinjiu"  # the client's application name on the bus: its program's name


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

"""What a client tells an AT-SPI bus, read for the end-to-end tests: the harness runs this with Debian's
python3, which has pyatspi, on a person's session bus of its own, before the client starts.

usage: accessible_reader.py APPLICATION TREE_FILE EVENTS_FILE

Every event of EVENTS it hears goes to EVENTS_FILE at once, one JSON line each. A line on standard input
asks for the accessible tree of the application named APPLICATION: the tree replaces TREE_FILE whole,
with the line as "request", so that the asker knows the file answers it. It says "ready" once it
listens; the end of its standard input ends it.
"""
import json
import os
import sys
import time

import pyatspi
from gi.repository import GLib

EVENTS = (
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:state-changed:selected",
    "object:children-changed",
    "object:property-change:accessible-name",
    "object:text-changed:insert",
    "object:text-changed:delete",
    "focus:",
)
# A bridge that lists a node among its own descendants must not hold the reader forever.
DEEPEST = 64


def attempt(read, default=None):
    """What read gives; default when the node went away or does not answer in time."""
    try:
        return read()
    except Exception:  # GLib.Error and NotImplementedError alike: the node is gone or lacks the interface
        return default


def states(node):
    return sorted(s.value_nick for s in attempt(lambda: node.getState().getStates(), []))


def extents(node):
    box = attempt(lambda: node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    return [box.x, box.y, box.width, box.height] if box else None


def describe(node, path):
    children = []
    if len(path) < DEEPEST:
        for k in range(attempt(lambda: node.childCount, 0)):
            child = attempt(lambda: node.getChildAtIndex(k))
            if child is not None:
                children.append(describe(child, path + [k]))
    return {"role": attempt(node.getRoleName), "name": attempt(lambda: node.name), "description":
            attempt(lambda: node.description), "states": states(node), "path": path, "extents": extents(node),
            "children": children}


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    found = (attempt(lambda: desktop.getChildAtIndex(k)) for k in range(attempt(lambda: desktop.childCount, 0)))
    return [app for app in found if app is not None]


def write_tree(name, path, request):
    start = time.monotonic()
    apps = applications()
    app = next((a for a in apps if attempt(lambda: a.name) == name), None)
    answer = {"request": request, "applications": [attempt(lambda: a.name) for a in apps],
              "application": describe(app, []) if app is not None else None}
    answer["seconds"] = round(time.monotonic() - start, 4)
    with open(path + ".new", "w", encoding="utf-8") as f:
        json.dump(answer, f, ensure_ascii=False)
    os.replace(path + ".new", path)


def main():
    name, tree_file, events_file = sys.argv[1:4]
    # O_APPEND writes of one line each: the harness never reads half of one but the last.
    events = os.open(events_file, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)

    def heard(event):
        when = time.monotonic()
        source = event.source
        data = event.any_data
        record = {"type": event.type, "detail1": event.detail1, "detail2": event.detail2,
                  "data": data if isinstance(data, (str, int)) else None,
                  "role": attempt(source.getRoleName) if source else None,
                  "name": attempt(lambda: source.name) if source else None, "time": when}
        os.write(events, (json.dumps(record, ensure_ascii=False) + "\n").encode())

    pyatspi.Registry.registerEventListener(heard, *EVENTS)
    pending = bytearray()

    def asked(fd, condition):
        chunk = os.read(fd, 4096)
        if not chunk:
            pyatspi.Registry.stop()
            return False
        pending.extend(chunk)
        while b"\n" in pending:
            line, _, rest = bytes(pending).partition(b"\n")
            pending[:] = rest
            write_tree(name, tree_file, line.decode().strip())
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, asked)
    print("ready", flush=True)
    pyatspi.Registry.start(gil=False)


if __name__ == "__main__":
    main()

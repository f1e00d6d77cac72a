"""The game protocol as the server describes it (jinjiu-server --describe-protocol, made from
src/protocol/wire.h): the packet size, the commands by name, and each command's fields, to build and
read packets by name. No offset is written here; the server's transcript names the fields of what it
logged the same way.
"""
import functools
import json
import subprocess

DIRECTIONS = ("in", "out")  # to the server, to the client


class Protocol:
    def __init__(self, description):
        self.size = description["size"]
        self.common = {f["name"]: f for f in description["common"]}
        self.numbers = description["commands"]
        self.names = {number: name for name, number in self.numbers.items()}
        self.layouts = description["layouts"]
        self.values = description["values"]
        self.card_names = {int(code): name for code, name in description["cardNames"].items()}
        identifier = description["cardCode"]["id"]
        self.face_bits = ~(identifier["mask"] << identifier["shift"])

    @classmethod
    def of_server(cls, server):
        """The description the server program prints."""
        return cls(described(server))

    def card_name(self, code):
        """How the client names a card aloud ("红桃 8"), from its code; the identifier does not count."""
        return self.card_names.get(code & self.face_bits, "未知的牌")

    def number(self, command):
        return self.numbers[command]

    def command(self, data):
        """The name of a packet's command, or None for a number no command has."""
        return self.names.get(_get(data, self.common["command"]))

    def value(self, of, name):
        """A named value of a field, as "play.action", "playCards"."""
        return self.values[of][name]

    def layout(self, command, direction, name=None):
        """The fields of a command one way: the named layout, else the one taken when no other matches."""
        assert direction in DIRECTIONS
        for layout in self.layouts:
            if layout["command"] == command and layout[direction] and (
                    layout["name"] == name if name else layout["fallback"]):
                return {f["name"]: f for f in layout["fields"]}
        raise KeyError("no layout %s of %s %s" % (name or "", command, direction))

    def build(self, command, direction, layout=None, stamp=0, **fields):
        """A whole packet: the command, the stamp and the fields given, zeros elsewhere. A row takes a list
        (its first elements), a text takes bytes or a str (written as GBK)."""
        p = bytearray(self.size)
        _put(p, self.common["command"], self.number(command))
        _put(p, self.common["stamp"], stamp)
        found = self.layout(command, direction, layout)
        for name, value in fields.items():
            _put(p, found[name], value)
        return bytes(p)

    def read(self, data, direction, layout=None):
        """A packet's fields by name, with its stamp; texts as their bytes up to the first zero."""
        command = self.command(data)
        out = {"stamp": _get(data, self.common["stamp"])}
        if command is not None:
            out.update((name, _get(data, f)) for name, f in self.layout(command, direction, layout).items())
        return out


@functools.lru_cache(maxsize=None)
def described(server):
    """The description the server program prints, as JSON; each program is asked once."""
    out = subprocess.run([server, "--describe-protocol"], stdout=subprocess.PIPE, check=True,
                         encoding="utf-8").stdout
    return json.loads(out)


def _element(f, k):
    return f["offset"] + k * f["stride"]


def _byteorder(f):
    return "little" if f["order"] == "littleEndian" else "big"


def _get(data, f):
    if f["order"] == "text":
        return bytes(data[f["offset"]:f["offset"] + f["width"]]).split(b"\0")[0]
    values = [int.from_bytes(data[_element(f, k):_element(f, k) + f["width"]], _byteorder(f))
              for k in range(f["count"])]
    return values[0] if f["count"] == 1 else values


def _put(p, f, value):
    if f["order"] == "text":
        raw = value.encode("gbk") if isinstance(value, str) else bytes(value)
        if len(raw) > f["width"]:
            raise ValueError("%d bytes for the %d of %s" % (len(raw), f["width"], f["name"]))
        p[f["offset"]:f["offset"] + len(raw)] = raw
        return
    values = value if isinstance(value, (list, tuple, bytes, bytearray)) else [value]
    if len(values) > f["count"]:
        raise ValueError("%d elements for the %d of %s" % (len(values), f["count"], f["name"]))
    for k, v in enumerate(values):
        p[_element(f, k):_element(f, k) + f["width"]] = v.to_bytes(f["width"], _byteorder(f))

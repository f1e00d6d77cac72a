"""The reference server a run starts and what its transcript holds: packets by command and field
names, the deals, turns, plays and round ends, and what the client announces of them."""
import collections
import functools
import json
import os
import random
import re
import socket
import subprocess

from . import cards, wire
from .cards import card_code, in_hand_order, seat_index, seat_mask

# The client reads the server's port as a signed 16-bit number, so it cannot be left to the system.
PORTS = range(20000, 32768)


class Packet(collections.namedtuple("Packet", "ms connection direction command data fields")):
    """One packet of the server's transcript: when (ms), on which connection, which way, the command's name,
    the bytes, and the fields as the transcript names them (texts decoded, rows as lists)."""

    def field(self, name):
        return self.fields[name]



class ServerPart:
    """The server of a run (a part of Run)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        # The harness's functions of cards and seats read the build this run names.
        cards.use(self.bin)

    def start_server(self, args):
        """jinjiu-server on a free loopback port, writing server.log and transcript.txt; its port. The bots
        play at the first level unless the test says otherwise: the tests' seeds pin that bot's games."""
        if "--bot-level" not in args:
            args = list(args) + ["--bot-level", "easy"]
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
    def spoken(self):
        """The texts a listener hears, as the run's client program describes them (jinjiu --describe):
        templates "play" ({who}, {cards}), "pass" ({who}), "deal" and "hint" ({cards}) and "chosenCard"
        ({card}), the word "ownSeat" it says for itself, the "cardSeparator" between the cards' names,
        the words "seatDeclared" and "finalScore", the texts "leaveQuestion", "leavePenalty" and
        "ruleBroken", the keys "declareKey", "surrenderKey" and "passKey" of the declarations, and each
        declaration's word by its bit ("declarationWords")."""
        return _client_description(os.path.join(self.bin, "jinjiu"))["spoken"]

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
        return seat_mask(deals[0].field("seat")) if deals else None

    def my_turn(self, seat, since=0):
        """The turn reports from since (ms) on when the newest of them hands the turn to the seat (mask) and the
        game goes on; else None."""
        reports = [p for p in self.transcript("out", "turn") if p.ms >= since]
        if not reports:
            return None
        last = reports[-1]
        over = self.wire.value("turn.state", "over")
        if seat_mask(last.field("next")) != seat or last.field("state") == over:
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
        relative seat (the client has a word of its own for itself)."""
        spoken = self.spoken

        def called(mask):
            r = (seat_index(mask) - own) % 4
            return spoken["ownSeat"] if r == 0 else nicknames[r]

        texts = []
        for k, p in enumerate(q for q in self.transcript("out", "turn") if q.ms < until):
            count = p.field("count")
            if count:
                codes = [card_code(p.field("cardValue")[i], p.field("cardSuit")[i]) for i in range(count)]
                names = spoken["cardSeparator"].join(self.wire.card_name(c) for c in codes)
                texts.append(_filled(spoken["play"], who=called(p.field("seat")), cards=names))
            elif k > 0:  # the game's first report plays nothing: it only opens the game
                texts.append(_filled(spoken["pass"], who=called(p.field("seat"))))
        return texts

    def history_line(self, record):
        """What the table history shows for a round-end record: the result, signed."""
        result = record.field("result")
        won = record.field("sign") == self.wire.value("round_end.sign", "won")
        return str(result) if won or result == 0 else "-%d" % result


@functools.lru_cache(maxsize=None)
def _client_description(client):
    out = subprocess.run([client, "--describe"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, check=True,
                         encoding="utf-8").stdout
    return json.loads(out)


def _filled(template, **values):
    """A template of the client's with its {name}s replaced, each once: a nickname is never read as one."""
    return re.sub(r"\{(\w+)\}", lambda m: values[m.group(1)], template)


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

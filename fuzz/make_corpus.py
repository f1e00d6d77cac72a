#!/usr/bin/env python3
"""Writes the seed corpora of the packet targets from a real server transcript.

Starts the reference server with three bots and short clocks, plays one human over loopback as a
plain client would (login, keep-alive, chat, declarations, plays and passes, a lost connection and
the reconnect, the leave), then cuts the transcript into one small file per scenario:

  fuzz/corpus/fuzz_server/    the human's packets to the server, whole, in order
  fuzz/corpus/fuzz_dispatch/  the server's packets to the human, whole, in order
  fuzz/corpus/fuzz_stream/    the same, after 8 bytes that seed where the stream is cut
  fuzz/corpus/fuzz_round_end/ 8 table bytes and the four round-end records of a game
  fuzz/corpus/fuzz_gbk/       the chat lines of the game, as GBK bytes

and the corpora of the other targets from what their peers really send: window frames, SOCKS 5
replies followed by the login reply, launch lines, settings files and a wave file.

Packets are built and read by name, by the layouts the server itself prints (--describe-protocol).

Usage: fuzz/make_corpus.py BUILD_DIR   (BUILD_DIR/bin/jinjiu-server must exist)
"""
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import zlib
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from harness import wire  # noqa: E402

# The packet layouts, from the server that plays (main).
PROTOCOL = None


def packet(command, **fields):
    """A packet from the human to the server."""
    return PROTOCOL.build(command, "in", **fields)


def login(command, account, password, stamp=0, game=0):
    return packet(command, one=1, account=account, password=password, stamp=stamp, gameNumber=game)


def decl(name):
    return PROTOCOL.value("declare_choice.choice", name)


class Human:
    """One seat played over a socket: passes its declarations, leads its lowest card, passes
    when it cannot beat the table."""

    def __init__(self, port, account, password):
        self.port, self.account, self.password = port, account, password
        self.mask = 0
        self.ids = []
        self.sent_id = None
        self.stamp = 0
        self.game = 0
        self.rounds = 0
        self.deals = 0
        self.turns = 0
        self.lock = threading.Lock()
        self.sock = None

    def connect(self, first):
        self.sock = socket.create_connection(("127.0.0.1", self.port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.send(first)
        threading.Thread(target=self.read, args=(self.sock,), daemon=True).start()

    def send(self, p):
        try:
            self.sock.sendall(p)
        except OSError:
            pass

    def read(self, sock):
        buffer = b""
        while True:
            try:
                chunk = sock.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            buffer += chunk
            size = PROTOCOL.size
            while len(buffer) >= size:
                p, buffer = buffer[:size], buffer[size:]
                with self.lock:
                    self.handle(PROTOCOL.command(p), PROTOCOL.read(p, "out"))

    def handle(self, command, f):
        self.stamp = f["stamp"]
        if command == "deal":
            self.mask = f["seat"]
            self.game = f["gameNumber"]
            codes = f["cards"][:f["count"]]
            self.ids += [c >> 24 for c in sorted(codes, key=lambda c: (c >> 8) & 0xFF)]
            self.deals += 1
        elif command == "declare_prompt" and f["seat"] == self.mask:
            self.send(packet("declare", seat=self.mask, choice=decl("pass")))
        elif command == "turn":
            self.turns += 1
            if f["seat"] == self.mask and f["count"] > 0 and self.sent_id in self.ids:
                self.ids.remove(self.sent_id)
            if f["next"] == self.mask and f["state"] != PROTOCOL.value("turn.state", "over") and self.ids:
                self.sent_id = self.ids[0]
                self.send(packet("play", seat=self.mask, action=PROTOCOL.value("play.action", "playCards"), count=1,
                                 type=1, ids=[self.sent_id]))
                # Refused when it cannot beat the table; the pass is ignored when the play went.
                self.send(packet("play", seat=self.mask, action=PROTOCOL.value("play.action", "pass")))
        elif command == "round_end":
            self.rounds += 1

    def chat(self, text):
        self.send(packet("chat", seat=self.mask, text=text))

    def wait(self, what, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            with self.lock:
                if what():
                    return
            time.sleep(0.02)
        sys.exit("make_corpus: timed out")


def play(server, transcript):
    proc = subprocess.Popen([server, "--port", "0", "--account", "alice:pw", "--bots", "3", "--seed", "7",
                             "--turn-seconds", "20", "--bid-seconds", "8", "--bot-delay", "20", "--bot-chat", "30",
                             "--ready-seconds", "1", "--transcript", transcript],
                            stdout=subprocess.PIPE, stdin=subprocess.PIPE, text=True)
    try:
        port = None
        for line in proc.stdout:
            found = re.search(r"listening on (\d+)", line)
            if found:
                port = int(found.group(1))
                break
        threading.Thread(target=proc.stdout.read, daemon=True).start()
        human = Human(port, "alice", "pw")
        human.connect(login("login", "alice", "pw"))
        human.wait(lambda: human.mask != 0 or human.deals > 0)
        human.send(packet("keep_alive", seat=human.mask))
        human.chat("大家好")
        human.wait(lambda: human.rounds >= 4)
        human.chat("再来一局")
        human.send(packet("table_status", seat=human.mask, action=PROTOCOL.value("seat_action.action", "ready")))
        human.wait(lambda: human.deals >= 2)
        turns = human.turns
        human.wait(lambda: human.turns >= turns + 6)
        # The connection dies in the second game; the client comes back with its last stamp.
        human.sock.shutdown(socket.SHUT_RDWR)
        human.sock.close()
        time.sleep(0.3)
        with human.lock:
            request = login("reconnect", "alice", "pw", human.stamp, human.game)
        human.connect(request)
        human.wait(lambda: human.rounds >= 8, 120)
        human.send(packet("table_status", seat=human.mask, action=PROTOCOL.value("seat_action.action", "leave")))
        time.sleep(0.5)
    finally:
        proc.stdin.write("quit\n")
        proc.stdin.flush()
        proc.wait(10)


class Logged(bytes):
    """A packet of the transcript: its bytes, with its command and fields as the transcript names them."""

    def __new__(cls, data, described):
        p = super().__new__(cls, data)
        p.command = described["command"]
        p.fields = described["fields"]
        return p


def read_transcript(path):
    lines = []
    for line in open(path, encoding="utf-8"):
        _, connection, direction, _, hexed, described = line.split(" ", 5)
        lines.append((int(connection), direction, Logged(bytes.fromhex(hexed), json.loads(described))))
    return lines


def write(target, name, data):
    folder = os.path.join(ROOT, "fuzz", "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    global PROTOCOL
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-sanitize")
    server = os.path.join(build, "bin", "jinjiu-server")
    PROTOCOL = wire.Protocol.of_server(server)
    with tempfile.TemporaryDirectory() as scratch:
        transcript = os.path.join(scratch, "transcript.txt")
        play(server, transcript)
        lines = read_transcript(transcript)

    first = lines[0][0]
    inbound = [p for c, d, p in lines if d == "in"]
    out_first = [p for c, d, p in lines if d == "out" and c == first]
    out_back = [p for c, d, p in lines if d == "out" and c != first]
    # The transcript hides passwords; the corpus logs in for real.
    inbound = [Logged(login(p.command, "alice", "pw", p.fields["stamp"], p.fields["gameNumber"]),
                      {"command": p.command, "fields": p.fields})
               if p.command in ("login", "reconnect") else p for p in inbound]

    def upto(packets, command, nth=1):
        seen = 0
        for i, p in enumerate(packets):
            if p.command == command:
                seen += 1
                if seen == nth:
                    return i
        return len(packets)

    def of(packets, *commands):
        return [p for p in packets if p.command in commands]

    # What the server sent: the login and the table before the deal, the deal and declarations,
    # the plays, the end of the round, chat and the reconnect. Small files: at most 12 packets.
    deal = upto(out_first, "deal")
    welcome = out_first[:min(deal, 6)]
    declared = out_first[deal:upto(out_first, "turn")]
    turns = of(out_first, "turn")
    round_end_at = upto(out_first, "round_end")
    after_round = out_first[round_end_at:round_end_at + 8]
    client = {
        "login": welcome,
        "deal": welcome[:1] + out_first[deal:deal + 1] + declared[1:6],
        "plays": welcome[:1] + out_first[deal:deal + 1] + turns[:10],
        "round_end": welcome[:1] + out_first[deal:deal + 1] + turns[-2:] + after_round,
        "chat": welcome[:1] + of(out_first, "chat")[:6],
        "reconnect": out_back[:12],
        "coins_and_seats": welcome[:1] + of(out_first, "player_info", "player_left", "player_ready", "own_coins",
                                            "player_coins", "table_status")[:10],
    }
    for name, packets in client.items():
        stream = b"".join(packets[:12])
        write("fuzz_dispatch", name, stream)
        write("fuzz_stream", name, struct.pack("<Q", zlib.crc32(name.encode()) * 0x9E3779B97F4A7C15 & (2**64 - 1)) + stream)

    # What the human sent.
    leave = PROTOCOL.value("seat_action.action", "leave")
    server = {
        "login": of(inbound, "login", "keep_alive", "chat")[:3],
        "declare_and_play": of(inbound, "login")[:1] + of(inbound, "declare", "play")[:10],
        "ready_again": of(inbound, "login")[:1] + of(inbound, "table_status", "chat")[:4],
        # The request of the run came in its second game; this one comes back into the first.
        "reconnect": of(inbound, "login")[:1] + of(inbound, "declare", "play")[:5]
        + [login("reconnect", "alice", "pw", 5, 1)] + of(inbound, "play")[5:9],
        "reconnect_late": of(inbound, "reconnect")[:1] + of(inbound, "play")[-4:],
        "leave": of(inbound, "login")[:1] + [p for p in of(inbound, "table_status") if p.fields["action"] == leave][:1],
    }
    for name, packets in server.items():
        write("fuzz_server", name, b"".join(packets))
    other_corpora(out_first[0])

    for i, p in enumerate(of(inbound + out_first, "chat")[:6]):
        write("fuzz_gbk", "chat_%d" % (i + 1), PROTOCOL.read(p, "in")["text"])

    records = of(out_first + out_back, "round_end")
    for game in range(len(records) // 4):
        header = bytes([1, 1, 2, 0, 1, 2, 3, 4]) if game == 0 else bytes([2, 3, 0, 3, 4, 3, 2, 1])
        write("fuzz_round_end", "game_%d" % (game + 1), header + b"".join(records[4 * game:4 * game + 4]))


def frame(kind, message, wparam=0, lparam=0):
    return b"JJWM" + struct.pack("<IIIqq", kind, message, 0, wparam, lparam)


def chunks(data, size):
    """The proxy target's framing: a byte giving the chunk's length less one, then the chunk."""
    out = b""
    for i in range(0, len(data), size):
        part = data[i:i + size]
        out += bytes([len(part) - 1]) + part
    return out


def other_corpora(login_reply):
    probe, send, post = 0, 1, 2
    sys_command, restore, minimize = 0x0112, 0xF120, 0xF020
    windows = {
        "lobby_query_playing": frame(send, 1125),
        "lobby_query_logged_in": frame(send, 771),
        "lobby_leave": frame(post, 1024),
        "lobby_reconnect": frame(post, 22),
        "restore_then_minimize": frame(post, sys_command, restore) + frame(post, sys_command, minimize),
        "probe": frame(probe, 0),
    }
    for name, frames in windows.items():
        out = b""
        for i in range(0, len(frames), 32):
            out += bytes([32]) + frames[i:i + 32]
        write("fuzz_window_link", name, out)

    ipv4 = bytes([5, 0, 0, 1, 10, 1, 2, 3, 0x23, 0x28])
    proxy = {
        "no_authentication": bytes([0]) + chunks(bytes([5, 0]), 2) + chunks(ipv4, 10) + chunks(login_reply, 64),
        "user_password": bytes([0]) + chunks(bytes([5, 2]), 2) + chunks(bytes([1, 0]), 2) + chunks(ipv4, 10)
        + chunks(login_reply, 64),
        "domain_reply": bytes([1]) + chunks(bytes([5, 0]), 2)
        + chunks(bytes([5, 0, 0, 3, 12]) + b"game.example" + bytes([0x23, 0x28]), 64) + chunks(login_reply, 64),
        "ipv6_reply_split": bytes([0]) + chunks(bytes([5, 0]), 1) + chunks(bytes([5, 0, 0, 4]) + bytes(16) + bytes([0x23, 0x28]), 3),
        "replies_merged": bytes([0]) + chunks(bytes([5, 0]) + ipv4 + login_reply[:40], 64),
        "method_refused": bytes([2]) + chunks(bytes([5, 0xFF]), 2),
        "auth_refused": bytes([0]) + chunks(bytes([5, 2, 1, 1]), 4),
        "tunnel_refused": bytes([1]) + chunks(bytes([5, 0]), 2) + chunks(bytes([5, 5, 0, 1]) + bytes(6), 10),
    }
    for name, data in proxy.items():
        write("fuzz_proxy_reply", name, data)

    lines = {
        "plain": "alice$secret$127.0.0.1$9000$Room$0$$0$$$0$$$0$0$",
        "proxy": "alice$pw$10.1.2.3$9000$Room$5$127.0.0.1$1080$pu$pp$0$$$0$0$",
        "host_name": "alice$pw$game.example$9000$锦九一号房$0$$0$$$0$$$0$0$",
        "plugin": "a$b$h$1$r$0$$0$$$0$$$1$7$123456789012",
    }
    for name, line in lines.items():
        write("fuzz_command_line", name, line.encode())

    write("fuzz_ini", "settings", "; settings\r\n[main]\r\nk=1\r\na=\"  quoted \"\r\n\r\n[s]\r\nk=  abc  \r\n".encode())
    write("fuzz_ini", "names", "[锦九]\n昵称=玩家\n[ other ]\nk=x=y\n; k=no\n".encode())

    samples = struct.pack("<8h", 0, 1000, 2000, 1000, 0, -1000, -2000, -1000)
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    wave = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    write("fuzz_wave", "mono16", b"RIFF" + struct.pack("<I", len(wave)) + wave)
    fmt8 = struct.pack("<HHIIHH", 1, 2, 11025, 22050, 2, 8)
    wave8 = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt8)) + fmt8 + b"LIST" + struct.pack("<I", 4) + b"INFO" \
        + b"data" + struct.pack("<I", 8) + bytes([128, 128, 160, 96, 200, 56, 128, 128])
    write("fuzz_wave", "stereo8_with_list", b"RIFF" + struct.pack("<I", len(wave8)) + wave8)


if __name__ == "__main__":
    main()

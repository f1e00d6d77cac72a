"""A relay between clients and the server that breaks the link on demand."""
import select
import socket
import struct
import threading
import time

from .runs import TIME_SCALE
from .server import free_port


class FaultRelay:
    """A relay on loopback between clients and the server that breaks the link on demand: it resets
    every connection, stalls them, cuts the server's stream into single bytes or merges its packets
    in pairs, passes the start of the next packet and then resets, and refuses the next connections (accepted, and reset once the attempt's first packet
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
        self.cuts = []  # where the last cut_into_next_packet ended each link's stream to the client
        self.closing = []  # (client socket, when to give up waiting for its close) after a cut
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

    def cut_into_next_packet(self, count):
        """The next packet from the server reaches each client only to its first count bytes; then the
        connection is reset, as a link that dies between two segments. The cut links, once cut."""
        assert 0 < count < self.packet
        with self.lock:
            for link in self.links:
                boundary = -(-link[4] // self.packet) * self.packet
                link[5] = boundary + count
            self.cuts = []
        return self.run.wait_for(self._cut_done, 60, "the cut %d bytes into a packet" % count)

    def _cut_done(self):
        with self.lock:
            return self.cuts if not any(link[5] is not None for link in self.links) else None

    def set_mode(self, mode):
        assert mode in ("plain", "bytes", "pairs")
        with self.lock:
            self.mode = mode

    def connections(self):
        with self.lock:
            return len(self.links)

    def close(self):
        self.stopped = True
        self.thread.join(5 * TIME_SCALE)
        self.reset()
        for sock, _ in self.closing:
            _reset(sock)
        self.listener.close()

    # ---- the relay ----

    def _loop(self):
        last_pair = time.monotonic()
        while not self.stopped:
            with self.lock:
                links = list(self.links)
                stalled = time.monotonic() < self.stalled_until
                mode = self.mode
            readers = [self.listener] + [sock for sock, _ in self.closing]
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
            for entry in list(self.closing):
                sock, until = entry
                if sock in readable or time.monotonic() > until:
                    try:
                        done = sock in readable and not sock.recv(65536)
                    except OSError:
                        done = True
                    if done or time.monotonic() > until:
                        self.closing.remove(entry)
                        _reset(sock)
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
                        if link[5] is not None:
                            chunk = min(chunk, link[5] - link[4])
                        if chunk:
                            sent = client.send(bytes(link[3][:chunk]))
                            del link[3][:sent]
                            link[4] += sent
                            last_pair = time.monotonic()
                        if link[5] is not None and link[4] >= link[5]:
                            self._cut(link)
                            continue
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
            server = socket.create_connection(("127.0.0.1", self.target), timeout=5 * TIME_SCALE)
        except OSError:
            _reset(client)
            return
        for sock in (client, server):
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            sock.setblocking(False)
        with self.lock:
            # client, server, bytes to the server, bytes to the client, bytes delivered to the client,
            # where the stream to the client is to be cut (or None)
            self.links.append([client, server, bytearray(), bytearray(), 0, None])
            self.accepted += 1

    def _refuse(self, client):
        """Takes the attempt's first packet, counts it as one refused attempt and resets. A
        connection that brings no packet is no attempt: the socket layer may retry a connect on its
        own."""
        client.settimeout(10 * TIME_SCALE)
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

    def _cut(self, link):
        """Resets a link whose cut has been delivered: what the client got ends inside a packet."""
        with self.lock:
            if link in self.links:
                self.links.remove(link)
            self.cuts.append(link[4])
        _reset(link[1])
        # The client's end is closed in order, so that the bytes before the cut reach the table before the
        # end of the connection does (a reset could overtake them); it is let go once the client closed too.
        try:
            link[0].shutdown(socket.SHUT_WR)
        except OSError:
            _reset(link[0])
            return
        self.closing.append((link[0], time.monotonic() + 10 * TIME_SCALE))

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
        sock.settimeout(2 * TIME_SCALE)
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


# The line a client shows when it is back after a lost link.
BACK = "正在重连服务器，请等待...！"


def relayed_player(run, seed):
    """Alice against three bots of a server with that seed, offscreen, through a FaultRelay, logged in: the relay
    and alice. Her first clock runs out and hides the table; from then on the client acts after a second, well
    inside the server's clock even when a fault holds a notice back."""
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", str(seed), "--bot-delay", "300",
                      "--auto-hide", "1", "--turn-seconds", "10", "--bid-seconds", "10"])
    relay = FaultRelay(run, run.server_port)
    alice = run.person("alice")
    alice.env["JINJIU_ECHO_LABELS"] = "sunScore"
    alice.start_lobby("s3cret", port=relay.port)
    alice.wait_line("连接服务器成功", 20, "the login")
    return relay, alice


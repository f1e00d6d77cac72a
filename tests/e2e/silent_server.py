"""A server that takes the connection and then says nothing, first before its login reply and then
in the middle of a game: the table window still answers, its leave button opens the confirmation,
and leaving hands the player back to the lobby.
"""
import os
import socket
import sys
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"


class SilentServer:
    """Accepts one connection and keeps every byte it is sent, answering nothing."""

    def __init__(self, protocol):
        self.protocol = protocol
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", harness.free_port()))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.received = bytearray()
        self.connection = None
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        self.connection, _ = self.listener.accept()
        while True:
            data = self.connection.recv(65536)
            if not data:
                return
            self.received += data

    def commands(self):
        """The names of the commands of the whole packets received."""
        data = bytes(self.received)
        size = self.protocol.size
        return [self.protocol.command(data[k:k + size]) for k in range(0, len(data) - len(data) % size, size)]


def leave(run, person, what):
    """The leave button, its confirmation, and the lobby gets the player back."""
    person.wait_form(TABLE, 20)
    person.click_role("leave")
    person.wait_line("form frmExit shown", 10, "the leave confirmation %s" % what)
    person.wait_form("frmExit")
    person.click_role("confirm_leave")
    person.wait_line("lobby: client exited", 10, "the end of the client %s" % what)
    if "lobby: restore" not in person.read():
        run.fail("the lobby was not restored %s" % what)


with harness.Run("silent_server") as run:
    display = run.start_display()

    # Before the login reply.
    silent = SilentServer(run.wire)
    alice = run.person("alice", display)
    alice.start_lobby("s3cret", port=silent.port)
    run.wait_for(lambda: silent.commands()[:1] == ["login"], 20, "the login at the silent server")
    leave(run, alice, "before the login reply")
    run.wait_for(lambda: "table_status" in silent.commands(), 10, "the leave packet at the silent server")

    # In the middle of a game: the server's side of a relay falls silent for good.
    run.write("accounts", "bob:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "5", "--bot-delay", "300",
                      "--turn-seconds", "20", "--bid-seconds", "20"])
    relay = harness.FaultRelay(run, run.server_port)
    bob = run.person("bob", display)
    bob.start_lobby("s3cret", port=relay.port)
    run.wait_for(lambda: run.transcript("out", "turn"), 70, "the play under way")
    relay.stall(3600)
    leave(run, bob, "in a silent game")
    print("e2e silent_server: passed")

"""Two ways a silent reconnect ends. A relay that takes every attempt and resets it as soon as its
request arrived: the client tries 21 times, three seconds apart, then shows the notice and tries no more. A server that
no longer knows the game: the reconnect is refused, the client says so and hands the player back
to the lobby.
"""
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ATTEMPTS = 21
GIVEN_UP = "网络已断开,请退出大厅重新登陆游戏"
REFUSED = "重连服务器失败，退出后请重新入座！"
DEALT = "lobby: message 1127"  # the table tells its lobby of a deal

with harness.Run("reconnect_gives_up") as run:
    run.write("accounts", "alice:s3cret\nbob:s3cret\n")
    game = ["--accounts", run.path("accounts"), "--bots", "3", "--seed", "7", "--bot-delay", "300",
            "--turn-seconds", "20", "--bid-seconds", "20"]
    run.start_server(game)
    relay = harness.FaultRelay(run, run.server_port)

    # Every attempt refused: 25 are ready, 21 are made.
    alice = run.person("alice")
    alice.env["JINJIU_ECHO_LABELS"] = "Label1"
    alice.start_lobby("s3cret", port=relay.port)
    # The client's own deal, not the server's word that it dealt: a link lost before the login reply got
    # through is a login that failed, and nothing reconnects.
    alice.wait_line(DEALT, 30, "the deal on alice's table")
    relay.refuse_next(25)
    lost = time.monotonic()
    relay.reset()
    alice.wait_line("form frmOtherExit shown", 210, "the notice after the last attempt")
    took = time.monotonic() - lost
    if relay.refused != ATTEMPTS:
        run.fail("%d attempts before the notice, %d wanted" % (relay.refused, ATTEMPTS))
    # The notice's text and the lobby's restore follow the window a moment later.
    alice.wait_line("client: Label1(-1): " + GIVEN_UP, 10, "the notice saying " + GIVEN_UP)
    alice.wait_line("lobby: restore", 10, "the lobby's restore after the notice")
    # No attempt after the notice: the next would have come within three seconds.
    if run.poll(lambda: relay.refused > ATTEMPTS, 4):
        run.fail("an attempt after the notice")
    if "server: reconnect alice accepted" in run.read("server.log"):
        run.fail("a refused attempt reached the server")

    # The game is gone when the client comes back: the server refuses, the client ends.
    def restart_server():
        server = [proc for name, proc in run.procs if name == "server"][-1]
        server.kill()
        run.wait_for(lambda: server.poll() is not None, 10, "the end of a server")
        run.start_server(game)
        relay.target = run.server_port

    relay.refuse_next(0)
    restart_server()
    bob = run.person("bob")
    bob.start_lobby("s3cret", port=relay.port)
    bob.wait_line(DEALT, 30, "the deal on bob's table")
    restart_server()
    relay.reset()
    bob.wait_line("client: message box", 20, "bob's message box")
    bob.wait_line(REFUSED, 10, "bob's message box saying " + REFUSED)
    bob.wait_line("lobby: client exited", 10, "the end of bob's client")
    if "lobby: restore" not in bob.read():
        run.fail("bob's lobby was not restored")
    # The server says it refused only after it sent the refusal.
    run.wait_line("server.log", "server: reconnect bob refused 3", 10, "the new server's refusal of bob's game")
    print("e2e reconnect_gives_up: passed; gave up after %d attempts in %.1f s" % (ATTEMPTS, took))

"""A second loss of the connection. The link drops between two games: the client makes no attempt
and waits. The lobby connects it again with its message 22, the next game is dealt, and the link
drops again in that game: the client comes back silently into the same game and plays it to its
end.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BACK = "正在重连服务器，请等待...！"
RESULTS = "请点击【继续】按钮继续游戏！"

with harness.Run("reconnect_again") as run:
    run.write("accounts", "alice:s3cret\n")
    # Alice's own clock plays for her; the next-game countdown keeps its 15 seconds between games.
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "5", "--bot-delay", "200",
                      "--turn-seconds", "2", "--bid-seconds", "1"])
    relay = harness.FaultRelay(run, run.server_port)
    alice = run.person("alice")
    alice.start_lobby("s3cret", stdin=True, port=relay.port)
    alice.wait_line("连接服务器成功", 20, "the login")

    def log():
        return run.read("server.log")

    # 1. Between games: the results are up and the next game waits for her.
    run.wait_for(lambda: "game 1 over" in log(), 210, "end of game 1")
    run.wait_for(lambda: alice.count(RESULTS) >= 1, 20, "results of game 1 on the table")
    if "game 2 dealt" in log():
        run.fail("game 2 was dealt before the link could drop between games")
    connections = relay.accepted
    if relay.reset() == 0:
        run.fail("no connection to reset between games")
    run.wait_for(lambda: "alice leaves seat" in log(), 10, "freed seat after the loss between games")
    # No attempt outside a game: the first would come three seconds after the loss.
    if run.poll(lambda: relay.accepted > connections, 5):
        run.fail("the client tried to reconnect between games")
    if "game 2 dealt" in log():
        run.fail("game 2 was dealt without her")

    # 2. The lobby connects her again; she takes her seat and game 2 is dealt.
    alice.tell_lobby("22")
    run.wait_for(lambda: log().count("server: login alice accepted") == 2, 20, "second login")
    run.wait_for(lambda: "game 2 dealt" in log(), 60, "deal of game 2")
    plays = len(run.transcript("in", "play"))
    run.wait_for(lambda: len(run.transcript("in", "play")) > plays, 60, "play of alice in game 2")

    # 3. The link drops in game 2: she comes back silently into the same game.
    if relay.reset() == 0:
        run.fail("no connection to reset in game 2")
    run.wait_for(lambda: "server: reconnect alice accepted" in log(), 20, "reconnect in game 2")
    run.wait_for(lambda: "alice is back in game 2" in log(), 10, "return of alice to game 2")
    run.wait_for(lambda: alice.count(BACK) == 1, 10, "line of the client after the reconnect")
    run.wait_for(lambda: "game 2 over" in log(), 180, "end of game 2")
    for bad in ("alice did not come back", "reconnect alice refused"):
        if bad in log():
            run.fail("the server log says: " + bad)
    if "已经与服务器断开连接" in alice.read() or "form frmOtherExit shown" in alice.read():
        run.fail("the client gave up on the connection")
    print("e2e reconnect_again: passed")

"""The client reaches the server through real SOCKS 5 proxies: microsocks asking for a user and
password, with the server given by its address, and Dante asking for nothing, with the server given
by a name. Through each (two runs side by side, each with its own server), the lobby stand-in
launches the client offscreen in proxy mode and the client plays a whole game with three bots, its
own clock playing for it. The server sees the login, the plays and the round-end records on a
connection that came through the proxy. A wrong proxy password ends in the proxy's refusal box and
no login at the server.
"""
import os
import re
import socket
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

PROXY_USER = "tunnel"
PROXY_PASSWORD = "Px-%d" % os.getpid()
REFUSAL_BOX = "client: message box 警告: 代理服务器用户验证失败！"


def accepting(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def start_proxy(run, name, args):
    """A proxy on a free loopback port, once it accepts connections; its port."""
    for _ in range(8):
        port = harness.free_port()
        proc = run.start(name, args(port), log=name + ".log")
        if run.poll(lambda: accepting(port) or proc.poll() is not None, 10) and proc.poll() is None:
            return port
    run.fail("%s could not listen" % name)


def microsocks(run):
    return start_proxy(run, "microsocks", lambda port: ["microsocks", "-i", "127.0.0.1", "-p", str(port),
                                                        "-u", PROXY_USER, "-P", PROXY_PASSWORD])


def dante(run):
    def args(port):
        # No user settings: as root Dante stays root, otherwise it runs as whoever started it.
        run.write("danted.conf", "\n".join([
            "logoutput: stderr",
            "internal: 127.0.0.1 port = %d" % port,
            "external: 127.0.0.1",
            "socksmethod: none",
            "clientmethod: none",
            "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }",
            "socks pass {",
            "  from: 127.0.0.0/8 to: 0.0.0.0/0",
            "  command: connect",
            "  log: connect",
            "}",
            ""]))
        return ["danted", "-f", run.path("danted.conf"), "-p", run.path("danted.pid")]
    return start_proxy(run, "danted", args)


def through_proxy(port, *more):
    return ["--mode", "5", "--proxy-host", "127.0.0.1", "--proxy-port", str(port)] + list(more)


def start_server(run):
    run.write("accounts", "alice:a-secret\ncarol:c-secret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "11", "--bot-delay", "100",
                      "--turn-seconds", "2", "--bid-seconds", "1", "--auto-hide", "1"])


def logged_in(run, person, proxy_log, carried):
    """The tunnel opened, the login was answered and the proxy's log shows the connection."""
    person.wait_line("client: Sysmsg(0): 连接代理服务器成功！", 20, "the tunnel")
    person.wait_line("连接服务器成功", 20, "the login")
    # The proxy writes its log in its own time.
    run.wait_for(lambda: carried(run.read(proxy_log)), 10, "the proxy's log to show the connection to the server")


def played_a_game(run, person):
    """The game is over and the person's connection carried its login, plays and round-end records."""
    run.wait_for(lambda: "game 1 over" in run.read("server.log"), 140, "end of the game")
    logins = [p.connection for p in run.transcript("in", "login") if p.field("account") == "alice"]
    if len(logins) != 1:
        run.fail("%d logins of alice at the server" % len(logins))
    if not run.transcript("in", "play", logins[0]):
        run.fail("no play came through the proxy")
    run.wait_for(lambda: run.transcript("out", "round_end", logins[0]), 10, "round-end records")
    if "message box" in person.read():
        run.fail("a message box: %r" % person.lines("client: message box"))


with harness.Run("proxy-microsocks") as via_micro, harness.Run("proxy-dante") as via_dante:
    start_server(via_micro)
    start_server(via_dante)
    micro_port = microsocks(via_micro)
    dante_port = dante(via_dante)

    # A wrong proxy password: the proxy refuses, the client says so and stays without a connection.
    carol = via_micro.person("carol")
    carol.start_lobby("c-secret", *through_proxy(micro_port, "--proxy-user", PROXY_USER, "--proxy-password", "x"))
    # microsocks with a user and password, the server by its address.
    alice_micro = via_micro.person("alice")
    alice_micro.start_lobby("a-secret", *through_proxy(micro_port, "--proxy-user", PROXY_USER,
                                                       "--proxy-password", PROXY_PASSWORD))
    # Dante without authentication, the server by its name.
    alice_dante = via_dante.person("alice")
    alice_dante.start_lobby("a-secret", "--host", "localhost", *through_proxy(dante_port))

    carol.wait_line(REFUSAL_BOX, 20, "the refusal box")
    logged_in(via_micro, alice_micro, "microsocks.log",
              lambda log: "connected to 127.0.0.1:%d" % via_micro.server_port in log)
    dante_pass = r"tcp/connect \[: .* -> \S+ 127\.0\.0\.1\.%d$" % via_dante.server_port
    logged_in(via_dante, alice_dante, "danted.log", lambda log: re.search(dante_pass, log, re.M))
    played_a_game(via_micro, alice_micro)
    played_a_game(via_dante, alice_dante)
    if "login carol" in via_micro.read("server.log"):
        via_micro.fail("carol reached the server past a refusing proxy")
    if carol.count(REFUSAL_BOX) != 1:
        via_micro.fail("carol saw %d refusal boxes" % carol.count(REFUSAL_BOX))
    if "lobby: client exited" in carol.read():
        via_micro.fail("carol's client ended after the refusal")
    print("e2e proxy: passed")

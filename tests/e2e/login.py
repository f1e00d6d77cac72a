"""The lobby launches the client (offscreen), which connects to the server, logs in and reports it;
the password never shows in the process list or a log; the lobby's questions are answered; a
refused account gives the lobby a 22 and a restore, and the client ends by itself.
"""
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

with harness.Run("login") as run:
    password = "Pw-%d-secret" % random.randrange(1 << 30)
    run.write("accounts", "alice:%s\nbob:other\n" % password)
    run.start_server(["--accounts", run.path("accounts")])

    # Accepted.
    alice = run.person("alice")
    lobby = alice.start_lobby(password, stdin=True)
    alice.wait_line("client: Sysmsg(0): 连接服务器成功！", 20, "the client's connect line")
    # The server says it accepted once the reply is on its way: the client may show it first.
    run.wait_line("server.log", "server: login alice accepted", 10, "the server's word that it accepted alice")
    processes = subprocess.run(["ps", "-eo", "args"], stdout=subprocess.PIPE, check=True, text=True).stdout
    if password in processes:
        run.fail("the process list shows the password")
    for log in (alice.log, "server.log", "transcript.txt"):
        if password in run.read(log):
            run.fail(log + " shows the password")
    if not run.poll(lambda: {"lobby: message 22", "lobby: message 771"} <= set(alice.lines("lobby: message ")), 10):
        run.fail("the lobby saw no 22 before 771: %r" % alice.lines("lobby: message "))
    messages = alice.lines("lobby: message ")
    if messages.index("lobby: message 22") > messages.index("lobby: message 771"):
        run.fail("the lobby saw no 22 before 771: %r" % messages)
    run.wait_for(lambda: alice.lines("client: Sysmsg(1): 欢迎进入"), 10, "the welcome line")

    # The lobby asks whether a game runs: the answer is 1024 (idle).
    alice.tell_lobby("1125")
    alice.wait_line("lobby: message 1024", 20)
    # The lobby asks the table to leave: the server sees the leave packet.
    alice.tell_lobby("1024")
    leave = run.wire.value("seat_action.action", "leave")
    run.wait_for(lambda: [p for p in run.transcript("in", "table_status") if p.field("action") == leave], 10,
                 "the leave packet at the server")
    alice.tell_lobby("quit")
    run.wait_exit(lobby, 10, "end of alice's lobby after quit")

    # Refused: the lobby hears 22 and is restored, and the client ends by itself.
    bob = run.person("bob")
    bob.start_lobby("wrong")
    bob.wait_line("lobby: client exited", 20, "end of the refused client")
    for line, what in (("lobby: message 22", "a 22 to the lobby"), ("lobby: restore", "a restore of the lobby")):
        bob.wait_line(line, 10, what + " after the refusal")
    run.wait_line("server.log", "server: login bob refused", 10, "the server's refusal of bob")
    print("e2e login: passed")

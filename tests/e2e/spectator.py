"""Two spectators watch a game with bots: one from its start, one who comes in the middle. Both
follow it to the end and their history equals the server's records; neither is ever sent a card of
a hidden hand, and neither client offers a play. When the player leaves, both say that the watching
is over and end.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

HIDDEN = int.from_bytes(bytes([0x02, 0x02, 0x00, 0x00]), "little")  # the code of a card not shown
OVER = "有用户退出，旁观结束！"


with harness.Run("spectator") as run:
    run.write("accounts", "alice:s3cret\ncarol:w4tch\ndave:w4tch\n")
    run.start_server(["--accounts", run.path("accounts"), "--spectator", "carol", "--spectator", "dave",
                      "--bots", "3", "--seed", "5", "--bot-delay", "400", "--turn-seconds", "2",
                      "--bid-seconds", "1"])
    alice = run.person("alice")
    alice.start_lobby("s3cret", "--auto-launch", stdin=True)
    run.wait_for(lambda: "server: alice takes seat" in run.read("server.log"), 20, "alice at the table")

    def watchers():
        return dict(re.findall(r"^server: watcher (\d+) sits behind seat (\d+)$", run.read("server.log"), re.M))

    carol = run.person("carol")
    carol.start_lobby("w4tch", "--spectate", "7")
    run.wait_for(lambda: len(watchers()) == 1, 20, "carol watching")
    run.wait_for(lambda: "game 1 dealt" in run.read("server.log"), 30, "the deal")
    # Dave comes once a few plays are on the table.
    run.wait_for(lambda: len(re.findall(r"^server: \S+ plays ", run.read("server.log"), re.M)) >= 5, 60,
                 "five plays")
    dave = run.person("dave")
    dave.start_lobby("w4tch", "--spectate", "8")
    run.wait_for(lambda: len(watchers()) == 2, 20, "dave watching")
    run.wait_for(lambda: "game 1 over" in run.read("server.log"), 180, "the end of game 1")

    records = run.round_end_records()
    if len(records) != 4:
        run.fail("%d distinct round-end records" % len(records))

    for person, connection in zip((carol, dave), sorted(watchers(), key=int)):
        connection = int(connection)
        run.wait_for(lambda: person.echoed("Num(-1)"), 20, "%s's results" % person.name)
        deals = run.transcript("out", "deal", connection)
        if len(deals) != 1:
            run.fail("%s was sent %d deals" % (person.name, len(deals)))
        cards = deals[0].field("cards")[:deals[0].field("count")]
        if cards != [HIDDEN] * 10:
            run.fail("%s was sent cards of a hidden hand: %s" % (person.name, ["%08x" % c for c in cards]))
        if run.transcript("out", "declare_prompt", connection):
            run.fail("%s was sent a declaration prompt" % person.name)
        if run.transcript("in", "play", connection):
            run.fail("%s's client sent a play" % person.name)
        # Each seat's history line is echoed on its own, after the round number.
        run.wait_for(lambda: all(person.echoed("Grade(%d)" % s) for s in range(4)), 10,
                     "%s's history line of every seat" % person.name)
        person.check_history(records, harness.seat_index(deals[0].field("seat")))

    # Alice goes: the watching is over for both.
    alice.tell_lobby("1024")
    for person in (carol, dave):
        person.wait_line("lobby: client exited", 20, "the end of %s's client" % person.name)
        if "client: message box " not in person.read() or OVER not in person.read():
            run.fail("%s did not say %s" % (person.name, OVER))
    print("e2e spectator: passed")

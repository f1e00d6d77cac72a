"""A link lost in the middle of a packet, as a real link dies: between two segments, seldom on a
packet's boundary. Three games through a relay that lets the first 1, 100 and 271 bytes of the
server's next packet through and then ends the connection, once in each game. Each time the client
comes back silently and acts on its own turns again (the server times it out on none of them), and
the history at the end shows the three games as the server's records have them.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

CUTS = (1, 100, 271)
BACK = harness.BACK


with harness.Run("reconnect_mid_packet") as run:
    relay, alice = harness.relayed_player(run, seed=23)

    def server_log():
        return run.read("server.log")

    def plays_in():
        return run.transcript("in", "play")

    def next_play(what):
        seen = len(plays_in())
        run.wait_for(lambda: len(plays_in()) > seen, 100, "alice's next play %s" % what)

    cut_at = []
    for game, count in enumerate(CUTS, 1):
        run.wait_line("server.log", "game %d dealt" % game, 200, "the deal of game %d" % game)
        next_play("in game %d" % game)
        accepted = server_log().count("server: reconnect alice accepted")
        cuts = relay.cut_into_next_packet(count)
        if [c % run.wire.size for c in cuts] != [count]:
            run.fail("the cut in game %d ended the client's stream at %r, %d bytes into a packet wanted"
                     % (game, cuts, count))
        cut_at.append(cuts[0])
        run.wait_for(lambda: server_log().count("server: reconnect alice accepted") > accepted, 30,
                     "the reconnect after the cut %d bytes into a packet" % count)
        # Her own turns again: each of these is a play or pass she made before the server's clock ran out.
        for k in range(3):
            next_play("%d after the cut %d bytes into a packet" % (k + 1, count))
        run.wait_line("server.log", "game %d over" % game, 200, "the end of game %d" % game)
        if "alice timed out" in server_log():
            run.fail("the server timed alice out after the cut %d bytes into a packet" % count)

    # The history's lines, every seat's, agree with the round-end records of the three games.
    own = harness.seat_index(run.dealt_seat())
    records = run.round_end_records()
    if len(records) != 4 * len(CUTS):
        run.fail("%d distinct round-end records for %d games" % (len(records), len(CUTS)))
    want = [[] for _ in range(4)]
    for p in records:
        want[(harness.seat_index(p.field("seat")) - own) % 4].append(run.history_line(p))
    for s in range(4):
        if not run.poll(lambda: alice.echoed("Grade(%d)" % s) == want[s], 20):
            run.fail("history of seat %d: client %r, records %r" % (s, alice.echoed("Grade(%d)" % s), want[s]))
    log = server_log()
    acted = re.findall(r"^server: alice (plays .*|passes)$", log, re.M)
    if len(plays_in()) != len(acted):
        run.fail("alice sent %d plays and passes, the server took %d" % (len(plays_in()), len(acted)))
    for bad in ("alice play refused", "alice did not come back"):
        if bad in log:
            run.fail("the server log says: " + bad)
    if alice.count(BACK) != len(CUTS):
        run.fail("%d reconnects seen by the client, %d wanted" % (alice.count(BACK), len(CUTS)))
    print("e2e reconnect_mid_packet: passed; cut the client's stream at bytes %s, %d plays and passes of hers"
          % (", ".join(map(str, cut_at)), len(acted)))

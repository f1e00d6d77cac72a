"""A game played through a relay that breaks the link: it resets the connection during a
declaration prompt and twice in the play, stalls it for 8 s, and meanwhile cuts the server's stream
into single bytes and merges its packets in pairs. The client reconnects silently every time and
plays the game to its end; its history equals the server's records, and every play it queued
reached the server exactly once, in order.
"""
import os
import re
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BACK = harness.BACK


with harness.Run("reconnect_faults") as run:
    relay, alice = harness.relayed_player(run, seed=11)

    def plays_in():
        return run.transcript("in", "play")

    def accepted():
        return run.read("server.log").count("server: reconnect alice accepted")

    timings = []

    def reset_and_wait(what):
        start = time.monotonic()
        before = accepted()
        if relay.reset() == 0:
            run.fail("no connection to reset %s" % what)
        run.wait_for(lambda: accepted() > before, 20, "the reconnect after the reset %s" % what)
        run.wait_for(lambda: alice.count(BACK) > before, 10, "the client's line after the reset %s" % what)
        timings.append("%s %.1f s" % (what, time.monotonic() - start))

    def after_next_play(what, seconds=100):
        seen = len(plays_in())
        run.wait_for(lambda: len(plays_in()) > seen, seconds, "alice's next play %s" % what)

    # 1. During a declaration prompt addressed to her.
    run.wait_for(lambda: run.transcript("out", "declare_prompt"), 30, "a declaration prompt for alice")
    reset_and_wait("during a declaration prompt")

    # 2. Twice in the play, each right after one of her plays reached the server.
    after_next_play("before the first reset in the play")
    reset_and_wait("in the play")
    after_next_play("after the first reset in the play")

    # 3. The server's stream in single bytes, then in merged pairs of packets.
    relay.set_mode("bytes")
    after_next_play("while the stream comes byte by byte")
    relay.set_mode("pairs")
    after_next_play("while packets come in pairs")
    relay.set_mode("plain")

    # 4. A stall of 8 s, after which the game simply goes on.
    stalled_at = time.monotonic()
    relay.stall(8)
    after_next_play("after the stall")
    timings.append("stall of 8 s: next play %.1f s after it began" % (time.monotonic() - stalled_at))

    reset_and_wait("in the play, again")

    run.wait_for(lambda: "game 1 over" in run.read("server.log"), 150, "the end of game 1")

    run.wait_for(lambda: alice.echoed("Num(-1)"), 20, "the results of game 1")
    records = run.round_end_records()
    if len(records) != 4:
        run.fail("%d distinct round-end records" % len(records))
    # Each seat's history line is echoed on its own, after the round number.
    run.wait_for(lambda: all(alice.echoed("Grade(%d)" % s) for s in range(4)), 10, "the history's line of every seat")
    alice.check_history(records, harness.seat_index(run.dealt_seat()))

    # Every play and pass she queued reached the server once and was taken, in order.
    log = run.read("server.log")
    acted = re.findall(r"^server: alice (plays .*|passes)$", log, re.M)
    played = plays_in()
    if len(played) != len(acted):
        run.fail("alice sent %d plays and passes, the server took %d: %r" % (len(played), len(acted), acted))
    ids = run.played_ids()
    if len(ids) != len(set(ids)):
        run.fail("a card went to the server twice: %r" % ids)
    for bad in ("alice play refused", "alice did not come back", "alice timed out"):
        if bad in log:
            run.fail("the server log says: " + bad)
    if alice.count(BACK) != 3:
        run.fail("%d reconnects seen by the client, 3 wanted" % alice.count(BACK))
    if "已经与服务器断开连接" in alice.read() or "form frmOtherExit shown" in alice.read():
        run.fail("the client gave up on the connection")
    print("e2e reconnect_faults: passed; " + "; ".join(timings))

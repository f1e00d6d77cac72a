"""A person plays at the real table: the lobby stand-in launches the client under Xvfb, the server
seats it with three bots, and real mouse clicks on the X server raise and play cards.

An illegal selection shows the rule notice and sends nothing; a legal play leaves as command 7;
then the test stops clicking and the client's own clock plays the game out. Where to click comes
from the layout the client writes.
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import card_id, card_suit, card_value  # noqa: E402

TURN_SECONDS = 6
TABLE = "MainForm"


with harness.Run("play_cards") as run:

    # ---- the transcript: packets of the one human connection ----

    def remaining():
        played = run.played_ids()
        return [c for c in hand if card_id(c) not in played]

    def my_turn():
        """The newest turn report hands the turn to us: (that report, reports so far, count and value on the
        table)."""
        reports = run.my_turn(seat)
        if not reports:
            return None
        table = [r for r in reports if r.field("count") > 0]
        on_table = (table[-1].field("count"), table[-1].field("cardValue")[0]) if table else (0, 0)
        return reports[-1], len(reports), on_table

    # ---- the table on the screen ----

    def card_top(index):
        c = alice.layout().control(TABLE, "cardImage0", index)
        return c["y"] if c and c["visible"] else None

    def toggle_card(card):
        """A left click on a hand card, which rises or drops back."""
        before = card_top(card["index"])
        alice.click(TABLE, "cardImage0", card["index"])
        run.wait_for(lambda: card_top(card["index"]) not in (None, before), 5,
                     "card %d to move after the click" % card["index"])

    def right_click_table():
        alice.click(TABLE, "Pic1", button=3)

    def sent_plays():
        return len(run.transcript("in", "play"))

    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "11", "--bot-delay", "500",
                      "--auto-hide", "1", "--turn-seconds", str(TURN_SECONDS), "--bid-seconds", "2"])
    alice = run.person("alice", run.start_display())
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    hand = run.wait_for(run.dealt_hand, 30, "the deal")
    seat = run.dealt_seat()

    illegal_checked = False
    deadline = time.monotonic() + 120 * harness.TIME_SCALE
    while time.monotonic() < deadline:
        report, reports, (table_count, table_value) = run.wait_for(my_turn, 90, "the local player's turn")
        left = remaining()
        n = len(left)
        leading = run.leads(report)
        first_lead = run.first_lead(report) and not run.played_ids() and reports <= 1
        # The client shows the turn: its play buttons and the whole hand in place.
        cards = alice.wait_layout(lambda l: l.shown_role("play") and harness.hand_on_screen(l, n), 10,
                                  "the play buttons and a hand of %d cards on the table" % n)
        sent_before = sent_plays()

        if not illegal_checked and n >= 2 and card_value(left[0]) != card_value(left[-1]):
            notices = alice.count("form ChuPai shown")
            toggle_card(cards[0])
            toggle_card(cards[-1])
            right_click_table()
            run.wait_for(lambda: alice.count("form ChuPai shown") > notices, 5, "the rule notice")
            if sent_plays() != sent_before:
                run.fail("an illegal selection was sent")
            toggle_card(cards[0])
            toggle_card(cards[-1])
            illegal_checked = True

        # A legal play: the eight of hearts on the first lead, the lowest card on a later lead, the
        # lowest group that beats the table when following.
        choice = None
        if leading:
            heart_eight = [k for k, c in enumerate(left) if card_value(c) == 8 and card_suit(c) == 4]
            choice = heart_eight[:1] if first_lead else [n - 1]
        else:
            for k in range(n - 1, -1, -1):
                group = [j for j in range(n) if card_value(left[j]) == card_value(left[k])]
                if card_value(left[k]) > table_value and len(group) >= table_count and table_count <= 4:
                    choice = group[:table_count]
                    break
        if not choice:
            alice.click_role("pass")
            run.wait_for(lambda: sent_plays() > sent_before, 5, "the pass")
            run.wait_for(lambda: my_turn() is None, 10, "the turn to move on")
            continue
        for k in choice:
            toggle_card(cards[k])
        right_click_table()
        run.wait_for(lambda: sent_plays() > sent_before, 5, "the legal play")
        # The server takes packets in order: an illegal selection sent above would come first.
        sent = run.transcript("in", "play")[sent_before:]
        want = sorted(card_id(left[k]) for k in choice)
        plays_cards = run.wire.value("play.action", "playCards")
        if len(sent) != 1 or sent[0].field("action") != plays_cards or \
                sorted(sent[0].field("ids")[:sent[0].field("count")]) != want:
            run.fail("the client sent %s, not only the chosen cards %s"
                     % ([p.field("ids")[:p.field("count")] for p in sent], want))
        if run.pictures:
            table = alice.wait_layout(lambda l: harness.hand_on_screen(l, n - len(choice)) and l.form(TABLE), 5,
                                      "the hand without the played cards")
            subprocess.run(["import", "-window", "root", "-crop",
                            "%dx%d+%d+%d" % (table.width, table.height, table.x, table.y), "+repage",
                            os.path.join(run.pictures, "game-in-progress.png")], env=alice.env, check=False)
        break
    else:
        run.fail("never found a turn to play")
    if not illegal_checked:
        run.fail("never had two different cards to try an illegal play with")

    # Hands off: the clock plays for the player; after the first time-out the table hides itself
    # (the server asks for that after one) and plays on its own until the game ends.
    run.wait_line("server.log", "game 1 over", 240, "the end of the game")
    print("e2e play_cards: passed (%d plays and passes sent by the client)" % sent_plays())

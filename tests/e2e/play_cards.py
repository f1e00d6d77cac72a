"""A person plays at the real table: the lobby stand-in launches the client under Xvfb, the server
seats it with three bots, and real mouse clicks on the X server raise and play cards.

An illegal selection shows the rule notice and sends nothing; a legal play leaves as command 7;
then the test stops clicking and the client's own clock plays the game out.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_common import Run, client_env, free_displays  # noqa: E402

BUILD = sys.argv[1]
DOCS = sys.argv[2] if len(sys.argv) > 2 else None
TURN_SECONDS = 6

# Design geometry of the full table: the window sits at the screen's origin with the canvas at (8, 20).
CANVAS_X, CANVAS_Y = 8, 20
HAND_Y = 565
CARD_W, CARD_H = 90, 120

run = Run(BUILD, "jinjiu-e2e-")
run.logs.append("lobby.log")
read, fail, wait_for = run.read, run.fail, run.wait_for


# ---- the transcript: packets of the one human connection ----

def packets(direction, command):
    return [p for _, p in run.transcript(direction, command)]


def card_value(code):
    return (code >> 8) & 0xFF


def card_suit(code):
    return code & 0x0F


def card_id(code):
    return code >> 24


def dealt_hand():
    deals = packets("out", 1)
    if not deals:
        return None
    codes = []
    for p in deals:
        n = p[8]
        codes += [int.from_bytes(p[16 + 4 * k:20 + 4 * k], "little") for k in range(n)]
    # The client's order: value high to low, then the larger suit mask first.
    return sorted(codes, key=lambda c: (card_value(c), card_suit(c)), reverse=True)


def played_ids():
    ids = set()
    for p in packets("in", 7):
        if p[15] == 2:
            ids.update(p[20:20 + p[17]])
    return ids


def own_seat():
    deals = packets("out", 1)
    return deals[0][6] & 0x0F if deals else None


# ---- the X server ----

def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=env)


def click(x, y, button=1):
    xdotool("mousemove", x, y)
    time.sleep(0.05)
    xdotool("click", button)
    time.sleep(0.15)


def card_point(slot, count, compacted):
    """Screen point on the visible strip of a hand card (the last card shows whole)."""
    left = (340 if compacted else 300) + 19.8 * slot
    x = CANVAS_X + left + (CARD_W / 2 if slot == count - 1 else 8)
    return int(x), CANVAS_Y + HAND_Y + CARD_H // 2


def right_click_table():
    click(CANVAS_X + 500, CANVAS_Y + 330, 3)


env = client_env(run, free_displays(1)[0], "alice")

try:
    run.start_display(env["DISPLAY"])
    run.write("accounts", "alice:s3cret\n")
    run.write("password", "s3cret")
    port = run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "11", "--bot-delay", "500",
                             "--auto-hide", "1", "--turn-seconds", str(TURN_SECONDS), "--bid-seconds", "2"])
    run.start([os.path.join(run.bin, "jinjiu-lobby"), "--client", os.path.join(run.bin, "jinjiu"), "--port", str(port),
               "--account", "alice", "--password-file", run.path("password")], log="lobby.log", env=env)
    wait_for(lambda: "连接服务器成功" in read("lobby.log"), 20, "the login")
    hand = wait_for(dealt_hand, 30, "the deal")
    seat = own_seat()
    wait_for(lambda: "1127" in read("lobby.log"), 10, "the deal to reach the client")
    time.sleep(2.5)  # the slide animation of ten cards

    def my_turn():
        """The newest turn report hands the turn to us: (state, count on the table, its value)."""
        reports = packets("out", 6)
        if not reports:
            return None
        last = reports[-1]
        if (last[11] & 0x0F) != seat or last[15] >= 10:
            return None
        table = [r for r in reports if r[17] > 0]
        return last[15], len(reports), (table[-1][17], table[-1][21]) if table else (0, 0)

    played_before = False
    illegal_checked = False
    deadline = time.time() + 120
    while time.time() < deadline:
        turn = wait_for(my_turn, 90, "the local player's turn")
        state, reports, (table_count, table_value) = turn
        remaining = [c for c in hand if card_id(c) not in played_ids()]
        n = len(remaining)
        leading = state in (1, 9)
        first_lead = state == 9 and len(played_ids()) == 0 and reports <= 1
        time.sleep(0.6)  # the client shows the turn

        if not illegal_checked and n >= 2 and card_value(remaining[0]) != card_value(remaining[-1]):
            sent_before = len(packets("in", 7))
            click(*card_point(0, n, played_before))
            click(*card_point(n - 1, n, played_before))
            right_click_table()
            wait_for(lambda: "form ChuPai shown" in read("lobby.log"), 5, "the rule notice")
            time.sleep(0.5)
            if len(packets("in", 7)) != sent_before:
                fail("an illegal selection was sent")
            click(*card_point(0, n, played_before))
            click(*card_point(n - 1, n, played_before))
            illegal_checked = True

        # A legal play: the eight of hearts on the first lead, the lowest card on a later lead, the
        # lowest group that beats the table when following.
        choice = None
        if leading:
            heart_eight = [k for k, c in enumerate(remaining) if card_value(c) == 8 and card_suit(c) == 4]
            choice = heart_eight[:1] if first_lead else [n - 1]
        else:
            for k in range(n - 1, -1, -1):
                group = [j for j in range(n) if card_value(remaining[j]) == card_value(remaining[k])]
                if card_value(remaining[k]) > table_value and len(group) >= table_count and table_count <= 4:
                    choice = group[:table_count]
                    break
        if not choice:
            sent_before = len(packets("in", 7))
            click(CANVAS_X + 400 + 2 * 78 + 30, CANVAS_Y + 470 + 20)  # 过
            wait_for(lambda: len(packets("in", 7)) > sent_before, 5, "the pass")
            wait_for(lambda: my_turn() is None, 10, "the turn to move on")
            continue
        for k in choice:
            click(*card_point(k, n, played_before))
        sent_before = len(packets("in", 7))
        right_click_table()
        wait_for(lambda: len(packets("in", 7)) > sent_before, 5, "the legal play")
        last = packets("in", 7)[-1]
        want = sorted(card_id(remaining[k]) for k in choice)
        if last[15] != 2 or sorted(last[20:20 + last[17]]) != want:
            fail("the play sent %s, not the chosen cards %s" % (last[20:20 + last[17]].hex(), want))
        time.sleep(0.3)
        if DOCS:
            subprocess.run(["import", "-window", "root", "-crop", "1040x796+0+0", "+repage",
                            os.path.join(DOCS, "game-in-progress.png")], env=env, check=False)
        break
    else:
        fail("never found a turn to play")
    if not illegal_checked:
        fail("never had two different cards to try an illegal play with")

    # Hands off: the clock plays for the player; after the first time-out the table hides itself
    # (the server asks for that after one) and plays on its own until the game ends.
    wait_for(lambda: re.search(r"game 1 over", read("server.log")), 240, "the end of the game")
    print("e2e play_cards: passed (%d plays and passes sent by the client)" % len(packets("in", 7)))
finally:
    run.close()

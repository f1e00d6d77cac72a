"""Quick phrases through the real window, one person against three bots under a window manager
(Openbox on Xvfb, which keeps the phrase window above the table as the client asks).

Real double clicks on the first, a middle and the last row of both quick-phrase lists (each row
where the client says it is drawn, the list scrolled by the mouse wheel when a row is out of
sight): the server receives exactly those phrases, each as the person's line to the table. Resting
on a bot's portrait brings up its player card, which leaves the keyboard with the table; a click on
the portrait addresses the next phrase to that bot: the server receives the phrase alone, addressed
to the bot's seat.
"""
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
CARD = "Information"
HAND = 10  # cards dealt to each player
PHRASES = "huifu"
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "300", "--bid-seconds", "8", "--turn-seconds", "120"]


with harness.Run("quick_phrases") as run:
    lists = harness.quick_phrase_lists(run.bin)
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True))
    alice.env["JINJIU_ECHO_LABELS"] = "Nid"  # the players' names by their portraits
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    # Seated and dealt: the table no longer comes forward by itself for the fourth player.
    run.wait_line("server.log", "game 1 dealt", 30)
    # A card that still slides in could take a click meant for what lies under its way.
    alice.wait_hand(HAND)

    def lines():
        return run.transcript("in", "chat")

    def text_of(packet):
        return packet.field("text")

    def send_phrase(number, row):
        """Opens the list with its plate, double-clicks the row; the packet the server received."""
        alice.click_role(("common_phrases", "quick_phrases")[number])
        alice.wait_form(PHRASES)
        alice.wait_layout(lambda l: l.shown(PHRASES, "List", number) and l.control(PHRASES, "List", number)["rows"],
                          5, "list %d of the quick phrases" % number)
        alice.scroll_to_row(PHRASES, "List", row, number)
        before = len(lines())
        alice.click(PHRASES, "List", number, double=True, row=row)
        run.wait_for(lambda: len(lines()) > before, 10, "the phrase of row %d of list %d to reach the server"
                     % (row, number))
        alice.wait_layout(lambda l: l.form(PHRASES) is None, 5, "the quick phrases to close after the double click")
        got = lines()[before:]
        if len(got) != 1:
            run.fail("one double click sent %d lines: %s" % (len(got), [text_of(p) for p in got]))
        return got[0]

    for number, phrases in enumerate(lists):
        for row in sorted({0, len(phrases) // 2, len(phrases) - 1}):
            packet = send_phrase(number, row)
            want = "alice说道： " + phrases[row]
            if text_of(packet) != want or packet.field("target") != 0:
                run.fail("row %d of list %d sent %r to seat bits %d, not %r to the table"
                         % (row, number, text_of(packet), packet.field("target"), want))

    # ---- a portrait addresses the next phrase to its player ----

    log = run.wait_for(lambda: len(re.findall(r"^server: \S+ takes seat \d+$", run.read("server.log"), re.M)) == 4
                       and run.read("server.log"), 20, "four players seated")
    seats = {name: int(mask) for name, mask in re.findall(r"^server: (\S+) takes seat (\d+)$", log, re.M)}
    alice_seat = seats.pop("alice")
    own = harness.seat_index(alice_seat)
    bot, mask = sorted(seats.items())[0]
    portrait = (harness.seat_index(mask) - own) % 4
    # The label by the portrait shows the player's group before the name.
    label = run.wait_for(lambda: alice.echoed("Nid(%d)" % portrait), 10, "the name by portrait %d" % portrait)[-1]
    # The bots play until alice's turn, which waits for her: from then on no bubble comes up under the
    # pointer between finding the portrait's point and resting on it.
    run.wait_for(lambda: run.my_turn(alice_seat), 60, "alice's turn")
    alice.wait_layout(lambda l: l.shown_role("play"), 10, "alice's play button: the client has taken her turn")
    # The last double click closed the phrases' window under the pointer; a click on the canvas ends
    # whatever that left of the press before the pointer goes on to rest on a portrait.
    alice.click(TABLE, "Pic1")
    # Resting on the portrait brings up the player's card, which leaves the keyboard with the table.
    point = alice.point(TABLE, "Tou", portrait)
    alice.xdotool("mousemove", "--sync", point[0], point[1])
    alice.wait_form(CARD)
    run.wait_for(lambda: alice.active_form() == TABLE, 5, "the table to keep the keyboard under the player's card")
    alice.click(TABLE, "Tou", portrait)

    def addressed(layout):
        m = re.fullmatch("你对(.+)说 ：", layout.control(TABLE, "Chat")["text"])
        return layout.form(TABLE).has_focus("Chat") and m and label.endswith("] " + m.group(1)) and m.group(1)
    name = alice.wait_layout(addressed, 5, "the chat box to address %s (%s) after a click on portrait %d"
                             % (bot, label, portrait))
    row = 1
    packet = send_phrase(0, row)
    if text_of(packet) != lists[0][row] or packet.field("target") != mask:
        run.fail("the addressed phrase went out as %r to seat bits %d, not %r to %s's %d"
                 % (text_of(packet), packet.field("target"), lists[0][row], bot, mask))
    print("e2e quick_phrases: passed (%d phrases double-clicked, one addressed to %s, %s)"
          % (sum(len({0, len(p) // 2, len(p) - 1}) for p in lists) + 1, bot, name))

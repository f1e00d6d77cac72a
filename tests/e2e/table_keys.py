"""The table's keys through the real window, one person against three bots under a window manager
(Openbox on Xvfb, which gives a window that comes up the keyboard), with real X key presses.

Wherever the keyboard is on the table (the chat box, the canvas or a card of the hand): Esc opens
the exit dialog, and Esc in the dialog closes it; Alt then C opens the chat history, and Alt then C
in the history closes it; F1 hides the table. The chat box still types: a C after other keys is
text, and Enter sends the line the server then receives.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
HAND = 10  # cards dealt to each player
# A long play clock: the hand stays on the table while the keys are tried.
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "300", "--bid-seconds", "8", "--turn-seconds", "120"]


with harness.Run("table_keys") as run:
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True))
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    run.wait_line("server.log", "game 1 dealt", 30)
    # A card that still slides in could take a click meant for what lies under its way.
    alice.wait_hand(HAND)

    def gone(name):
        return lambda layout: layout.form(name) is None

    def active(name, what):
        run.wait_for(lambda: alice.active_form() == name, 5, "%s to have the keyboard %s" % (name, what))

    def table_state(state):
        return lambda: alice.window_state(TABLE) == state

    def hand_card(layout):
        hand = harness.hand_cards(layout)
        return hand[len(hand) // 2] if hand else None

    def chat_text():
        return alice.layout().control(TABLE, "Chat")["text"]

    def take_keyboard(place):
        """Clicks the place so that it holds the keyboard, in the table window that has it; the name of
        the control that then has the focus."""
        active(TABLE, "before a click on " + place)
        if place == "the chat box":
            target = ("Chat", -1)
        elif place == "the canvas":
            target = ("Pic1", -1)
        else:
            target = ("cardImage0", alice.wait_layout(hand_card, 30, "a card of the hand")["index"])
        alice.click(TABLE, *target)
        alice.wait_layout(lambda l: l.form(TABLE) and l.form(TABLE).has_focus(*target), 5,
                          "%s(%d) to take the keyboard at the click on %s" % (target[0], target[1], place))
        return target

    for place in ("the chat box", "the canvas", "a card"):
        # ---- Esc ----
        take_keyboard(place)
        alice.press("Escape")
        alice.wait_form("frmExit")
        active("frmExit", "after Esc on " + place)
        alice.press("Escape")
        alice.wait_layout(gone("frmExit"), 5, "Esc in the exit dialog to close it (opened from %s)" % place)

        # ---- Alt then C ----
        take_keyboard(place)
        text = chat_text()
        alice.press("Alt_L", "c")
        alice.wait_form("Talk")
        active("Talk", "after Alt then C on " + place)
        alice.wait_layout(lambda l: l.form("Talk").has_focus("Text1"), 5, "the history's list to have the keyboard")
        if chat_text() != text:
            run.fail("Alt then C on %s typed into the chat box: %r became %r" % (place, text, chat_text()))
        alice.press("Alt_L", "c")
        alice.wait_layout(gone("Talk"), 5, "Alt then C in the history to close it (opened from %s)" % place)

        # ---- F1 ----
        take_keyboard(place)
        alice.press("F1")
        run.wait_for(table_state("Iconic"), 5, "F1 on %s to minimise the table" % place)
        alice.xdotool("windowactivate", alice.window_id(TABLE))
        run.wait_for(table_state("Normal"), 10, "the table back after F1 on " + place)
        alice.wait_form(TABLE)

    # ---- the chat box still types: a C is text, Enter sends ----

    take_keyboard("the chat box")
    before = len(run.transcript("in", "chat"))
    line = alice.type_into(TABLE, "Chat", "cab")
    alice.press("Return")
    run.wait_for(lambda: len(run.transcript("in", "chat")) > before, 10, "the typed line to reach the server")
    said = run.transcript("in", "chat")[-1].field("text")
    if not said.endswith("说道： " + line):
        run.fail("the server received %r for the typed line %r" % (said, line))
    if alice.layout().form("Talk"):
        run.fail("typing a C in the chat box opened the history")
    print("e2e table_keys: passed (Esc, Alt then C and F1 from the chat box, the canvas and a card)")

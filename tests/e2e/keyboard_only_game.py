"""A whole game played from the keyboard alone: one person against three bots at the real table
under a window manager, with xdotool sending keys and never a pointer event.

The person lets the first declaration prompt run out; the client's clock passes for them, the next
prompt comes at once, and the key the person meant for the first one's 过 (the pass key, as the
client describes it) reaches the table with it and acts on nothing. Once the prompt's keys show in
its buttons' corners, the person declares with the offered declaration's key. They lead the eight
of hearts by walking the hand with the arrows and raising it with Space, then play each turn with
the hint (H) and Enter, continue from the results with N, and reach the second deal, where the
first key, sent at once with no click and no Tab, walks the new hand and types nothing. The table history agrees
with the round-end records in the server's transcript, and every play the client sent is one the
keys chose. From the toolbar, reached with Tab, a quick phrase goes out (End, Enter, Down, Enter)
and a switch of the sound settings is turned (Space on 音效, Tab, Right, Space, Enter on 确定).
Then a line to the table and a line to one player go out from the chat box, and Esc, Tab and
Enter leave the table.
"""
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import card_id, card_suit, card_value  # noqa: E402

TABLE = "MainForm"
# Seed 5 gives the person a prompt (天揪 or 过) and, as soon as it is answered, a second one (揪 or 过); the
# person holds the eight of hearts and leads.
SERVER = ["--bots", "3", "--seed", "5", "--bot-delay", "100", "--bid-seconds", "60", "--turn-seconds", "60"]
PROMPT_RUNS_OUT = 8  # the client's own declaration clock, in seconds
KEY_GROUPS = 6  # at most this many Tabs go round the table's groups
TOO_FAST = "发送消息太快"
PHRASES = "huifu"
WIDEST_GROUP = 12  # more members than any group of keys has
SOUND_BUTTON = 3  # the toolbar's 音效
EFFECTS_SWITCH = 1  # the sound settings' switch of the event sounds


with harness.Run("keyboard_only_game") as run:

    def focus():
        table = alice.layout().form(TABLE)
        return table.focus if table else None

    def keys_to(where, what):
        """Tab until the keyboard is on the control named where (name, or name and index)."""
        for _ in range(KEY_GROUPS + 1):
            f = focus()
            if f and (f["name"], f["index"])[:len(where)] == where:
                return
            alice.press("Tab")
            alice.wait_layout(lambda l, was=f: l.form(TABLE) and l.form(TABLE).focus != was, 5,
                              "the keyboard to move on from %r" % (f,))
        run.fail("Tab never brought the keyboard to %s" % what)

    resting = []  # the hand's row as the cards lie in it, from the first layout that showed the hand

    def raised_cards(layout):
        cards = harness.hand_cards(layout)
        if not cards:
            return []
        # A hand of one card raised has no card left at rest to compare it with.
        resting.append(max(c["y"] for c in cards))
        base = max(resting)
        return [c for c in cards if c["y"] < base]

    def plays_sent():
        return run.transcript("in", "play")

    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True))
    alice.env["JINJIU_ECHO_LABELS"] = "sunScore"
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    hand = run.wait_for(run.dealt_hand, 30, "the deal")
    seat = run.dealt_seat()
    alice.wait_hand(10)
    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard")

    # ---- the declarations: one runs out, a stale key with the next acts on nothing, then its key declares ----

    keys = run.spoken
    keys_to(("cardImage0",), "the hand")
    alice.wait_layout(lambda l: l.shown_role("declaration_1"), 30, "the declaration prompt")
    prompts = len(run.transcript("out", "declare_prompt"))
    declared_before = len(run.transcript("in", "declare"))
    run.wait_for(lambda: len(run.transcript("in", "declare")) > declared_before, 3 * PROMPT_RUNS_OUT,
                 "the client's clock to answer the prompt that ran out")
    # The person's 过 for it comes late, with the next prompt.
    alice.press(keys["passKey"].lower())
    second = run.wait_for(lambda: run.transcript("out", "declare_prompt")[prompts:], 10, "the second prompt")[0]
    offered = ("declaration_1", "declaration_2", "declaration_3")

    def keys_live(layout):
        shown = [layout.by_role(role) for role in offered if layout.shown_role(role)]
        return len(shown) >= 2 and all(c.get("key") for c in shown) and shown

    shown = alice.wait_layout(keys_live, 10, "the second prompt's keys in its buttons' corners")
    answers = run.transcript("in", "declare")[declared_before + 1:]
    if answers:
        run.fail("the stale %s acted on the second prompt (mask %d): %r" % (keys["passKey"], second.field("mask"),
                                                                            [a.fields for a in answers]))
    # Each offered declaration wears its one key: 过 the pass key, 投降 its own, the other one the declare key.
    bits = run.wire.values["declare_choice.choice"]
    mask = second.field("mask")
    offered_bits = [bit for bit in bits.values() if mask & bit]
    want_keys = sorted(keys["passKey"] if bit == bits["pass"] else keys["surrenderKey"] if bit == bits["surrender"]
                       else keys["declareKey"] for bit in offered_bits)
    if sorted(c["key"] for c in shown) != want_keys:
        run.fail("the second prompt (mask %d) wears the keys %r, not %r" % (mask, [c["key"] for c in shown], want_keys))
    alice.press(keys["declareKey"].lower())
    declared = run.wait_for(lambda: run.transcript("in", "declare")[declared_before + 1:], 5,
                            "the declaration to go out")[0]
    declaration = [bit for bit in offered_bits if bit not in (bits["pass"], bits["surrender"])]
    if [declared.field("choice")] != declaration:
        run.fail("the declaration key %s sent %r, not the offered %r" % (keys["declareKey"], declared.fields, declaration))

    # ---- the game: arrows and Space for the first lead, then H and Enter ----

    chosen_ids = []
    first = True
    deadline = time.monotonic() + 240 * harness.TIME_SCALE
    while time.monotonic() < deadline:
        if "game 1 over" in run.read("server.log"):
            break
        report = run.my_turn(seat)
        if not report:
            time.sleep(harness.POLL_SECONDS)
            continue
        sent_before = len(plays_sent())
        left = [c for c in hand if card_id(c) not in run.played_ids()]
        alice.wait_layout(lambda l: harness.hand_on_screen(l, len(left)) and l.shown_role("hint"), 10,
                          "the own turn with a hand of %d cards" % len(left))
        if first and run.first_lead(report[-1]):
            heart_eight = [k for k, c in enumerate(left) if card_value(c) == 8 and card_suit(c) == 4][0]
            alice.press("Home", *(["Right"] * heart_eight))
            alice.wait_layout(lambda l: (l.form(TABLE).focus or {}).get("name") == "cardImage0" and
                              harness.hand_cards(l)[heart_eight]["index"] == l.form(TABLE).focus["index"], 5,
                              "the keyboard on the eight of hearts")
            alice.press("space")
            alice.wait_layout(lambda l: len(raised_cards(l)) == 1, 5, "the eight of hearts raised")
            alice.press("Return")
        else:
            alice.press("h")
            # The hint raises a play, or passes by itself when nothing beats the table.
            got = run.wait_for(lambda: raised_cards(alice.layout()) or len(plays_sent()) > sent_before, 5,
                               "the hint to raise cards or pass")
            if got is not True:
                alice.press("Return")
        first = False
        run.wait_for(lambda: len(plays_sent()) > sent_before, 5, "the play to leave")
        sent = plays_sent()[sent_before]
        if sent.field("action") == run.wire.value("play.action", "playCards"):
            chosen_ids += sent.field("ids")[:sent.field("count")]
        run.wait_for(lambda: not run.my_turn(seat) or run.my_turn(seat)[-1].ms > report[-1].ms, 10,
                     "the turn to move on")
    else:
        run.fail("game 1 did not end within 240 s")
    if run.played_ids() != chosen_ids:
        run.fail("the client sent %r, the keys chose %r" % (run.played_ids(), chosen_ids))

    # ---- the results: N continues, the second deal comes ----

    alice.wait_line("form Score shown", 20, "the score board")
    ended = run.transcript("out", "round_end")[-1].ms
    alice.press("n")
    ready = run.wire.value("seat_action.action", "ready")
    run.wait_for(lambda: [p for p in run.transcript("in", "table_status") if p.field("action") == ready and p.ms > ended],
                 10, "the ready action after N")
    run.wait_for(lambda: run.dealt_hand(ended), 30, "the second deal")
    records = run.transcript("out", "round_end")[:4]
    # Each seat's history line is echoed on its own.
    run.wait_for(lambda: all(alice.echoed("Grade(%d)" % s) for s in range(4)), 10, "the history's line of every seat")
    alice.check_history(records, harness.seat_index(seat))

    # ---- the new hand takes the keys at once: no click, no Tab ----

    alice.wait_hand(10)
    # The deal puts the keyboard on the new hand as it ends: from then on the first key acts on it.
    alice.wait_layout(lambda l: (l.form(TABLE).focus or {}).get("name") == "cardImage0", 10,
                      "the keyboard on the new hand")
    alice.press("End")
    alice.wait_layout(lambda l: (l.form(TABLE).focus or {}).get("name") == "cardImage0" and
                      l.form(TABLE).focus["index"] == harness.hand_cards(l)[-1]["index"], 5,
                      "End at once after the deal to reach the new hand's last card")
    if alice.layout().control(TABLE, "Chat")["text"]:
        run.fail("the key after the deal was typed into the chat box: %r" % alice.layout().control(TABLE, "Chat")["text"])

    # ---- the toolbar: a quick phrase, and a switch of the sound settings ----

    def walk_to(form, name, index, what, key="Right"):
        """Right (or the key given) until the keyboard reaches the control. Each press waits for the keyboard to
        move: with one still on its way the walk would read a place it has left and go past the control."""
        for _ in range(WIDEST_GROUP):
            f = alice.layout().form(form)
            if f.has_focus(name, index):
                return
            was = f.focus
            alice.press(key)
            alice.wait_layout(lambda l: l.form(form) and l.form(form).focus != was, 5,
                              "the keyboard to move on from %r towards %s" % (was, what))
        alice.wait_layout(lambda l: l.form(form).has_focus(name, index), 5, "the keyboard on %s" % what)

    keys_to(("AnNiu",), "the toolbar")
    alice.press("End")
    alice.wait_layout(lambda l: l.form(TABLE).has_focus("imgword2"), 5, "the keyboard on the quick phrases' plate")
    alice.press("Return")
    alice.wait_layout(lambda l: l.form(PHRASES) and l.form(PHRASES).has_focus("List", 1), 5,
                      "the quick phrases open with the keyboard on their list")
    chats_before = len(run.transcript("in", "chat"))
    alice.press("Down", "Return")
    run.wait_for(lambda: len(run.transcript("in", "chat")) > chats_before, 10, "the quick phrase to leave")
    phrase = run.transcript("in", "chat")[chats_before]
    want = "alice说道： " + harness.quick_phrase_lists(run.bin)[1][1]
    if phrase.field("text") != want or phrase.field("target") != 0:
        run.fail("the quick phrase went out as %r to seat bits %d, not %r to the table"
                 % (phrase.field("text"), phrase.field("target"), want))
    alice.wait_layout(lambda l: l.form(PHRASES) is None, 5, "the quick phrases to close")

    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard again")
    keys_to(("AnNiu",), "the toolbar")
    alice.press("Home")

    def on_first_button(layout):
        table = layout.form(TABLE)
        usable = [c["index"] for c in table.all("AnNiu") if c["enabled"]] if table else []
        return usable and table.has_focus("AnNiu", min(usable))
    alice.wait_layout(on_first_button, 5, "the keyboard on the toolbar's first button after Home")
    walk_to(TABLE, "AnNiu", SOUND_BUTTON, "the sound settings button")
    alice.press("space")
    alice.wait_line("form VosSet shown", 5, "the sound settings")
    alice.press("Tab")
    alice.wait_layout(lambda l: l.form("VosSet") and l.form("VosSet").focus, 5, "the keyboard in the sound settings")
    walk_to("VosSet", "Command2", EFFECTS_SWITCH, "the effects switch")
    alice.press("space")
    alice.wait_layout(lambda l: (l.control("VosSet", "Mark", EFFECTS_SWITCH) or {}).get("visible"), 5,
                      "the changed-mark of the effects switch")
    walk_to("VosSet", "Command1", 0, "确定", key="Tab")
    alice.press("Return")
    alice.wait_line("form VosSet hidden", 5, "确定 to close the sound settings")

    # ---- chat: a line to the table, and one to a player through the seats ----

    keys_to(("Chat",), "the chat box")
    chats_before = len(run.transcript("in", "chat"))
    alice.type_into(TABLE, "Chat", "hello")
    alice.press("Return")
    run.wait_for(lambda: len(run.transcript("in", "chat")) > chats_before, 10, "the line to the table")
    if run.transcript("in", "chat")[-1].field("target") != 0:
        run.fail("the line to the table went to seat bits %d" % run.transcript("in", "chat")[-1].field("target"))

    # A seat's Enter addresses the chat box to its player. The table refuses a line too soon after the
    # one before and empties the box: then the player is addressed and the line typed again.
    chats_before = len(run.transcript("in", "chat"))
    for _ in range(3):
        refusals = alice.count(TOO_FAST)
        keys_to(("Tou",), "the seats")
        alice.press("End", "Return")  # the last seat's player
        alice.wait_layout(lambda l: l.form(TABLE).has_focus("Chat") and
                          l.control(TABLE, "Chat")["text"].startswith("你对"), 5, "the chat box addressed to a player")
        alice.type_into(TABLE, "Chat", "hi")
        alice.press("Return")
        run.wait_for(lambda: len(run.transcript("in", "chat")) > chats_before or alice.count(TOO_FAST) > refusals,
                     10, "the addressed line to leave")
        if len(run.transcript("in", "chat")) > chats_before:
            break
    else:
        run.fail("the addressed line was refused as too fast every time")
    target = run.transcript("in", "chat")[-1].field("target")
    if target == 0:
        run.fail("the addressed line went to the whole table")

    # ---- leaving: Esc opens the question, Tab reaches the leave button, Enter leaves ----

    alice.press("Escape")
    alice.wait_line("form frmExit shown", 5, "the leave question")
    alice.press("Tab")
    alice.wait_layout(lambda l: l.form("frmExit") and l.form("frmExit").has_focus("pbCloseMe"), 5,
                      "the keyboard on the leave button")
    alice.press("Return")
    alice.wait_line("lobby: client exited", 20, "the client to leave")
    print("e2e keyboard_only_game: passed (%d cards played by keys, history of 4 seats)" % len(chosen_ids))

"""A real screen reader at the table: Orca, the desktop's reader, runs on the person's AT-SPI bus with the
person's speech service (speech-dispatcher and espeak-ng) playing to a null sink of the test's own, and
the person plays a whole game against three bots from the keyboard, under a window manager. What Orca
says is read from its debug log.

Orca says the deal with the dealt hand's cards in the hand's order. Tab brings the keyboard to the hand
and Orca says the first card; Right, the second; Space raises it and Orca says it is selected; Right
and Left again, and Orca says the raised card with its chosen word. Tab on to the seats, and Right
along them to the seat that declared: Orca says its declaration. Esc asks to leave: Orca reads the
question and its warning; Esc closes it. On the person's first turn two cards that make no play, and
Enter: Orca says "不符合规则！"; Esc. Then H on each turn: Orca says what the hint raised, and Enter
plays it. Orca speaks every play and pass of the game's first turns in the server's transcript, in
order, and at the end the results: how the game ended, each seat's place and final score. The voice
is heard on the sink.
"""
import os
import re
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import card_id, card_value  # noqa: E402

TABLE = "MainForm"
# Bots at a person's pace: Orca drops "showing" events, the announcements among them, once more than 50
# events wait in its queue (its flood rule), which a fast game on a busy machine can reach. Seed 14: a bot
# declares 独 at once, and the person gets one prompt, which runs out.
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "800", "--bid-seconds", "20", "--turn-seconds", "30"]
HEARD = 300  # 50 ms RMS of a voice at the service's full volume
TURNS = 20  # turn reports followed
KEY_GROUPS = 6  # at most this many Tabs go round the table's groups
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)'\{", re.M)


with harness.Run("orca_reads_the_table") as run:
    pulse = harness.Pulse(run)
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True), accessibility=True)
    pulse.start_speech_service(alice)
    texts = run.spoken

    # Orca as a person's desktop starts it: on the session's bus, with preferences of its own (none yet).
    home = run.private_folder("orca-home")
    env = dict(alice.env)
    env.update(HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_CACHE_HOME=home, GSETTINGS_BACKEND="memory")
    debug = run.path("orca-debug.txt")
    orca = run.start("orca", ["orca", "--user-prefs", os.path.join(home, "orca"), "--debug-file", debug],
                     log="orca.log", env=env)

    def said():
        try:
            with open(debug, encoding="utf-8", errors="replace") as f:
                return SPOKEN.findall(f.read())
        except FileNotFoundError:
            return []

    def says(keys, what, check, seconds=10):
        """Presses the keys and waits for Orca to say a text for which check(text) holds; the text."""
        before = len(said())
        alice.press(*keys)
        return run.wait_for(lambda: next((t for t in said()[before:] if check(t)), None), seconds,
                            "Orca to say %s after %s" % (what, "+".join(keys)))

    # Orca writes its log through a buffer: what it says while the table waits on the person may reach the
    # file only later. A key Orca hears (Shift, which the table ignores) makes it write out what it said.
    nudged = [0.0]

    def heard(check, seconds, what):
        def found():
            if check(" ".join(said())):
                return True
            if time.monotonic() - nudged[0] > 0.5:
                nudged[0] = time.monotonic()
                alice.press("shift")
            return False
        if not run.poll(found, seconds):
            run.fail("Orca did not say %s: %s" % (what, said()[-6:]))

    run.wait_for(lambda: said(), 30, "Orca to speak")
    pulse.record()
    start = time.monotonic()

    # The client's own sounds have no server: the sink carries the voice alone.
    alice.without_sound_server()
    alice.env["JINJIU_ECHO_LABELS"] = "Nid"
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    hand = run.wait_for(run.dealt_hand, 30, "the deal")
    seat = run.dealt_seat()
    own = harness.seat_index(seat)
    names = [run.wire.card_name(c) for c in hand]
    deal_text = texts["deal"].replace("{cards}", texts["cardSeparator"].join(names))
    run.wait_for(lambda: [t for t in said() if deal_text in t], 20, "Orca to say the deal: %s" % deal_text)

    # ---- the keyboard on the hand: Orca says the card under it, its choosing, and the chosen card ----

    alice.wait_hand(10)
    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard")
    chosen = texts["chosenCard"].replace("{card}", names[1])
    for keys, text in ((["Tab"], names[0]), (["Right"], names[1]), (["space"], "selected"), (["Right"], names[2]),
                       (["Left"], chosen)):
        says(keys, repr(text), lambda t, text=text: t.rstrip(".") == text)

    # ---- the seats: the one that declared says its declaration ----

    nicknames = alice.nicknames()
    passed = run.wire.value("declare_choice.choice", "pass")
    surrendered = run.wire.value("declare_choice.choice", "surrender")
    declared = run.wait_for(lambda: [p for p in run.transcript("out", "declare")
                                     if p.field("code") not in (0, passed, surrendered)], 20, "a seat's declaration")[0]
    word = texts["declarationWords"][str(declared.field("code"))]
    where = (harness.seat_index(declared.field("seat")) - own) % 4
    who = nicknames[where]
    for _ in range(KEY_GROUPS):
        table = alice.layout().form(TABLE)
        if table and table.focus and table.focus["name"] == "Tou":
            break
        was = table.focus if table else None
        alice.press("Tab")
        alice.wait_layout(lambda l, was=was: l.form(TABLE) and l.form(TABLE).focus != was, 5, "Tab to move on")
    else:
        run.fail("Tab never reached the seats")
    declaration = texts["seatDeclared"] + word
    # Right along the seats to the one that declared; Orca may pass over a seat the keyboard only crossed.
    before = len(said())
    for _ in range(4):
        if alice.layout().form(TABLE).has_focus("Tou", where):
            break
        was = alice.layout().form(TABLE).focus
        alice.press("Right")
        alice.wait_layout(lambda l, was=was: l.form(TABLE).focus != was, 5, "Right to move along the seats")
    else:
        run.fail("Right never reached %s's seat" % who)
    heard(lambda text: any(who in t and declaration in t for t in said()[before:]), 10,
          "%s's %r with the keyboard on the seat" % (who, declaration))

    # ---- the leave question read whole, and Esc closes it ----

    question = texts["leaveQuestion"]
    says(["Escape"], "the leave question", lambda t: question in t)
    alice.wait_line("form frmExit shown", 5, "the leave question")
    if not run.poll(lambda: texts["leavePenalty"] in " ".join(said()[-6:]), 10):
        run.fail("Orca read the leave question without its warning: %s" % said()[-6:])
    alice.press("Escape")
    alice.wait_line("form frmExit hidden", 5, "Esc to close the leave question")

    # ---- the game from the keyboard: the rule notice once, then the hint and Enter ----

    def hand_focus():
        table = alice.layout().form(TABLE)
        return table and table.focus and table.focus["name"] == "cardImage0"

    def keyboard_to_hand():
        for _ in range(KEY_GROUPS + 1):
            if hand_focus():
                return
            was = alice.layout().form(TABLE).focus
            alice.press("Tab")
            alice.wait_layout(lambda l, was=was: l.form(TABLE).focus != was, 5, "Tab to move on")
        run.fail("Tab never brought the keyboard to the hand")

    # The game goes on by the client's own announcements; what Orca said of them is read once it is done.
    hint = texts["hint"].split("{cards}")[0]
    announced = "client: announce: "
    hints = []
    noticed = False
    deadline = time.monotonic() + 300 * harness.TIME_SCALE
    while time.monotonic() < deadline and "game 1 over" not in run.read("server.log"):
        report = run.my_turn(seat)
        if not report:
            time.sleep(harness.POLL_SECONDS)
            continue
        plays = len(run.transcript("in", "play"))
        left = [c for c in hand if card_id(c) not in run.played_ids()]
        alice.wait_layout(lambda l: harness.hand_on_screen(l, len(left)) and l.shown_role("hint"), 10,
                          "the own turn with a hand of %d cards" % len(left))
        if not noticed and len({card_value(c) for c in left}) > 1:
            # The highest and the lowest card make no play.
            keyboard_to_hand()
            alice.press("r", "Home", "space", "End", "space", "Return")
            alice.wait_line("form ChuPai shown", 5, "the rule notice")
            # The person listens to the notice before closing it.
            heard(lambda text: text.rfind(texts["ruleBroken"]) > text.rfind("return"), 10, repr(texts["ruleBroken"]))
            alice.press("Escape")
            alice.wait_line("form ChuPai hidden", 5, "Esc to close the rule notice")
            run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard again")
            noticed = True
        before = len(alice.lines(announced + hint))
        alice.press("h")
        got = run.wait_for(lambda: alice.lines(announced + hint)[before:] or len(run.transcript("in", "play")) > plays,
                           10, "the hint to be announced, or to pass")
        if got is not True:
            hints += [line[len(announced):] for line in got]
            alice.press("Return")
        run.wait_for(lambda: len(run.transcript("in", "play")) > plays, 10, "the play to leave")
        run.wait_for(lambda: not run.my_turn(seat) or run.my_turn(seat)[-1].ms > report[-1].ms, 10,
                     "the turn to move on")
    else:
        if "game 1 over" not in run.read("server.log"):
            run.fail("game 1 did not end within 300 s")
    if not hints:
        run.fail("no hint raised anything")
    if not noticed:
        run.fail("the person had no turn with two cards that make no play")
    alice.wait_line("form Score shown", 20, "the score board")
    note = run.transcript("out", "round_end")[0].field("note")
    run.wait_for(lambda: [line for line in alice.lines(announced) if note in line], 10, "the results announced")
    # Each seat's place as its lines on the board show it.
    places = [run.wait_for(lambda s=s: [line.strip() for line in alice.echoed("State(%d)" % s)][4:5], 10,
                           "seat %d's place on the board" % s)[0] for s in range(4)]

    # ---- the results: how the game ended, the places, the final scores ----

    def results(text):
        at = text.rfind(note)
        return at >= 0 and all(p in text[at:] for p in places) and text[at:].count(texts["finalScore"]) >= 4

    heard(results, 20, "the results with %r, the places %s and four final scores" % (note, places))

    # ---- what else Orca said, all of it in its log once it has ended ----

    end = time.monotonic()
    orca.terminate()
    run.wait_exit(orca, 20, "Orca to end")

    for text in hints:
        if not any(text in t for t in said()):
            run.fail("Orca did not say %r" % text)

    # ---- the game's first turns: every play and pass, in order ----

    reports = run.transcript("out", "turn")
    expected = run.turn_texts(own, nicknames, reports[min(TURNS, len(reports) - 1)].ms)
    if harness.first_unsaid(expected, said()) is not None:
        with open(debug, encoding="utf-8", errors="replace") as f:
            floods = len(re.findall(r"due to flood", f.read()))
        run.fail("Orca did not say %r in order (it dropped %d events for a flood); it said %s"
                 % (harness.first_unsaid(expected, said()), floods, said()))

    loudest = pulse.loudest_recorded(start, end)
    pulse.stop()
    pulse.save(run.path("recording.wav"))
    if loudest < HEARD:
        run.fail("Orca's voice was not heard on the sink: loudest 50 ms RMS %d" % loudest)
    print("e2e orca: said the deal, the keyboard's cards, a seat's declaration, the leave question, the rule "
          "notice, %d hints, %d plays and passes in order and the results (%d texts in all); loudest 50 ms RMS "
          "on the sink %d" % (len(hints), len(expected), len(said()), loudest))
    print("e2e orca: passed")

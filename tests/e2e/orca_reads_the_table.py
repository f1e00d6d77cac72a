"""A real screen reader at the table: Orca, the desktop's reader, runs on the person's AT-SPI bus with the
person's speech service (speech-dispatcher and espeak-ng) playing to a null sink of the test's own, and
the person plays against three bots under a window manager. What Orca says is read from its debug log.

Orca says the deal with the dealt hand's cards in the hand's order. Tab brings the keyboard to the hand
and Orca says the first card; Right, the second; Space raises it and Orca says it is selected. The
client's clock then plays for the person, and Orca speaks every play and pass of the game's first turns
in the server's transcript, in order. The voice is heard on the sink.
"""
import os
import re
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
# Bots at a person's pace: Orca drops "showing" events, the announcements among them, once more than 50
# events wait in its queue (its flood rule), which a fast game on a busy machine can reach.
SERVER = ["--bots", "3", "--seed", "14", "--bot-delay", "800", "--bid-seconds", "20", "--turn-seconds", "2"]
HEARD = 300  # 50 ms RMS of a voice at the service's full volume
TURNS = 20  # turn reports followed
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)'\{", re.M)


with harness.Run("orca_reads_the_table") as run:
    pulse = harness.Pulse(run)
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True), accessibility=True)
    pulse.start_speech_service(alice)

    # Orca as a person's desktop starts it: on the session's bus, with preferences of its own (none yet).
    home = run.private_folder("orca-home")
    env = dict(alice.env)
    env.update(HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_CACHE_HOME=home, GSETTINGS_BACKEND="memory")
    debug = run.path("orca-debug.txt")
    run.start("orca", ["orca", "--user-prefs", os.path.join(home, "orca"), "--debug-file", debug], log="orca.log",
              env=env)

    def said():
        try:
            with open(debug, encoding="utf-8", errors="replace") as f:
                return SPOKEN.findall(f.read())
        except FileNotFoundError:
            return []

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
    own = harness.seat_index(run.dealt_seat())
    names = [run.wire.card_name(c) for c in hand]
    deal_text = "发牌，你的牌：" + "、".join(names)
    run.wait_for(lambda: [t for t in said() if deal_text in t], 20, "Orca to say the deal: %s" % deal_text)

    # ---- the keyboard on the hand: Orca says the card under it, and its choosing ----

    alice.wait_hand(10)
    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard")
    for keys, text in ((["Tab"], names[0]), (["Right"], names[1]), (["space"], "selected")):
        before = len(said())
        alice.press(*keys)
        run.wait_for(lambda: [t for t in said()[before:] if t.rstrip(".") == text], 10,
                     "Orca to say %r after %s; it said %r" % (text, "+".join(keys), said()[before:]))

    # ---- the game's first turns: every play and pass, in order ----

    nicknames = alice.nicknames()
    reports = run.wait_for(lambda: run.transcript("out", "turn")[TURNS:], 110, "%d turn reports" % (TURNS + 1))
    expected = run.turn_texts(own, nicknames, reports[0].ms)
    if not run.poll(lambda: harness.first_unsaid(expected, said()) is None, 10):
        with open(debug, encoding="utf-8", errors="replace") as f:
            floods = len(re.findall(r"due to flood", f.read()))
        run.fail("Orca did not say %r in order (it dropped %d events for a flood); it said %s"
                 % (harness.first_unsaid(expected, said()), floods, said()))

    end = time.monotonic()
    loudest = pulse.loudest_recorded(start, end)
    pulse.stop()
    pulse.save(run.path("recording.wav"))
    if loudest < HEARD:
        run.fail("Orca's voice was not heard on the sink: loudest 50 ms RMS %d" % loudest)
    print("e2e orca: said the deal, the keyboard's cards and %d plays and passes in order (%d texts in all); "
          "loudest 50 ms RMS on the sink %d" % (len(expected), len(said()), loudest))
    print("e2e orca: passed")

"""The table is really heard: a PulseAudio server of the test's own with a null sink, whose monitor is
recorded while one person plays two games against three bots under Xvfb.

Game 1, effects on: the deal and every play are heard where the server's transcript puts them, and
the deal's own samples are found in the recording. Between the games the person closes the score
board and switches the event sounds off in the sound settings, opened from the toolbar, all by real
clicks. Game 2: the deal and the plays are silent, while the bots' quick phrases are still heard,
each as the samples of its own voice line. The stretches checked for silence lie clear of every
voice line, and the long play clock keeps the countdown warning out (the person acts at once).

Then a game with no sound server at all: the client logs in, plays by itself and is still running
at the end.

Times: the transcript's milliseconds and the recording's samples are both put on the test's own
monotonic clock (each by the earliest moment something was seen, so by its least delay).

With a picture folder, the table with the sound settings open is saved as sound-settings.png. A kept
work folder (KEEP_E2E=1) holds the recording as recording.wav.
"""
import array
import glob
import os
import re
import subprocess
import sys
import threading
import time
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import card_id, card_suit, card_value  # noqa: E402

TABLE = "MainForm"
CORNER = (1279, 1023)
RATE = harness.SOUND_RATE
HEARD = 300  # frame RMS of a sound at full volume (the quietest effect stays far above)
SILENT = 10  # a null sink with nothing playing gives exact zeros
# A sound reaches the monitor after the client's sink buffer (0.1 s) and the server's latency.
SOUND_WINDOW = 0.6
DEAL_WINDOW = 1.2  # ten restarts of the deal sound, the last one whole (0.68 s)
# The longest voice line lasts 3.4 s; a stretch checked for silence starts this long after any.
VOICE_CLEARANCE = 4.5
# The bots sit down two seconds after the person, so the deal comes after the start-up sound ended.
SERVER = ["--bot-wait", "2", "--bot-delay", "800", "--bot-chat", "10", "--turn-seconds", "30",
          "--bid-seconds", "20", "--seed", "21"]


class Transcript:
    """The server's transcript on the test's clock: a thread reads its lines as they appear."""

    def __init__(self, run):
        self.run = run
        self.offset = None  # monotonic time of the transcript's 0 ms
        self.stopped = False
        threading.Thread(target=self._follow, daemon=True).start()

    def _follow(self):
        path = self.run.path("transcript.txt")
        seen = 0
        while not self.stopped:
            try:
                with open(path, "rb") as f:
                    f.seek(seen)
                    data = f.read()
            except FileNotFoundError:
                data = b""
            now = time.monotonic()
            complete = data[:data.rfind(b"\n") + 1]
            for line in complete.splitlines():
                start = now - int(line.split(b" ", 1)[0]) / 1000
                self.offset = start if self.offset is None else min(self.offset, start)
            seen += len(complete)
            time.sleep(0.005)

    def at(self, ms):
        return self.offset + ms / 1000


def marks(*paths):
    """Short runs of samples around the loudest moments early in each wave file: the null sink passes
    the client's samples on nearly unchanged, so finding one in the recording tells which sound played
    (early, because a sound may be cut short by the next one)."""
    found = []
    for path in paths:
        with wave.open(path) as w:
            samples = array.array("h", w.readframes(min(w.getnframes(), RATE * 3 // 10)))
        for part in range(3):
            stretch = range(part * len(samples) // 3 + 16, (part + 1) * len(samples) // 3 - 16)
            loudest = max(stretch, key=lambda k: abs(samples[k]))
            found.append(list(samples[loudest - 16:loudest + 16]))
    return found


def play_a_game_with_sound(build_common, pictures):
    with harness.Run("sound") as run:
        pulse = harness.Pulse(run)
        clock = Transcript(run)

        def packets(direction, command, since=0):
            return [p for p in run.transcript(direction, command) if p.ms >= since]

        def deals():
            return packets("out", "deal")

        def hand_of(deal):
            return harness.in_hand_order(deal.field("cards")[:deal.field("count")])

        # ---- the person acts by clicks at once: 过 to every declaration prompt, a pass when following,
        # the lowest card (the eight of hearts on the game's first lead) when leading ----

        def my_turn():
            game = deals()
            return run.my_turn(seat, game[-1].ms) if game else None

        def card_top(index):
            c = alice.layout().control(TABLE, "cardImage0", index)
            return c["y"] if c and c["visible"] else None

        acted = set()

        def click(form, name, index=-1, button=1):
            """A click from the screen's far corner, off the table: xdotool's --sync waits long for a motion
            that never comes when the pointer is already where it goes (the pass button, turn after turn)."""
            alice.xdotool("mousemove", "--sync", *CORNER)
            alice.click(form, name, index, button=button)

        def click_role(role):
            """The same, for a control found by its role."""
            alice.xdotool("mousemove", "--sync", *CORNER)
            alice.click_role(role)

        def declaration_pass(layout):
            f = layout.form(TABLE)
            shown = [c for c in f.all_roles("declaration") if c["enabled"]] if f else []
            return max(shown, key=lambda c: c["index"]) if shown else None

        def take_turn():
            game = deals()
            prompts = packets("out", "declare_prompt", game[-1].ms) if game else []
            if prompts and prompts[-1].ms not in acted:
                # A declaration prompt: its last button, 过.
                acted.add(prompts[-1].ms)
                answered = len(packets("in", "declare"))
                button = alice.wait_layout(declaration_pass, 10, "the declaration buttons")
                click_role(button["role"])
                run.wait_for(lambda: len(packets("in", "declare")) > answered, 5, "the person's declaration to leave")
                return
            reports = my_turn()
            if not reports or reports[-1].ms in acted:
                return
            acted.add(reports[-1].ms)
            game = deals()[-1]
            played = run.played_ids(game.ms)
            left = [c for c in hand_of(game) if card_id(c) not in played]
            sent = len(packets("in", "play"))
            cards = alice.wait_layout(
                lambda l: l.shown_role("play") and harness.hand_on_screen(l, len(left)), 10,
                "the play buttons and a hand of %d cards" % len(left))
            if run.leads(reports[-1]):
                hearts_eight = [k for k, c in enumerate(left) if card_value(c) == 8 and card_suit(c) == 4]
                first_lead = run.first_lead(reports[-1]) and not played and len(reports) <= 1
                k = hearts_eight[0] if first_lead and hearts_eight else len(left) - 1
                before = card_top(cards[k]["index"])
                click(TABLE, "cardImage0", cards[k]["index"])
                run.wait_for(lambda: card_top(cards[k]["index"]) not in (None, before), 5, "the card to rise")
                click(TABLE, "Pic1", button=3)
            else:
                click_role("pass")
            run.wait_for(lambda: len(packets("in", "play")) > sent, 5, "the person's play to leave")

        def play_until(done, seconds, what):
            def step():
                if done():
                    return True
                take_turn()
                return False
            run.wait_for(step, seconds, what)

        def game_over(n):
            return lambda: re.search(r"game %d over" % n, run.read("server.log"))

        # ---- the events of a stretch, on the test's clock ----

        def plays(since, until):
            return [clock.at(p.ms) for p in packets("out", "turn")
                    if p.field("count") > 0 and since <= clock.at(p.ms) <= until]

        def voice_lines(since, until, detail=False):
            """The times of the chat lines with a voice code, or (time, letter, number) of each."""
            found = [(clock.at(p.ms), chr(p.field("voiceLetter")), p.field("voiceNumber"))
                     for p in run.transcript("out", "chat")
                     if p.field("voice") == 1 and since <= clock.at(p.ms) <= until]
            return found if detail else [f[0] for f in found]

        # ---- game 1: effects on ----

        run.write("accounts", "alice:s3cret\n")
        run.start_server(["--accounts", run.path("accounts")] + SERVER)
        pulse.record()
        run.wait_for(lambda: pulse.recorded_until() > pulse.offset + 1, 10, "a second of the sink's silence")
        before_client = time.monotonic()
        alice = run.person("alice", run.start_display())
        alice.env = pulse.client_env(alice.env)
        alice.start_lobby("s3cret")
        alice.wait_line("连接服务器成功", 20, "the login")
        alice.wait_form(TABLE)
        deal1 = run.wait_for(deals, 30, "the deal of game 1")[0]
        seat = run.dealt_seat()
        quiet_floor = pulse.loudest_recorded(before_client - 1.0, before_client)
        play_until(game_over(1), 180, "the end of game 1")

        # ---- between the games: the effects switch off through the sound settings ----

        # The score board comes up a moment after the game's end, over most of the table: closed first.
        alice.wait_form("Score")
        click_role("close_score_board")
        alice.wait_layout(lambda l: not l.form("Score"), 5, "the score board to close")
        click_role("sound_settings")
        alice.wait_line("form VosSet shown", 5, "the sound settings")
        alice.wait_form("VosSet")
        click_role("switch_effects")
        alice.wait_layout(lambda l: (l.control("VosSet", "Mark", 1) or {}).get("visible"), 5,
                          "the changed-mark of the effects switch")
        effects_off = time.monotonic()
        if pictures:
            table = alice.wait_form(TABLE)
            subprocess.run(["import", "-window", "root", "-crop",
                            "%dx%d+%d+%d" % (table.width, table.height, table.x, table.y), "+repage",
                            os.path.join(pictures, "sound-settings.png")], env=alice.env, check=False)
        click_role("sound_ok")
        alice.wait_line("form VosSet hidden", 5, "the sound settings to close")
        # Ready for game 2 once the last voice line of game 1 has ended: the deal's stretch holds none.
        last_voice = max(voice_lines(0, time.monotonic()) or [0])
        run.wait_for(lambda: time.monotonic() > last_voice + VOICE_CLEARANCE, 3 * (VOICE_CLEARANCE + 1),
                     "the last voice line of game 1 to end")
        alice.wait_form(TABLE)
        click_role("continue")
        deal2 = run.wait_for(lambda: deals()[1:], 20, "the deal of game 2")[-1]

        # ---- game 2: effects off ----

        play_until(game_over(2), 180, "the end of game 2")
        end2 = time.monotonic()
        run.wait_for(lambda: pulse.recorded_until() > end2 + DEAL_WINDOW, 15, "the recording to cover game 2")
        pulse.stop()
        clock.stopped = True
        pulse.save(run.path("recording.wav"))
        if "lobby: client exited" in alice.read():
            run.fail("the client ended before the recording did")

        # ---- what was heard ----

        def level(start, seconds=SOUND_WINDOW):
            return pulse.loudest(start, start + seconds)

        sounds = build_common
        t1 = clock.at(deal1.ms)
        deal1_level = level(t1, DEAL_WINDOW)
        deal_sound = marks(os.path.join(sounds, "voices", "sys010.wav"))
        if deal1_level < HEARD or not pulse.holds(t1, t1 + DEAL_WINDOW, deal_sound):
            run.fail("the deal of game 1 was not heard: loudest 50 ms RMS %d" % deal1_level)
        game1 = plays(t1, effects_off)
        if len(game1) < 10:
            run.fail("only %d plays in game 1" % len(game1))
        # Energy only: the person's pass, clicked at once, may cut a play's sound short.
        game1_levels = [level(p) for p in game1]
        unheard = [round(p - t1, 2) for p, v in zip(game1, game1_levels) if v < HEARD]
        if unheard:
            run.fail("plays of game 1 not heard at %s s after its deal (levels %s)" % (unheard, game1_levels))

        t2 = clock.at(deal2.ms)
        if voice_lines(t2 - VOICE_CLEARANCE, t2 + DEAL_WINDOW):
            run.fail("a voice line came too near the deal of game 2")
        deal2_level = level(t2, DEAL_WINDOW)
        if deal2_level > SILENT:
            run.fail("the deal of game 2 was heard with the effects off: loudest 50 ms RMS %d" % deal2_level)
        game2 = [p for p in plays(t2, end2) if not voice_lines(p - VOICE_CLEARANCE, p + SOUND_WINDOW)]
        if len(game2) < 5:
            run.fail("only %d plays of game 2 lie clear of voice lines" % len(game2))
        game2_levels = [level(p) for p in game2]
        heard = [round(p - t2, 2) for p, v in zip(game2, game2_levels) if v > SILENT]
        if heard:
            run.fail("plays of game 2 heard with the effects off at %s s after its deal (levels %s)"
                     % (heard, game2_levels))
        voices = voice_lines(effects_off, end2, detail=True)
        if not voices:
            run.fail("no bot said a quick phrase in game 2")
        voice_levels = []
        for v, letter, number in voices:
            files = glob.glob(os.path.join(sounds, "tessmar", "v*%s%d.wav" % (letter, number)))
            voice_levels.append(level(v))
            if voice_levels[-1] < HEARD or not pulse.holds(v, v + SOUND_WINDOW, marks(*files)):
                run.fail("the voice line %s%d at %.2f s after the deal of game 2 was not heard: loudest 50 ms "
                         "RMS %d" % (letter, number, v - t2, voice_levels[-1]))

        print("e2e sound: loudest 50 ms RMS of the null sink's monitor: before the client %d; effects on: "
              "the deal of game 1 %d (with the deal sound's samples), its %d plays %d..%d; effects off "
              "through the dialog: the deal of game 2 %d, its %d plays clear of voice lines %d; its %d voice "
              "lines %d..%d (each with the samples of its phrase)"
              % (quiet_floor, deal1_level, len(game1), min(game1_levels), max(game1_levels), deal2_level,
                 len(game2), max(game2_levels), len(voices), min(voice_levels), max(voice_levels)))


def play_a_game_without_sound():
    with harness.Run("no_sound_server") as run:
        run.write("accounts", "bob:s3cret\n")
        run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "5", "--bot-delay", "100",
                          "--turn-seconds", "2", "--bid-seconds", "1", "--auto-hide", "1"])
        bob = run.person("bob", None)
        bob.without_sound_server()
        bob.start_lobby("s3cret")
        bob.wait_line("连接服务器成功", 20, "the login without a sound server")
        run.wait_line("server.log", "game 1 over", 150, "the end of the game without a sound server")
        actions = run.transcript("in", "play")
        played = [p for p in actions if p.field("action") == run.wire.value("play.action", "playCards")]
        if not played:
            run.fail("the client played no card without a sound server")
        pid = run.clients[0]
        if not os.path.exists("/proc/%d" % pid) or "lobby: client exited" in bob.read():
            run.fail("the client did not outlive the game without a sound server")
        print("e2e sound: without a sound server the client logged in, sent %d plays and %d passes through the "
              "game and is still running" % (len(played), len(actions) - len(played)))


build = os.path.abspath(sys.argv[1])
play_a_game_with_sound(os.path.join(build, "common"), sys.argv[2] if len(sys.argv) > 2 else None)
play_a_game_without_sound()
print("e2e sound: passed")

"""The spoken mode is heard: one person against three bots under a window manager, the desktop's speech
service (speech-dispatcher, speaking with espeak-ng) running in the person's session and playing to a
null sink of the test's own PulseAudio server, whose monitor is recorded.

The client's own sounds are given no sound server, so whatever the sink carries is the voice. Off by
default: the deal and the first turns go by and the sink stays silent, with no text made. F9 turns the
mode on: the table's news is announced and the voice is heard. F9 again while it speaks turns it off,
and the voice stops at once instead of saying what was queued.

A kept work folder (KEEP_E2E=1) holds the recording as recording.wav.
"""
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
# The person's clock runs out at each turn and the client plays for them.
SERVER = ["--bots", "3", "--seed", "9", "--bot-delay", "500", "--turn-seconds", "3", "--bid-seconds", "2"]
HEARD = 300  # 50 ms RMS of a voice at the service's full volume
SILENT = 10  # a null sink with nothing playing gives exact zeros
QUIET_TURNS = 4  # turn reports that go by before the mode is turned on
HUSH = 1.0  # time for the stop to reach the synthesizer and the sink's buffer to drain
SILENCE = 3.0  # how long the sink is checked for silence after the stop


def announcements(person):
    return [line[len("client: announce: "):] for line in person.lines("client: announce: ")]


with harness.Run("spoken_mode") as run:
    pulse = harness.Pulse(run)
    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts")] + SERVER)
    alice = run.person("alice", run.start_display(window_manager=True))

    pulse.start_speech_service(alice)
    alice.without_sound_server()

    pulse.record()
    start = time.monotonic()
    alice.start_lobby("s3cret")
    alice.wait_line("连接服务器成功", 20, "the login")
    alice.wait_form(TABLE)
    deal = run.wait_for(lambda: run.transcript("out", "deal"), 30, "the deal")[0]
    run.wait_for(lambda: alice.active_form() == TABLE, 10, "the table to have the keyboard")

    # ---- off by default: nothing made, nothing heard ----

    run.wait_for(lambda: len([p for p in run.transcript("out", "turn") if p.ms > deal.ms]) >= QUIET_TURNS, 60,
                 "%d turns after the deal" % QUIET_TURNS)
    quiet_until = time.monotonic()
    quiet = pulse.loudest_recorded(start, quiet_until)
    if quiet > SILENT:
        run.fail("the sink was heard before the spoken mode was on: loudest 50 ms RMS %d" % quiet)
    if announcements(alice):
        run.fail("texts were made while nobody listened: %r" % announcements(alice)[:3])

    # ---- F9: the news is said ----

    alice.press("F9")
    alice.wait_line("client: spoken on", 5, "the spoken mode to turn on")
    on = time.monotonic()
    run.wait_for(lambda: announcements(alice), 20, "a text after the mode turned on")
    run.wait_for(lambda: pulse.loudest(on, pulse.recorded_until()) > HEARD, 20, "the voice on the sink")
    heard = pulse.loudest(on, pulse.recorded_until())
    if "client: spoken: no speech service" in alice.read():
        run.fail("the client found no speech service")

    # ---- F9 again while the voice speaks and more is queued: quiet at once ----

    said_before = len(announcements(alice))
    run.wait_for(lambda: len(announcements(alice)) >= said_before + 2 and
                 pulse.loudest(pulse.recorded_until() - 0.2, pulse.recorded_until()) > HEARD, 30,
                 "two more texts while the voice speaks")
    alice.press("F9")
    alice.wait_line("client: spoken off", 5, "the spoken mode to turn off")
    off = time.monotonic()
    said = len(announcements(alice))
    after = pulse.loudest_recorded(off + HUSH, off + HUSH + SILENCE, SILENCE + 10)
    pulse.stop()
    pulse.save(run.path("recording.wav"))
    if after > SILENT:
        run.fail("the voice went on after the spoken mode was turned off: loudest 50 ms RMS %d" % after)
    if len(announcements(alice)) != said:
        run.fail("texts were made after the spoken mode was turned off")

    texts = announcements(alice)
    print("e2e spoken mode: off, %d turns after the deal left the sink silent (loudest %d); on, %d texts were "
          "said, the first %r, the sink loudest %d; off while speaking, silent %.1f s later (loudest %d)"
          % (QUIET_TURNS, quiet, len(texts), texts[0], heard, HUSH, after))
    print("e2e spoken mode: passed")

"""Three games in a row at the real table, launched by the lobby with AutoLaunch, the client's own
clock playing every turn: each game ends with the score board filled, the table history one line
longer, the ready action sent by the countdown and the next deal arriving. The history's lines and
totals agree with the round-end records in the server's transcript.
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
GAMES = 3
# Screen points of the full table at the screen's origin: the table-history button, and the second
# round of the history window centred over the table (its list starts 112 pixels into the window).
HISTORY_BUTTON = (755, 765)
SECOND_ROUND = (280 + 10 + 30, 188 + 112 + 26)

run = Run(BUILD, "jinjiu-e2e-games-")
run.logs.append("lobby.log")
read, fail, wait_for, packets = run.read, run.fail, run.wait_for, run.transcript


def seat_index(mask):
    return {1: 0, 2: 1, 4: 2, 8: 3}[mask & 0x0F]


def expected_grades(own):
    """Per relative seat, the history lines the records of each game call for."""
    records = [p for _, p in packets("out", 9)]
    games = [records[k:k + 4] for k in range(0, len(records) - len(records) % 4, 4)]
    lines = [[] for _ in range(4)]
    for game in games:
        for p in game:
            s = (seat_index(p[6]) - own) % 4
            result = int.from_bytes(p[71:79], "little")
            lines[s].append(str(result) if p[62] == 1 or result == 0 else "-%d" % result)
    return lines, len(games)


def echoed(control):
    """The lines the client echoed for a list or label, in order."""
    pattern = re.compile(r"^client: " + re.escape(control) + r": (.*)$", re.M)
    return pattern.findall(read("lobby.log"))


env = client_env(run, free_displays(1)[0], "alice")
env["JINJIU_ECHO_LABELS"] = "sunScore"

try:
    run.start_display(env["DISPLAY"])
    run.write("accounts", "alice:s3cret\n")
    run.write("password", "s3cret")
    port = run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "5", "--bot-delay", "100",
                             "--turn-seconds", "2", "--bid-seconds", "1", "--stake", "300", "--fee", "5",
                             "--wealth", "2"])
    run.start([os.path.join(run.bin, "jinjiu-lobby"), "--client", os.path.join(run.bin, "jinjiu"), "--port", str(port),
               "--account", "alice", "--password-file", run.path("password"), "--auto-launch",
               "--caption", "锦九自动"], log="lobby.log", env=env)
    wait_for(lambda: "连接服务器成功" in read("lobby.log"), 20, "the login")

    for game in range(1, GAMES + 1):
        wait_for(lambda: re.search(r"game %d over" % game, read("server.log")), 150, "the end of game %d" % game)
        wait_for(lambda: len(echoed("Num(-1)")) >= game, 10, "the results of game %d" % game)
        if game == 1:
            wait_for(lambda: "form Score shown" in read("lobby.log"), 5, "the score board")
            board = echoed("State(0)")
            if not board or not board[0].startswith("房间底金：300金币"):
                fail("the score board does not start with the base stake: %r" % board[:1])
            if not any(line.startswith("财富加倍 ×") for line in board):
                fail("the score board has no wealth doubling line")
            if DOCS:
                subprocess.run(["import", "-window", "root", "-crop", "1040x796+0+0", "+repage",
                                os.path.join(DOCS, "results-panel.png")], env=env, check=False)
        # The countdown runs out and sends the ready action; the server deals the next game.
        if game < GAMES:
            ends = [t for t, p in packets("out", 9)]
            after = ends[-1]
            wait_for(lambda: [t for t, p in packets("in", 16) if p[15] == 1 and t > after], 25,
                     "the ready action after game %d" % game)
            wait_for(lambda: [t for t, p in packets("out", 1) if t > after], 10, "the deal of game %d" % (game + 1))

    own = seat_index(packets("out", 1)[0][1][6])
    want, games = expected_grades(own)
    if games != GAMES:
        fail("%d games of records in the transcript" % games)
    rounds = echoed("Num(-1)")
    if [r.strip() for r in rounds] != [str(k) for k in range(1, GAMES + 1)] or any(len(r) != 12 for r in rounds):
        fail("the history's round numbers: %r" % rounds)
    for s in range(4):
        got = echoed("Grade(%d)" % s)
        if got != want[s]:
            fail("history of seat %d: client %r, records %r" % (s, got, want[s]))
        total = sum(int(v) for v in want[s])
        totals = echoed("sunScore(%d)" % s)
        if not totals or totals[-1] != str(total):
            fail("running total of seat %d: client %r, records %d" % (s, totals[-1:], total))

    # Looking back: the history window, then a double click on its second round brings that
    # round's board back.
    def xdotool(*args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=env)

    xdotool("mousemove", *HISTORY_BUTTON)
    time.sleep(0.1)
    xdotool("click", 1)
    wait_for(lambda: "form Hero shown" in read("lobby.log"), 5, "the table history")
    time.sleep(0.5)
    if DOCS:
        subprocess.run(["import", "-window", "root", "-crop", "1040x796+0+0", "+repage",
                        os.path.join(DOCS, "table-history.png")], env=env, check=False)
    finals_before = len(echoed("State(4)"))
    xdotool("mousemove", *SECOND_ROUND)
    time.sleep(0.1)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)
    second = want[0][1]
    line = ("最终分：%s金币" % second) if not second.startswith("-") else ("总分：- %s金币" % second[1:])
    if want[0][1] != want[0][2] and second != "0":
        wait_for(lambda: echoed("State(4)")[finals_before:] == [line], 5, "the board of round 2 (%s)" % line)
    print("e2e three_games: passed; history %s" % " | ".join(",".join(want[s]) for s in range(4)))
finally:
    run.close()

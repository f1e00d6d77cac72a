"""Three games in a row at the real table, launched by the lobby with AutoLaunch, the client's own
clock playing every turn: each game ends with the score board filled, the table history one line
longer, the ready action sent by the countdown and the next deal arriving. The history's lines and
totals agree with the round-end records in the server's transcript; a double click on a round of
the history brings back that round's board. The server deals no game after the last.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

GAMES = 3
TABLE = "MainForm"


with harness.Run("three_games") as run:

    def expected_grades(own):
        """Per relative seat, the history lines the records of each game call for."""
        records = run.transcript("out", "round_end")
        games = [records[k:k + 4] for k in range(0, len(records) - len(records) % 4, 4)]
        lines = [[] for _ in range(4)]
        for game in games:
            for p in game:
                lines[(harness.seat_index(p.field("seat")) - own) % 4].append(run.history_line(p))
        return lines, len(games)

    def picture(shown, name):
        """The table with the window shown over it, for the documentation."""
        if run.pictures:
            alice.wait_form(shown)
            f = alice.wait_form(TABLE)
            subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (f.width, f.height, f.x, f.y),
                            "+repage", os.path.join(run.pictures, name)], env=alice.env, check=False)

    run.write("accounts", "alice:s3cret\n")
    run.start_server(["--accounts", run.path("accounts"), "--bots", "3", "--seed", "5", "--bot-delay", "100",
                      "--turn-seconds", "2", "--bid-seconds", "1", "--stake", "300", "--fee", "5", "--wealth", "2",
                      "--games", str(GAMES)])
    alice = run.person("alice", run.start_display())
    alice.env["JINJIU_ECHO_LABELS"] = "sunScore"
    alice.start_lobby("s3cret", "--auto-launch", "--caption", "锦九自动")
    alice.wait_line("连接服务器成功", 20, "the login")

    for game in range(1, GAMES + 1):
        run.wait_for(lambda: re.search(r"game %d over" % game, run.read("server.log")), 200, "end of game %d" % game)
        run.wait_for(lambda: len(alice.echoed("Num(-1)")) >= game, 10, "results of game %d" % game)
        if game == 1:
            alice.wait_line("form Score shown", 5, "the score board")
            # A new window's lines are echoed after the line that says it is shown.
            board = run.wait_for(lambda: alice.echoed("State(0)"), 10, "the score board's lines")
            if not board[0].startswith("房间底金：300金币"):
                run.fail("the score board does not start with the base stake: %r" % board[:1])
            if not run.poll(lambda: any(line.startswith("财富加倍 ×") for line in alice.echoed("State(0)")), 10):
                run.fail("the score board has no wealth doubling line")
            picture("Score", "results-panel.png")
        # The countdown runs out and sends the ready action; the server deals the next game.
        if game < GAMES:
            after = run.transcript("out", "round_end")[-1].ms
            ready = run.wire.value("seat_action.action", "ready")
            run.wait_for(lambda: [p for p in run.transcript("in", "table_status")
                                  if p.field("action") == ready and p.ms > after], 50,
                         "ready action after game %d" % game)
            run.wait_for(lambda: [p for p in run.transcript("out", "deal") if p.ms > after], 10,
                         "deal of game %d" % (game + 1))

    # Looking back: the toolbar's history button opens the table history, then a double click on
    # its second round brings that round's board back. The server deals no fourth game, so the
    # look back does not race the countdown's next deal.
    own = harness.seat_index(run.dealt_seat())
    want, games = expected_grades(own)
    if games != GAMES:
        run.fail("%d games of records in the transcript" % games)
    second = want[0][1]
    line = ("最终分：%s金币" % second) if not second.startswith("-") else ("总分：- %s金币" % second[1:])

    alice.wait_form(TABLE)
    alice.click_role("table_history")
    row = run.wait_for(lambda: alice.reachable("Hero", "Num", row=1), 10, "the second round in the table history")
    picture("Hero", "table-history.png")
    # Two clicks a loaded machine stretched past the double-click time were two single clicks: the
    # double click is made again.
    for attempt in range(3):
        finals_before = len(alice.echoed("State(4)"))
        alice.click_at(row, double=True)
        if want[0][1] == want[0][2] or second == "0":
            break
        if run.poll(lambda: alice.echoed("State(4)")[finals_before:] == [line], 5):
            break
        row = run.wait_for(lambda: alice.reachable("Hero", "Num", row=1), 10, "the table history again")
    else:
        run.fail("no board of round 2 (%s) after three double clicks" % line)

    # The history's round numbers, lines and totals are echoed one by one: each is waited for.
    def rounds_shown():
        rounds = alice.echoed("Num(-1)")
        return [r.strip() for r in rounds] == [str(k) for k in range(1, GAMES + 1)] and \
            all(len(r) == 12 for r in rounds)
    if not run.poll(rounds_shown, 10):
        run.fail("the history's round numbers: %r" % alice.echoed("Num(-1)"))
    for s in range(4):
        if not run.poll(lambda: alice.echoed("Grade(%d)" % s) == want[s], 10):
            run.fail("history of seat %d: client %r, records %r" % (s, alice.echoed("Grade(%d)" % s), want[s]))
        total = sum(int(v) for v in want[s])
        if not run.poll(lambda: alice.echoed("sunScore(%d)" % s)[-1:] == [str(total)], 10):
            run.fail("running total of seat %d: client %r, records %d"
                     % (s, alice.echoed("sunScore(%d)" % s)[-1:], total))

    print("e2e three_games: passed; history %s" % " | ".join(",".join(want[s]) for s in range(4)))

"""jinjiu-practice as it lies in an installed tree, with no options: its bots play at the second level. Its
--help says what each level does; a whole game is played at the table, the table's clock playing the
person's turns, and leaving by the table's own button ends the practice.
"""
import glob
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
# Appended to the practice's own options: quick clocks for a quick game, nothing about the bots.
QUICK = ["--turn-seconds", "2", "--bid-seconds", "1", "--bot-delay", "100"]

with harness.Run("practice_default_level") as run:
    build = os.path.dirname(run.bin)
    # The installed layout: the command in games/, the programs in lib/jinjiu/bin, here the build's own.
    tree = run.path("tree")
    os.makedirs(os.path.join(tree, "games"))
    os.makedirs(os.path.join(tree, "lib", "jinjiu"))
    os.symlink(run.bin, os.path.join(tree, "lib", "jinjiu", "bin"))
    practice = os.path.join(tree, "games", "jinjiu-practice")
    shutil.copy(os.path.join(build, "packaging", "jinjiu-practice"), practice)

    helped = subprocess.run([practice, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if helped.returncode != 0:
        run.fail("jinjiu-practice --help ended with %d:\n%s" % (helped.returncode, helped.stdout))
    for said in ("--bot-level N", "(default 2)", "1 easy", "2 normal", "3 strong"):
        if said not in helped.stdout:
            run.fail("jinjiu-practice --help does not say %r:\n%s" % (said, helped.stdout))

    player = run.person("player", run.start_display())
    player.without_sound_server()
    player.env["TMPDIR"] = run.private_folder("tmp")
    started = run.start("practice", [practice] + QUICK, log=player.log, env=player.env, group=True)
    player.wait_line("连接服务器成功", 30, "the practice table's login")
    server_log = run.wait_for(lambda: glob.glob(os.path.join(player.env["TMPDIR"], "jinjiu-practice.*",
                                                             "server.log")), 5, "the practice server's log")[0]
    run.logs.append(os.path.relpath(server_log, run.work))
    log = os.path.relpath(server_log, run.work)
    run.wait_line(log, "server: bots play normal", 10, "the bots' level")
    run.wait_line(log, "game 1 dealt", 30, "the first deal")
    run.wait_line(log, "game 1 over", 200, "the end of the first game")
    player.wait_line("form Score shown", 30, "the results")

    practice_folder = os.path.dirname(server_log)
    player.leave_table()
    status = run.wait_exit(started, 20, "the end of the practice after leaving the table")
    if status != 0:
        run.fail("the practice ended with status %d" % status)
    if not run.poll(lambda: not os.path.exists(practice_folder), 10):
        run.fail("the practice left its folder %s behind" % practice_folder)
    print("e2e practice_default_level: passed; game 1 played at the second level")

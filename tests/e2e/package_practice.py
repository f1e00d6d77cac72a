"""The Debian package as a player gets it. CPack builds it from this build; lintian finds no error in
it and misses no manual page; everything it depends on is already on the machine; it is unpacked into a
scratch root owned by root, from where an ordinary user, who may not write there, runs jinjiu-practice
under Xvfb with a sound server of the test's own. Its private server, lobby stand-in and table start;
the table logs in; the props plug-in puts the player's props on the table; a whole game is played, the
table's clock playing the person's turns; the round's board is archived in the user's data folder; the
table plays the sounds of the installed tree and they are heard. Leaving by the table's own button ends
every program the practice started and leaves no scratch folder behind.
"""
import glob
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
HEARD = 300  # frame RMS of a table sound at full volume
# Appended to the practice server's own options: quick clocks for a quick game.
QUICK = ["--turn-seconds", "2", "--bid-seconds", "1", "--bot-delay", "100"]


def shown(layout, name):
    f = layout.form(TABLE)
    return [c for c in f.controls if c["name"] == name and c["visible"]] if f else []


def programs_under(root):
    """Processes whose program lies in the scratch root."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink("/proc/%s/exe" % pid).startswith(root + os.sep):
                found.append(int(pid))
        except OSError:
            pass
    return found


with harness.Run("package_practice") as run:
    build = os.path.dirname(run.bin)

    # ---- the package ----

    made = subprocess.run(["cpack", "-G", "DEB", "-B", run.path("package"), "--config",
                           os.path.join(build, "CPackConfig.cmake")], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    debs = glob.glob(run.path("package/jinjiu_*.deb"))
    if made.returncode != 0 or len(debs) != 1:
        run.fail("cpack did not make one package:\n" + made.stdout)
    deb = debs[0]
    checked = subprocess.run(["lintian", "--fail-on", "error", deb], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
    if checked.returncode != 0:
        run.fail("lintian finds errors in the package:\n" + checked.stdout)
    unread = [line for line in checked.stdout.splitlines() if "manual-page" in line or "manpage" in line]
    if unread:
        run.fail("lintian finds fault with the manual pages:\n" + "\n".join(unread))
    # Installing it would bring nothing else onto this machine: what it depends on is here.
    plan = subprocess.run(["apt-get", "install", "--simulate", "--no-install-recommends", deb],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    installs = re.findall(r"^Inst (\S+)", plan.stdout, re.M)
    if plan.returncode != 0 or installs != ["jinjiu"]:
        run.fail("apt would install %r for the package:\n%s" % (installs, plan.stdout))
    root = run.path("root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    practice = os.path.join(root, "usr", "games", "jinjiu-practice")
    common = os.path.join(root, "usr", "lib", "jinjiu", "common")
    program_folder = os.path.join(root, "usr", "lib", "jinjiu", "bin")
    for page in ("jinjiu", "jinjiu-server", "jinjiu-lobby", "jinjiu-practice"):
        if not os.path.isfile(os.path.join(root, "usr", "share", "man", "man6", page + ".6.gz")):
            run.fail("the package has no manual page for " + page)

    # ---- a practice game, as a player who may not write in the installed tree ----

    user = harness.OrdinaryUser(run, "player")
    if not user.root:
        # Unpacked by the player, the tree is theirs: taking away the write bits makes it as installed.
        subprocess.run(["chmod", "-R", "a-w", os.path.join(root, "usr")], check=True)
        run.cleanups.append(lambda: subprocess.run(["chmod", "-R", "u+w", os.path.join(root, "usr")]))
    elif os.stat(program_folder).st_uid != 0:
        run.fail("the unpacked program folder is not root's")
    if user.can_write(program_folder):
        run.fail("the player may write in the unpacked program folder, unlike after an installation")
    pulse = harness.Pulse(run)
    pulse.share()
    player = run.person("player", run.start_display(), user=user)
    env = pulse.client_env(player.env)
    env["JINJIU_ECHO_LABELS"] = "LbProp"
    pulse.record()
    started = run.start("practice", [practice] + QUICK, log=player.log, env=env, group=True, **user.options())
    player.wait_line("连接服务器成功", 30, "the login of the installed table")
    player.wait_form(TABLE)
    server_log = run.wait_for(lambda: glob.glob(os.path.join(env["TMPDIR"], "jinjiu-practice.*", "server.log")), 5,
                              "the practice server's log")[0]
    run.logs.append(os.path.relpath(server_log, run.work))

    run.wait_line(os.path.relpath(server_log, run.work), "game 1 dealt", 30, "the first deal")
    player.wait_layout(lambda l: len(shown(l, "ImgProp")) >= 1, 20, "the plug-in's props on the table")
    run.wait_line(os.path.relpath(server_log, run.work), "game 1 over", 200, "the end of the first game")
    player.wait_line("form Score shown", 30, "the results")

    # The round's board goes to the user's data folder, where the table history finds it again.
    archive = os.path.join(user.home, ".local", "share", "jinjiu", "info.mv")

    def archived():
        try:
            with open(archive, "rb") as f:
                return b"[juNum:1]" in f.read()
        except OSError:
            return False
    if not run.poll(archived, 10):
        run.fail("the first round's board is not archived in %s" % archive)
    if os.stat(archive).st_uid != user.uid:
        run.fail("the archive is not the player's own")

    # The start-up sound is ended by asking for no file.
    sounds = re.findall(r"^client: sound (.+): (.*)$", player.read(), re.M)
    if not sounds:
        run.fail("the table played no sound")
    for path, outcome in sounds:
        if outcome != "played" or not os.path.normpath(path).startswith(common + os.sep):
            run.fail("sound %s: %s (the installed sounds are in %s)" % (path, outcome, common))
    loudest = pulse.loudest(pulse.offset, pulse.recorded_until())
    if loudest < HEARD:
        run.fail("nothing was heard: the loudest 50 ms of the sound server's monitor has an RMS of %d" % loudest)
    refused = [line for line in player.read().splitlines() if "插件" in line]
    if refused:
        run.fail("the table said about its plug-in: %r" % refused)
    # The pictures are read from the installed folder as the table shows them.
    pictures = os.path.join(root, "usr", "lib", "jinjiu", "bin", "pictures")
    built = sorted(os.listdir(os.path.join(run.bin, "pictures")))
    if not os.path.isdir(pictures) or sorted(os.listdir(pictures)) != built:
        run.fail("the package does not hold the %d pictures of the build in %s" % (len(built), pictures))
    unread = [line for line in player.read().splitlines() if "picture" in line]
    if unread:
        run.fail("the table said about its pictures: %r" % unread)

    # ---- leaving ----

    practice_folder = os.path.dirname(server_log)
    player.wait_form(TABLE)
    player.click_role("leave")
    player.wait_form("frmExit")
    player.click_role("confirm_leave")
    status = run.wait_exit(started, 20, "the end of the practice after leaving the table")
    if status != 0:
        run.fail("the practice ended with status %d" % status)
    left = run.poll(lambda: not programs_under(root) and not os.path.exists(practice_folder), 10)
    if not left:
        run.fail("after the practice, programs %r run and its folder %s" %
                 (programs_under(root), "is left" if os.path.exists(practice_folder) else "is gone"))
    print("e2e package_practice: passed; %s, %d sounds played from the installed tree, loudest RMS %d" %
          (os.path.basename(deb), len(sounds), loudest))

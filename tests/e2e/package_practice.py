"""The Debian packages as a maintainer checks them and a player gets them. CPack builds them from this build
twice, in two folders under two umasks, and both hold the same files with the same modes and times. lintian --pedantic finds
nothing to warn of; hardening-check passes on every program and library; the AppStream metainfo and the menu
entry validate; the icon comes at every size; the spoken mode's module is in the package and the web module in
a package of its own, which the table only recommends; the settings are a conffile in /etc/jinjiu and the read-
only files lie in /usr/share/jinjiu. Everything jinjiu depends on is already on the machine.

The package jinjiu alone is unpacked into a scratch root owned by root, from where an ordinary user, who may
not write there, asks each command for its version and jinjiu-practice for its help, then runs jinjiu-practice
under Xvfb with a sound server of the test's own. Its private server, lobby stand-in and table start; the
table logs in; the props plug-in puts the player's props on the table; the server names a web page, and the
table plays on without its web module; a whole game is played, the table's clock playing the person's
turns; the round's board is archived in the user's data folder; the table plays the installed sounds and they
are heard. Leaving by the table's own button ends every program the practice started and leaves no scratch
folder behind, and so does a SIGTERM to a second practice.
"""
import glob
import os
import re
import signal
import struct
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "MainForm"
HEARD = 300  # frame RMS of a table sound at full volume
# Appended to the practice server's own options: quick clocks for a quick game, and a page for the panels.
QUICK = ["--turn-seconds", "2", "--bid-seconds", "1", "--bot-delay", "100", "--ad", "http://127.0.0.1:9/"]
COMMANDS = ("jinjiu", "jinjiu-server", "jinjiu-lobby", "jinjiu-practice")
ICON_SIZES = (48, 64, 128, 256)
APP_ID = "example.jinjiu.practice"
# The copies that libstdc++ inlines on buffers of a size known only at run time: FORTIFY has nothing to check
# in them, and hardening-check calls a library whose only such calls are these unfortified.
RUN_TIME_SIZED = {"memcpy", "memmove", "memset"}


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


def ar_members(path):
    """The members of a .deb (an ar archive): name, time, owner, group, mode and bytes of each."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"!<arch>\n"):
        return None
    members, at = [], 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        size = int(header[48:58])
        members.append({"name": header[0:16].strip(), "time": header[16:28].strip(), "owner": header[28:34].strip(),
                        "group": header[34:40].strip(), "mode": header[40:48].strip(),
                        "bytes": data[at + 60:at + 60 + size]})
        at += 60 + size + size % 2
    return members


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def elf_files(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        found.append(path)
    return sorted(found)


def hardening_faults(path):
    """What hardening-check finds missing in one file. Control-flow protection is compiled in (endbr64 opens the
    functions) but cannot be marked on the file: Debian 12's C library start files carry no such mark, so the
    linker drops it from every program of that release."""
    checked = subprocess.run(["hardening-check", "--nocfprotection", "--verbose", path], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
    faults, failing = [], 0
    lines = checked.stdout.splitlines()
    for k, line in enumerate(lines):
        if (": no," not in line and ": no " not in line) or line.endswith("(ignored)"):
            continue
        failing += 1
        if "Fortify Source functions" in line:
            unprotected = set()
            for later in lines[k + 1:]:
                if not later.startswith("\t"):
                    break
                unprotected.add(later.split(":", 1)[1].strip())
            if unprotected and unprotected <= RUN_TIME_SIZED:
                continue
        faults.append(line.strip())
    if checked.returncode != 0 and not failing:
        faults.append("hardening-check failed:\n" + checked.stdout)
    code = subprocess.run(["objdump", "-d", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if "endbr64" not in code.stdout:
        faults.append("no endbr64: built without -fcf-protection")
    return faults


with harness.Run("package_practice") as run:
    build = os.path.dirname(run.bin)

    # ---- the packages, built twice ----

    def cpack(folder, umask):
        env = dict(os.environ, SOURCE_DATE_EPOCH="1700000000")
        made = subprocess.run(["cpack", "-G", "DEB", "-B", run.path(folder), "--config",
                               os.path.join(build, "CPackConfig.cmake")], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, env=env, preexec_fn=lambda: os.umask(umask))
        debs = {os.path.basename(p).split("_")[0]: p for p in glob.glob(run.path(folder + "/*.deb"))}
        if made.returncode != 0 or sorted(debs) != ["jinjiu", "jinjiu-web"]:
            run.fail("cpack did not make the packages jinjiu and jinjiu-web:\n" + made.stdout)
        return debs

    debs = cpack("package", 0o022)
    # A builder whose umask lets the group write, in another folder: the same files with the same modes. Only
    # the ar container's own headers carry the builder's umask, which scripts/package sets.
    again = cpack("package-again", 0o002)
    for name, deb in debs.items():
        first, second = ar_members(deb), ar_members(again[name])
        if not first or [dict(m, mode=None) for m in first] != [dict(m, mode=None) for m in second]:
            run.fail("two builds of %s differ: %s and %s" % (name, deb, again[name]))
    deb, web = debs["jinjiu"], debs["jinjiu-web"]

    checked = subprocess.run(["lintian", "--pedantic", "--fail-on", "error,warning,pedantic", deb, web],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    tags = [line for line in checked.stdout.splitlines() if re.match(r"[EWP]: ", line)]
    if checked.returncode != 0 or tags:
        run.fail("lintian --pedantic finds fault with the packages:\n" + checked.stdout)

    def field(package, name):
        return subprocess.run(["dpkg-deb", "-f", package, name], stdout=subprocess.PIPE, text=True,
                              check=True).stdout.strip()
    version = field(deb, "Version")
    depends, recommends = field(deb, "Depends"), field(deb, "Recommends")
    wanted = {"Depends": ("fonts-wqy-microhei | fonts-noto-cjk", "libspeechd2"),
              "Recommends": ("jinjiu-web", "speech-dispatcher"), "Suggests": ("qt6-wayland",),
              "Homepage": ("https://",)}
    for name, parts in wanted.items():
        value = field(deb, name)
        for part in parts:
            if part not in value:
                run.fail("the package's %s (%r) lacks %r" % (name, value, part))
    if "webengine" in depends:
        run.fail("jinjiu depends on the web engine: " + depends)
    if not field(web, "Depends").startswith("jinjiu (= %s)" % version) or "webengine" not in field(web, "Depends"):
        run.fail("jinjiu-web's dependencies: " + field(web, "Depends"))
    conffiles = subprocess.run("dpkg-deb --ctrl-tarfile %s | tar -xO ./conffiles" % deb, shell=True,
                               stdout=subprocess.PIPE, text=True).stdout.split()
    if conffiles != ["/etc/jinjiu/settings.ini"]:
        run.fail("the package's conffiles: %r" % conffiles)

    # Installing it would bring nothing else onto this machine: what it depends on is here.
    plan = subprocess.run(["apt-get", "install", "--simulate", "--no-install-recommends", deb],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    installs = re.findall(r"^Inst (\S+)", plan.stdout, re.M)
    if plan.returncode != 0 or installs != ["jinjiu"]:
        run.fail("apt would install %r for the package:\n%s" % (installs, plan.stdout))

    root = run.path("root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    web_root = run.path("web-root")
    subprocess.run(["dpkg-deb", "-x", web, web_root], check=True)
    program_folder = os.path.join(root, "usr", "lib", "jinjiu", "bin")
    share = os.path.join(root, "usr", "share")
    data = os.path.join(share, "jinjiu")
    common = os.path.join(data, "common")
    practice = os.path.join(root, "usr", "games", "jinjiu-practice")

    elves = elf_files(root) + elf_files(web_root)
    modules = sorted(os.path.relpath(p, root) for p in elves if p.startswith(root + os.sep))
    if modules != ["usr/lib/jinjiu/bin/" + n for n in
                   ("jinjiu", "jinjiu-lobby", "jinjiu-server", "jinjiu-sound.so", "jinjiu-speech.so",
                    "plugin/tools/PropDll.so")]:
        run.fail("the programs and modules of jinjiu: %r" % modules)
    if [os.path.relpath(p, web_root) for p in elf_files(web_root)] != ["usr/lib/jinjiu/bin/jinjiu-web.so"]:
        run.fail("jinjiu-web holds %r" % elf_files(web_root))
    for elf in elves:
        faults = hardening_faults(elf)
        if faults:
            run.fail("%s is not hardened: %s" % (elf, "; ".join(faults)))
        comment = subprocess.run(["readelf", "-S", elf], stdout=subprocess.PIPE, text=True).stdout
        if ".comment" in comment:
            run.fail("%s keeps its .comment section" % elf)

    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    for command in (["desktop-file-validate", desktop], ["appstreamcli", "validate", "--pedantic", "--no-net",
                                                          metainfo]):
        valid = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if valid.returncode != 0 or re.search(r"^[EW]: ", valid.stdout, re.M):
            run.fail("%s finds fault:\n%s" % (command[0], valid.stdout))
    icons = os.path.join(share, "icons", "hicolor")
    with open(os.path.join(icons, "scalable", "apps", "jinjiu.svg")) as f:
        if "<text" in f.read():
            run.fail("the icon draws its character with a font")
    for size in ICON_SIZES:
        got = png_size(os.path.join(icons, "%dx%d" % (size, size), "apps", "jinjiu.png"))
        if got != (size, size):
            run.fail("the %d px icon is %r" % (size, got))
    for page in COMMANDS:
        if not os.path.isfile(os.path.join(share, "man", "man6", page + ".6.gz")):
            run.fail("the package has no manual page for " + page)
    with open(os.path.join(root, "etc", "jinjiu", "settings.ini")) as f:
        if "[web]" not in f.read():
            run.fail("the settings file has no [web] section")
    for name in ("pictures", "help/rules.html", "chat.txt", "pictures@2x.rcc", "common/pk"):
        if not os.path.exists(os.path.join(data, name)):
            run.fail("%s is not in %s" % (name, data))

    # ---- the commands, as a player who may not write in the installed tree ----

    user = harness.OrdinaryUser(run, "player")
    if not user.root:
        # Unpacked by the player, the tree is theirs: taking away the write bits makes it as installed.
        subprocess.run(["chmod", "-R", "a-w", os.path.join(root, "usr")], check=True)
        run.cleanups.append(lambda: subprocess.run(["chmod", "-R", "u+w", os.path.join(root, "usr")]))
    elif os.stat(program_folder).st_uid != 0:
        run.fail("the unpacked program folder is not root's")
    if user.can_write(program_folder):
        run.fail("the player may write in the unpacked program folder, unlike after an installation")
    as_user = dict(user=user.uid, group=user.gid, extra_groups=[]) if user.root else {}
    user_env = user.env(run.env())

    def ask(command, *args):
        try:
            return subprocess.run([os.path.join(root, "usr", "games", command)] + list(args), env=user_env,
                                  cwd=user.home, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=30 * harness.TIME_SCALE, **as_user)
        except subprocess.TimeoutExpired:
            run.fail("%s %s did not end" % (command, " ".join(args)))
    for command in COMMANDS:
        said = ask(command, "--version")
        if said.returncode != 0 or said.stdout != "%s %s\n" % (command, version):
            run.fail("%s --version: status %d, %r %r" % (command, said.returncode, said.stdout, said.stderr))
        said = ask(command, "--help")
        if said.returncode != 0 or not said.stdout.startswith("usage: " + command) or "--version" not in said.stdout:
            run.fail("%s --help: status %d, %r %r" % (command, said.returncode, said.stdout, said.stderr))
    if glob.glob(os.path.join(user.tmp, "jinjiu-practice.*")):
        run.fail("jinjiu-practice --help or --version started a practice")

    # ---- a practice game ----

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
    pictures = os.path.join(data, "pictures")
    built = sorted(os.listdir(os.path.join(run.bin, "pictures")))
    if not os.path.isdir(pictures) or sorted(os.listdir(pictures)) != built:
        run.fail("the package does not hold the %d pictures of the build in %s" % (len(built), pictures))
    unread = [line for line in player.read().splitlines() if "picture" in line]
    if unread:
        run.fail("the table said about its pictures: %r" % unread)

    # ---- leaving ----

    practice_folder = os.path.dirname(server_log)
    player.leave_table()
    status = run.wait_exit(started, 20, "the end of the practice after leaving the table")
    if status != 0:
        run.fail("the practice ended with status %d" % status)
    left = run.poll(lambda: not programs_under(root) and not os.path.exists(practice_folder), 10)
    if not left:
        run.fail("after the practice, programs %r run and its folder %s" %
                 (programs_under(root), "is left" if os.path.exists(practice_folder) else "is gone"))

    # ---- ended from outside: a SIGTERM to the practice ends its table ----

    second = run.start("practice-ended", [practice] + QUICK, log="practice-ended.log", env=env, group=True,
                       **user.options())
    run.wait_line("practice-ended.log", "连接服务器成功", 30, "the login of the second practice")
    folders = glob.glob(os.path.join(env["TMPDIR"], "jinjiu-practice.*"))

    def tables():
        found = []
        for pid in programs_under(root):
            try:
                if os.readlink("/proc/%d/exe" % pid).endswith("/bin/jinjiu"):
                    found.append(pid)
            except OSError:
                pass
        return found
    run.wait_for(tables, 10, "the table of the second practice")
    os.kill(second.pid, signal.SIGTERM)
    status = run.wait_exit(second, 20, "the end of the practice after SIGTERM")
    left = run.poll(lambda: not programs_under(root) and not any(map(os.path.exists, folders)), 10)
    if not left:
        run.fail("after a SIGTERM to the practice (status %d), programs %r run and its folder %s" %
                 (status, programs_under(root), "is left" if any(map(os.path.exists, folders)) else "is gone"))
    print("e2e package_practice: passed; %s and %s, %d programs hardened, %d sounds played from the installed "
          "tree, loudest RMS %d; SIGTERM ended the practice with status %d" %
          (os.path.basename(deb), os.path.basename(web), len(elves), len(sounds), loudest, status))

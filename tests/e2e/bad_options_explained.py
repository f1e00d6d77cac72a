"""Each program refuses a command line it cannot use with a failing exit status and says why on
standard error: the table client (no dialog for the lobby's line), the reference server and the
lobby stand-in.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# (program, arguments, what standard error must say)
CASES = [
    ("jinjiu", ["a$b$h$1$r$0$"], "fewer than fifteen fields"),
    ("jinjiu", ["a$b$127.0.0.1$abc$r$0$$0$$$0$$$0$0$"], "field 4 is not a 16-bit integer"),
    ("jinjiu", ["abcdefghijklmnopqrstuvwxyz12$b$127.0.0.1$1$r$0$$0$$$0$$$0$0$"], "account name longer than 16"),
    ("jinjiu", [" "], "no command line"),
    ("jinjiu-server", ["--port", "abc"], "--port"),
    ("jinjiu-server", ["--bots"], "--bots"),
    ("jinjiu-server", ["--box-every", "2"], "--props"),
    ("jinjiu-server", ["--no-such-option"], "--no-such-option"),
    ("jinjiu-lobby", ["--port", "abc"], "--port"),
    ("jinjiu-lobby", ["--mode", "3"], "--mode"),
    ("jinjiu-lobby", ["--account", "a$b", "--password", "p"], "--account must not contain"),
    ("jinjiu-lobby", ["--stay=1"], "--stay takes no value"),
]


def main():
    with harness.Run("bad_options_explained") as run:
        env = run.env()
        env["QT_QPA_PLATFORM"] = "offscreen"
        for program, args, reason in CASES:
            command = [os.path.join(run.bin, program)] + args
            try:
                done = subprocess.run(command, env=env, cwd=run.work, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=30 * harness.TIME_SCALE)
            except subprocess.TimeoutExpired:
                run.fail("%s did not end on a bad command line" % command)
            said = done.stderr.decode("utf-8", "replace")
            if done.returncode == 0:
                run.fail("%s ended with status 0; standard error: %r" % (command, said))
            if reason not in said:
                run.fail("%s did not say %r on standard error, but %r" % (command, reason, said))
            line = next(line for line in said.splitlines() if reason in line)
            print("%s %s: status %d, %s" % (program, " ".join(args), done.returncode, line))
    print("PASS")


if __name__ == "__main__":
    main()

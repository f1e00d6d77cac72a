"""A sound server of the run's own, whose null sink records what the programs play."""
import array
import os
import subprocess
import threading
import time
import wave

SOUND_RATE = 22050  # every table sound's rate: the null sink plays them unresampled
SOUND_FRAME = SOUND_RATE // 20  # 50 ms frames for the energy
MARK_TOLERANCE = 4  # the sink's volume step may change a sample by a few units
PULSE_CONFIG = """load-module module-null-sink sink_name=table rate=%d channels=1 format=s16le
load-module module-native-protocol-unix socket=%s auth-anonymous=1
set-default-sink table
"""


class Pulse:
    """A PulseAudio server in user mode (also as root) with one null sink, reached only through its own
    socket, and a recording of the sink's monitor as 16-bit mono samples."""

    def __init__(self, run):
        self.run = run
        folder = run.private_folder("pulse")
        self.socket = os.path.join(folder, "native")
        run.write("pulse.pa", PULSE_CONFIG % (SOUND_RATE, self.socket))
        run.write("pulse-client.conf", "autospawn = no\n")
        env = run.env()
        env.update(HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
        run.start("pulseaudio", ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
                                 "--use-pid-file=no", "--realtime=no", "--high-priority=no", "--log-target=stderr",
                                 "-n", "-F", run.path("pulse.pa")], log="pulseaudio.log", env=env)
        self.samples = bytearray()
        self.offset = None  # monotonic time of sample 0
        self.lock = threading.Lock()
        run.wait_for(lambda: subprocess.run(["pactl", "info"], env=self.client_env(), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL).returncode == 0, 20, "the sound server")

    def share(self):
        """Lets the programs of another user of this machine reach the sound server too."""
        os.chmod(os.path.dirname(self.socket), 0o711)
        os.chmod(self.socket, 0o666)
        os.chmod(self.run.work, 0o711)

    def start_speech_service(self, person):
        """The person's speech service (speech-dispatcher, speaking with espeak-ng) as a desktop session has it,
        playing to the sink; started here rather than by its first caller so that the run ends it."""
        socket = os.path.join(person.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.run.start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0", "--log-dir",
                                             self.run.private_folder("speech-dispatcher")],
                       log="speech-dispatcher.log", env=self.client_env(person.env))
        self.run.wait_for(lambda: os.path.exists(socket), 20, "the speech service's socket")

    def client_env(self, env=None):
        env = dict(env or self.run.env())
        env["PULSE_SERVER"] = "unix:" + self.socket
        env["PULSE_CLIENTCONFIG"] = self.run.path("pulse-client.conf")
        return env

    def record(self):
        """Records the monitor from now on; a thread keeps the samples and when each chunk arrived."""
        self.parec = subprocess.Popen(["parec", "--device=table.monitor", "--format=s16le", "--channels=1",
                                       "--rate=%d" % SOUND_RATE, "--raw", "--latency-msec=20"],
                                      env=self.client_env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.run.procs.append(("parec", self.parec))
        threading.Thread(target=self._read, daemon=True).start()
        self.run.wait_for(lambda: self.offset is not None, 10, "the first recorded samples")

    def _read(self):
        fd = self.parec.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.samples += chunk
                start = now - len(self.samples) // 2 / SOUND_RATE
                self.offset = start if self.offset is None else min(self.offset, start)

    def recorded_until(self):
        with self.lock:
            return self.offset + len(self.samples) // 2 / SOUND_RATE if self.offset is not None else 0

    def stop(self):
        self.parec.terminate()
        self.parec.wait(10)

    def save(self, path):
        """The recording as a wave file, kept with the work folder for a listen."""
        with self.lock, wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(SOUND_RATE)
            w.writeframes(bytes(self.samples))

    def frames(self, start, end):
        """The RMS of each 50 ms frame from start to end (monotonic seconds)."""
        with self.lock:
            first = max(0, int((start - self.offset) * SOUND_RATE))
            last = int((end - self.offset) * SOUND_RATE)
            data = array.array("h", bytes(self.samples[2 * first:2 * last]))
        return [int((sum(x * x for x in data[k:k + SOUND_FRAME]) / len(data[k:k + SOUND_FRAME])) ** 0.5)
                for k in range(0, len(data), SOUND_FRAME)]

    def loudest(self, start, end):
        return max(self.frames(start, end) or [0])

    def loudest_recorded(self, start, end, seconds=5):
        """The loudest 50 ms frame from start to end, once the recording has caught up with end."""
        self.run.wait_for(lambda: self.recorded_until() > end, seconds, "the recording to catch up")
        return self.loudest(start, end)

    def holds(self, start, end, sound):
        """Whether a stretch of the recording holds one of the sound's marks (see marks())."""
        with self.lock:
            first = max(0, int((start - self.offset) * SOUND_RATE))
            data = array.array("h", bytes(self.samples[2 * first:2 * int((end - self.offset) * SOUND_RATE)]))
        for mark in sound:
            head = mark[0]
            for k in range(len(data) - len(mark)):
                if abs(data[k] - head) <= MARK_TOLERANCE and all(
                        abs(data[k + j] - mark[j]) <= MARK_TOLERANCE for j in range(1, len(mark))):
                    return True
        return False

#!/usr/bin/env python3
"""Speaks the table's chat phrases into tessmar/ with espeak-ng.

The phrases: the reference server's bot phrases (letter a, from server/bot.cpp) and the two quick-phrase
lists of chat.txt ([chat] -> b, [chat1] -> c). Each is spoken in four men's and four women's voices and
written as v<set><voiceNo><kind><letter><number>.wav, the name the client builds for a relayed voice line.

The text goes to espeak-ng on its standard input, never through a shell or its argument list.
"""
import argparse
import array
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import wave

VOICE_SET = "27"
RATE = 22050
PEAK = int(32767 * 10 ** (-3 / 20))  # -3 dBFS, like the table's effects
SILENT = 200                          # below this a sample counts as espeak-ng's padding

# Debian's espeak-ng 1.51 says the pinyin of Chinese characters as English under plain "cmn"; its
# pinyin-reading Mandarin voice speaks them as Mandarin.
LANGUAGE = "cmn-latn-pinyin"

# voiceKind -> voiceNo -> (espeak-ng variant, pitch 0-99, words a minute). Four people of each sex who
# should not sound alike: a different throat, a different height, a different pace.
VOICES = {
    3: {"10": ("m1", 38, 160), "20": ("m3", 12, 145), "30": ("m6", 72, 178), "40": ("m4", 55, 166)},
    2: {"10": ("f1", 50, 160), "20": ("f2", 74, 148), "30": ("f4", 90, 174), "40": ("f5", 60, 156)},
}

BOT_PHRASE = re.compile(r'\{\s*"((?:[^"\\]|\\.)*)"\s*,\s*\'([a-z])\'\s*,\s*(\d+)\s*\}')
CHAT_SECTIONS = {"chat": "b", "chat1": "c"}


def bot_phrases(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    start = source.find("BotPhrases()")
    if start < 0:
        sys.exit(f"speak.py: no BotPhrases() in {path}")
    body = source[start:source.find("return", start)]
    found = [(letter, int(number), text) for text, letter, number in BOT_PHRASE.findall(body)]
    if not found:
        sys.exit(f"speak.py: no phrases found in BotPhrases() of {path}")
    return found


def quick_phrases(path):
    """The phrase lists of chat.txt, an INI file in the GBK code page like everything the lobby ships."""
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    found = []
    for section, letter in CHAT_SECTIONS.items():
        keys = sections.get(section)
        if keys is None:
            sys.exit(f"speak.py: no [{section}] in {path}")
        for number in range(1, int(keys.get("num", "0")) + 1):
            phrase = keys.get(str(number), "")
            if phrase:
                found.append((letter, number, phrase))
    return found


def check_mandarin(espeak, text):
    """espeak-ng marks a switch to another language in its phoneme output, e.g. "(en)" when it falls back to
    spelling out what it cannot read as Mandarin: such a phrase would be heard as gibberish."""
    phonemes = subprocess.run([espeak, "-v", LANGUAGE, "-q", "-x", "-b", "1", "--stdin"],
                              input=text.encode("utf-8"), check=True, capture_output=True).stdout.decode()
    switch = re.search(r"\((?!cmn\))[a-z-]+\)", phonemes)
    if switch:
        sys.exit(f"speak.py: espeak-ng would not read {text!r} as Mandarin: {phonemes.strip()}")


def finish(samples):
    """Trims espeak-ng's padding, brings the peak to PEAK and fades both ends."""
    first = next((i for i, v in enumerate(samples) if abs(v) > SILENT), None)
    if first is None:
        raise ValueError("espeak-ng wrote silence")
    last = len(samples) - next(i for i, v in enumerate(reversed(samples)) if abs(v) > SILENT)
    margin = RATE * 30 // 1000
    samples = samples[max(0, first - margin):last + margin]
    gain = PEAK / max(max(samples), -min(samples))
    # PEAK is below full scale, so nothing needs clamping.
    out = array.array("h", [int(v * gain) for v in samples])
    fade_in, fade_out, n = RATE * 5 // 1000, RATE * 20 // 1000, len(out)
    for i in range(min(fade_in, n)):
        out[i] = int(out[i] * i / fade_in)
    for i in range(min(fade_out, n)):
        out[n - 1 - i] = int(out[n - 1 - i] * i / fade_out)
    return out


def speak(espeak, text, kind, number, target):
    variant, pitch, speed = VOICES[kind][number]
    with tempfile.TemporaryDirectory(dir=os.path.dirname(target)) as tmp:
        raw = os.path.join(tmp, "raw.wav")
        subprocess.run([espeak, "-v", f"{LANGUAGE}+{variant}", "-p", str(pitch), "-s", str(speed), "-b", "1",
                        "-w", raw, "--stdin"], input=text.encode("utf-8"), check=True, capture_output=True)
        with wave.open(raw, "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
                raise ValueError(f"espeak-ng wrote an unexpected format for {target}")
            samples = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder == "big":
            samples.byteswap()
        out = finish(samples)
        if sys.byteorder == "big":
            out.byteswap()
        done = os.path.join(tmp, "done.wav")
        with wave.open(done, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(out.tobytes())
        os.replace(done, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--espeak", required=True)
    parser.add_argument("--bot", required=True, help="server/bot.cpp")
    parser.add_argument("--chat", required=True, help="chat.txt")
    parser.add_argument("--out", required=True, help="the tessmar folder")
    parser.add_argument("--stamp", required=True, help="written last, with the list of files")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    phrases = bot_phrases(args.bot) + quick_phrases(args.chat)
    for _, _, text in phrases:
        check_mandarin(args.espeak, text)
    os.makedirs(args.out, exist_ok=True)
    work = {}
    for letter, number, text in phrases:
        for kind, numbers in VOICES.items():
            for voice_no in numbers:
                name = f"v{VOICE_SET}{voice_no}{kind}{letter}{number}.wav"
                work[name] = (text, kind, voice_no)

    # A phrase that is gone leaves no voice behind.
    ours = re.compile(rf"v{VOICE_SET}\d\d[23][a-z]\d+\.wav")
    for name in os.listdir(args.out):
        if ours.fullmatch(name) and name not in work:
            os.remove(os.path.join(args.out, name))

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {pool.submit(speak, args.espeak, text, kind, no, os.path.join(args.out, name)): name
                for name, (text, kind, no) in work.items()}
        for job in concurrent.futures.as_completed(jobs):
            try:
                job.result()
            except (subprocess.CalledProcessError, ValueError, OSError) as e:
                detail = e.stderr.decode(errors="replace") if isinstance(e, subprocess.CalledProcessError) else e
                sys.exit(f"speak.py: {jobs[job]}: {detail}")

    with open(args.stamp, "w", encoding="utf-8") as f:
        f.writelines(name + "\n" for name in sorted(work))


if __name__ == "__main__":
    main()

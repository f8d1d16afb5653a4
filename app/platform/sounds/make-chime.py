#!/usr/bin/env python3
"""Writes chime.wav, the panel's own new-order sound.

The desktop's sound theme plays the new-order sound where it has one; this
chime is the panel's fallback. It is synthesised here from two decaying sine
tones (a rising fifth, with a soft octave overtone), so it is entirely this
project's own work and shares the project's licence. The output is the same
bytes on every run: run it again only to change the sound.

Usage: make-chime.py [output]   (default: chime.wav beside this script)
"""

import math
import pathlib
import struct
import sys
import wave

RATE = 22050  # Hz; plenty for a chime and keeps the file small
LENGTH = 0.6  # seconds
# (start in seconds, frequency in Hz, peak level)
NOTES = [(0.00, 987.77, 0.45), (0.11, 1479.98, 0.40)]
DECAY = 9.0  # per second
ATTACK = 0.004  # seconds, avoids a click at each note's start


def sample(t):
    value = 0.0
    for start, freq, level in NOTES:
        age = t - start
        if age < 0:
            continue
        envelope = level * math.exp(-DECAY * age) * min(1.0, age / ATTACK)
        value += envelope * (
            math.sin(2 * math.pi * freq * age) + 0.25 * math.sin(4 * math.pi * freq * age)
        )
    # Fade the tail to exact silence.
    tail = LENGTH - t
    if tail < 0.05:
        value *= max(0.0, tail / 0.05)
    return max(-1.0, min(1.0, value))


def main():
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("chime.wav")
    frames = b"".join(
        struct.pack("<h", round(sample(i / RATE) * 32767)) for i in range(int(LENGTH * RATE))
    )
    with wave.open(str(target), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()

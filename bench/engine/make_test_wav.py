#!/usr/bin/env python3
"""make_test_wav.py OUT.wav RATE SECONDS SEED [LEVEL]

A 16-bit stereo WAV of noise and a sine for the comparison scripts: one
second made from SEED, repeated to the length, so that files of minutes are
made in moments and every run of a script reads the same samples.
"""
import math
import random
import struct
import sys
from array import array


def main():
    out, rate, seconds, seed = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    level = float(sys.argv[5]) if len(sys.argv) > 5 else 0.3
    rng = random.Random(seed)
    freq = 200 + 10 * seed
    amp = 32767 * level
    second = array("h")
    for n in range(rate):
        s = math.sin(2 * math.pi * freq * n / rate)
        for _ in range(2):
            v = amp * (0.5 * s + 0.5 * (2 * rng.random() - 1))
            second.append(max(-32768, min(32767, int(round(v)))))
    if sys.byteorder != "little":
        second.byteswap()
    frames = int(rate * seconds)
    body = second.tobytes() * (frames // rate) + second[: 2 * (frames % rate)].tobytes()
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(body), b"WAVE", b"fmt ", 16, 1, 2, rate,
                         rate * 4, 4, 16, b"data", len(body))
    with open(out, "wb") as f:
        f.write(header)
        f.write(body)


main()

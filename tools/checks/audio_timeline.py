#!/usr/bin/env python3
"""Loudness of a recording over time: RMS and peak per window, as text.

Usage: tools/checks/audio_timeline.py FILE [WINDOW_SECONDS] [--rate HZ]
FILE is a 16-bit stereo WAV, or raw 16-bit stereo samples (SDL's disk audio
driver writes those; give their rate with --rate, 49716 by default).
"""
import array
import math
import sys


def main():
    args = [a for a in sys.argv[1:]]
    rate = 49716
    if "--rate" in args:
        i = args.index("--rate")
        rate = int(args[i + 1])
        del args[i:i + 2]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    data = open(args[0], "rb").read()
    window = float(args[1]) if len(args) > 1 else 0.5
    if data[:4] == b"RIFF":
        rate = int.from_bytes(data[24:28], "little")
        at = data.find(b"data") + 8
        data = data[at:]
    samples = array.array("h")
    samples.frombytes(data[: len(data) // 4 * 4])
    frames = len(samples) // 2
    peak = max((abs(s) for s in samples), default=0)
    print(f"{frames / rate:.2f} s at {rate} Hz, peak {peak}")
    step = max(1, int(rate * window))
    for start in range(0, frames, step):
        seg = samples[2 * start: 2 * min(frames, start + step)]
        rms = math.sqrt(sum(s * s for s in seg) / len(seg))
        db = 20 * math.log10(rms / 32768) if rms > 0 else -120.0
        bar = "#" * max(0, int((db + 70) / 1.5))
        print(f"{start / rate:7.2f} s {db:7.1f} dBFS  peak {max(abs(s) for s in seg):5d}  {bar}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

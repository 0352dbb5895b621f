#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""32-bit float WAV files for the host steps, compared bit for bit.

  float_wav.py signal RATE SECONDS OUT.wav [SILENCE_SECONDS]
      mono noise and a sweep from 20 Hz to 10 kHz, each at 0.4, and after
      them SILENCE_SECONDS of zeros (none by default).
  float_wav.py same FILE.wav REFERENCE.wav
      exit 0 when the two hold the same samples, bit for bit; else exit 1
      and print the first difference.
  float_wav.py aligned CAPTURE.wav REFERENCE.wav CHANNEL
      CHANNEL (0-based) of a capture that began before the reference's first
      sample: the capture's first sample whose bits equal the reference's
      first sample that is not zero, then the reference from there on, bit
      for bit. Prints one PASS or FAIL line (scripts/checks.sh counts them).
"""
import math
import random
import struct
import sys


def write_mono(path, rate, samples):
    data = struct.pack(f"<{len(samples)}f", *samples)
    fmt = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def read(path):
    """(channels, the data chunk's bytes) of a 32-bit float WAV file."""
    raw = open(path, "rb").read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at, channels, data = 12, None, None
    while at + 8 <= len(raw):
        tag, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        if tag == b"fmt ":
            code, channels = struct.unpack("<HH", raw[at + 8:at + 12])
            bits = struct.unpack("<H", raw[at + 22:at + 24])[0]
            # 0xFFFE: the extensible form, whose subformat is float here too.
            if code not in (3, 0xFFFE) or bits != 32:
                sys.exit(f"{path}: not 32-bit float (format {code}, {bits} bits)")
        elif tag == b"data":
            data = raw[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    if channels is None or data is None:
        sys.exit(f"{path}: no fmt or no data chunk")
    return channels, data


def words(data, channels, channel):
    """One channel's samples as their 32-bit patterns."""
    every = struct.unpack(f"<{len(data) // 4}I", data)
    return every[channel::channels]


def signal(rate, seconds, path, silence):
    random.seed(7)
    n = int(rate * seconds)
    write_mono(path, rate, [
        0.4 * random.uniform(-1, 1) + 0.4 * math.sin(2 * math.pi * (20 + 10000 * i / n) * i / rate)
        for i in range(n)
    ] + [0.0] * int(rate * silence))


def same(path, reference):
    a, b = read(path)[1], read(reference)[1]
    if a == b:
        return 0
    if len(a) != len(b):
        print(f"{len(a) // 4} samples against {len(b) // 4}")
        return 1
    i = next(i for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
    print(f"sample {i // 4} differs: {a[i:i + 4].hex()} against {b[i:i + 4].hex()}")
    return 1


def aligned(capture, reference, channel):
    channels, data = read(capture)
    got = words(data, channels, channel)
    reference_channels, reference_data = read(reference)
    want = words(reference_data, reference_channels, 0)
    # +0.0 and -0.0 both pass as silence before the signal starts.
    lead = next((i for i, w in enumerate(want) if w & 0x7FFFFFFF), None)
    if lead is None:
        print(f"FAIL {reference}: the reference is silent")
        return 1
    start = next((i for i, w in enumerate(got) if w == want[lead]), None)
    if start is None or start < lead:
        print(f"FAIL channel {channel} of {capture}: the reference's first sound "
              f"({want[lead]:08x}) is nowhere in it")
        return 1
    start -= lead
    end = min(len(got), start + len(want))
    equal = sum(1 for i in range(start, end) if got[i] == want[i - start])
    if end - start < len(want):
        print(f"FAIL channel {channel} of {capture}: ends {len(want) - (end - start)} samples "
              f"before the reference does (aligned at sample {start})")
        return 1
    if equal != len(want):
        first = next(i for i in range(start, end) if got[i] != want[i - start]) - start
        print(f"FAIL channel {channel} of {capture} against {reference} from capture sample "
              f"{start}: {equal} of {len(want)} samples bit-identical, the first difference at "
              f"reference sample {first} ({got[start + first]:08x} against {want[first]:08x})")
        return 1
    print(f"PASS channel {channel} of {capture}, from its sample {start}: all {len(want)} samples "
          f"of {reference} bit-identical")
    return 0


def main(argv):
    if len(argv) in (5, 6) and argv[1] == "signal":
        signal(int(argv[2]), float(argv[3]), argv[4], float(argv[5]) if len(argv) == 6 else 0)
        return 0
    if len(argv) == 4 and argv[1] == "same":
        return same(argv[2], argv[3])
    if len(argv) == 5 and argv[1] == "aligned":
        return aligned(argv[2], argv[3], int(argv[4]))
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

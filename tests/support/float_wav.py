#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""32-bit float WAV files for the host steps, compared bit for bit.

  float_wav.py write RATE[xCHANNELS] OUT.wav PART...
      a file (mono unless CHANNELS is given) of the parts in turn, each
      KIND:SECONDS: "noise", noise and a sweep from 20 Hz to 10 kHz, each at
      0.4, with noise of its own in each channel (the first the same
      whatever the count); "tones", 0.25 * sin at 100 Hz and at 10 kHz, the
      tones shelf_check gains measures (its first second); "silence", zeros.
  float_wav.py pair OUTPUT.wav CHANNEL INPUT.wav FROM SECONDS OUT.wav
      a stereo file for shelf_check (tests/ardour): SECONDS of the mono
      INPUT from its sample FROM, beside them the samples of CHANNEL of an
      OUTPUT made of it, aligned on the first sample of sound in each (a
      filter's output starts where its input does, whatever its bits).
  float_wav.py silent FILE.wav CHANNEL
      exit 0 when every sample of CHANNEL (0-based) is zero, else 1.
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


def write_float(path, rate, channels, samples):
    data = struct.pack(f"<{len(samples)}f", *samples)
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def read(path):
    """(channels, rate, the data chunk's bytes) of a 32-bit float WAV file."""
    raw = open(path, "rb").read()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at, channels, data = 12, None, None
    while at + 8 <= len(raw):
        tag, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        if tag == b"fmt ":
            code, channels, rate = struct.unpack("<HHI", raw[at + 8:at + 16])
            bits = struct.unpack("<H", raw[at + 22:at + 24])[0]
            # 0xFFFE: the extensible form, whose subformat is float here too.
            if code not in (3, 0xFFFE) or bits != 32:
                sys.exit(f"{path}: not 32-bit float (format {code}, {bits} bits)")
        elif tag == b"data":
            data = raw[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    if channels is None or data is None:
        sys.exit(f"{path}: no fmt or no data chunk")
    return channels, rate, data


def words(data, channels, channel):
    """One channel's samples as their 32-bit patterns."""
    every = struct.unpack(f"<{len(data) // 4}I", data)
    return every[channel::channels]


def values(data, channels, channel):
    """One channel's samples as numbers."""
    every = struct.unpack(f"<{len(data) // 4}f", data)
    return every[channel::channels]


def noise(rate, n, channel=0):
    random.seed(7 + channel)
    return [0.4 * random.uniform(-1, 1) + 0.4 * math.sin(2 * math.pi * (20 + 10000 * i / n) * i / rate)
            for i in range(n)]


def tones(rate, n, channel=0):
    return [0.25 * math.sin(2 * math.pi * 100 * i / rate) + 0.25 * math.sin(2 * math.pi * 10000 * i / rate)
            for i in range(n)]


def write(rate, channels, path, parts):
    kinds = {"noise": noise, "tones": tones, "silence": lambda rate, n, channel: [0.0] * n}
    lanes = [[] for _ in range(channels)]
    for part in parts:
        kind, seconds = part.split(":")
        for c in range(channels):
            lanes[c] += kinds[kind](rate, int(rate * float(seconds)), c)
    write_float(path, rate, channels, [lane[i] for i in range(len(lanes[0])) for lane in lanes])


def pair(output, channel, input_path, start, seconds, path):
    channels, _, data = read(output)
    got = values(data, channels, channel)
    input_channels, rate, input_data = read(input_path)
    given = values(input_data, input_channels, 0)
    sound = [next((i for i, x in enumerate(samples) if x != 0), None) for samples in (got, given)]
    if None in sound:
        sys.exit(f"no sound in {output if sound[0] is None else input_path}")
    offset = sound[0] - sound[1]
    n = int(rate * seconds)
    if offset < 0 or offset + start + n > len(got) or start + n > len(given):
        sys.exit(f"{output}: {seconds:g} s from sample {start} of {input_path} are not all in it")
    interleaved = []
    for i in range(start, start + n):
        interleaved += [got[offset + i], given[i]]
    write_float(path, rate, 2, interleaved)


def same(path, reference):
    a, b = read(path)[2], read(reference)[2]
    if a == b:
        return 0
    if len(a) != len(b):
        print(f"{len(a) // 4} samples against {len(b) // 4}")
        return 1
    i = next(i for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
    print(f"sample {i // 4} differs: {a[i:i + 4].hex()} against {b[i:i + 4].hex()}")
    return 1


def aligned(capture, reference, channel):
    channels, _, data = read(capture)
    got = words(data, channels, channel)
    reference_channels, _, reference_data = read(reference)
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
    if len(argv) >= 5 and argv[1] == "write":
        rate, _, channels = argv[2].partition("x")
        write(int(rate), int(channels or 1), argv[3], argv[4:])
        return 0
    if len(argv) == 8 and argv[1] == "pair":
        pair(argv[2], int(argv[3]), argv[4], int(argv[5]), float(argv[6]), argv[7])
        return 0
    if len(argv) == 4 and argv[1] == "silent":
        channels, _, data = read(argv[2])
        return 0 if not any(w & 0x7FFFFFFF for w in words(data, channels, int(argv[3]))) else 1
    if len(argv) == 4 and argv[1] == "same":
        return same(argv[2], argv[3])
    if len(argv) == 5 and argv[1] == "aligned":
        return aligned(argv[2], argv[3], int(argv[4]))
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

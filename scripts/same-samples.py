#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Compares the samples of two WAV files bit for bit: exits 0 when their data
# chunks hold the same bytes, else prints the first difference and exits 1.
import struct
import sys


def samples(path):
    raw = open(path, "rb").read()
    at = 12
    while at + 8 <= len(raw):
        tag, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
        if tag == b"data":
            return raw[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no data chunk")


a, b = samples(sys.argv[1]), samples(sys.argv[2])
if a == b:
    sys.exit(0)
if len(a) != len(b):
    sys.exit(f"{len(a) // 4} samples against {len(b) // 4}")
i = next(i for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
sys.exit(f"sample {i // 4} differs: {a[i:i + 4].hex()} against {b[i:i + 4].hex()}")

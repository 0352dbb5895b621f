#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the test steps' input: noise and a sweep, two seconds at 48 kHz, as
# 32-bit float WAV. Usage: test-wav.py PATH [CHANNELS] (default 1). Each
# channel has noise of its own; the first is the same whatever the count.
import math
import random
import struct
import sys

path = sys.argv[1]
channels = int(sys.argv[2]) if len(sys.argv) > 2 else 1
rate, n = 48000, 96000
lanes = []
for c in range(channels):
    random.seed(7 + c)
    lanes.append([0.4 * random.uniform(-1, 1) +
                  0.4 * math.sin(2 * math.pi * (20 + 10000 * i / n) * i / rate) for i in range(n)])
samples = [lanes[c][i] for i in range(n) for c in range(channels)]
data = struct.pack(f"<{n * channels}f", *samples)
fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * 4 * channels, 4 * channels, 32)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
open(path, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)

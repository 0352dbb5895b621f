#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed against the tools a user would reach for instead, in one run: two
# 10-minute files at 48 kHz (made by sox), mono 16-bit and stereo 24-bit,
# each through hs1-render with a 1 kHz, +6 dB shelf, through
# `sox in.wav out.wav treble 6 1000`, and copied with `cp`, the floor that
# the disk and the page cache set. The three take turns, run after run, all
# pinned to the same cores; prints the median wall time of each, their
# ratios, and the spread of each command's runs (how noisy the machine was).
# Not part of the test command.
#
#   bash bench/peer_compare.sh   (HS1_BENCH_BUILD=DIR builds elsewhere than build/;
#                                 HS1_BENCH_RUNS=N runs each way N times, default 7;
#                                 HS1_BENCH_CPUS=LIST pins to these cores, default 0-3)
source "$(dirname "$0")/render_tool.sh"

runs="${HS1_BENCH_RUNS:-7}"
cpus="${HS1_BENCH_CPUS:-0-3}"
cores=$(taskset -c "$cpus" nproc)

two_shapes 600

# Wall time of one command in seconds, pinned; its output removed first, so
# that no run pays for replacing the last one's file.
timed() {
    local out="$1"
    shift
    rm -f "$out"
    seconds_of taskset -c "$cpus" "$@"
}

for shape in mono16 stereo24; do
    in="$work/$shape.wav"
    step "$shape: $runs runs each, interleaved, on cores $cpus"
    ours=() theirs=() copy=()
    timed "$work/copy.wav" cp "$in" "$work/copy.wav" >/dev/null # warm the page cache
    for _ in $(seq "$runs"); do
        ours+=("$(timed "$work/ours.wav" "$render" "$in" -o "$work/ours.wav" -j "$cores" \
            --set Cutoff=1000 --set Gain=6)")
        theirs+=("$(timed "$work/sox.wav" sox "$in" "$work/sox.wav" treble 6 1000)")
        copy+=("$(timed "$work/copy.wav" cp "$in" "$work/copy.wav")")
    done
    to=$(printf '%s\n' "${ours[@]}" | median)
    ts=$(printf '%s\n' "${theirs[@]}" | median)
    tc=$(printf '%s\n' "${copy[@]}" | median)
    echo "$shape hs1-render -j $cores:   ${to} s   (slowest/fastest run $(printf '%s\n' "${ours[@]}" | spread))"
    echo "$shape sox treble 6 1000: ${ts} s   (slowest/fastest run $(printf '%s\n' "${theirs[@]}" | spread))"
    echo "$shape cp:                ${tc} s   (slowest/fastest run $(printf '%s\n' "${copy[@]}" | spread))"
    awk -v a="$to" -v b="$ts" -v c="$tc" -v s="$shape" 'BEGIN {
        printf "%s sox time / hs1-render time: %.2f (%s)\n", s, b / a,
            (b > a) ? "hs1-render is faster" : "sox is faster"
        printf "%s hs1-render time / cp time: %.2f\n", s, a / c
    }'
done

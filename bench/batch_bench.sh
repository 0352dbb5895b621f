#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The batch on one core and on all of them: 16 files of one minute each,
# stereo, 48 kHz, 24-bit (made by sox), rendered by hs1-render with -j 1 and
# with -j <cores>, in one run, runs of the two interleaved. Prints the median
# wall time of each, their ratio, and the time cp takes to copy the same
# files, the floor that the disk and the page cache set. Not part of the test
# command.
#
#   bash bench/batch_bench.sh   (HS1_BENCH_BUILD=DIR builds elsewhere than build/;
#                                HS1_BENCH_RUNS=N runs each way N times, default 5)
source "$(dirname "$0")/render_tool.sh"

runs="${HS1_BENCH_RUNS:-5}"
cores="$(nproc)"
mkdir -p "$work/in" "$work/out"

step "input: 16 files of one minute, stereo, 48 kHz, 24-bit"
for i in $(seq -w 1 16); do
    timeout 120 sox -n -r 48000 -c 2 -b 24 "$work/in/take$i.wav" synth 60 pinknoise \
        synth 60 sine mix $((200 + 10 * 10#$i)) vol 0.25
done
du -sh "$work/in" | cut -f1 | sed 's/^/input size: /'

# Wall time of one command in seconds, its output directory emptied first.
timed() {
    rm -f "$work/out"/*
    seconds_of "$@"
}

step "render, $runs runs each, interleaved"
one=() all=() copy=()
timed "$render" "$work"/in/*.wav -o "$work/out/" -j 1 >/dev/null # warm the page cache
for _ in $(seq "$runs"); do
    one+=("$(timed "$render" "$work"/in/*.wav -o "$work/out/" -j 1 --set Cutoff=1000 --set Gain=6)")
    all+=("$(timed "$render" "$work"/in/*.wav -o "$work/out/" -j "$cores" --set Cutoff=1000 --set Gain=6)")
    copy+=("$(timed cp "$work"/in/*.wav "$work/out/")")
done
t1=$(printf '%s\n' "${one[@]}" | median)
tn=$(printf '%s\n' "${all[@]}" | median)
tc=$(printf '%s\n' "${copy[@]}" | median)

echo "hs1-render -j 1:        ${t1} s"
echo "hs1-render -j ${cores}:       ${tn} s"
echo "cp of the same files:   ${tc} s"
awk -v a="$t1" -v b="$tn" -v c="$tc" -v n="$cores" 'BEGIN {
    printf "speed-up (-j 1 time / -j %d time): %.2f on %d cores (at most %d)\n", n, a / b, n, n
    printf "-j %d time / cp time: %.2f\n", n, b / c
}'

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed against the tool a user would reach for instead: one 10-minute mono
# file at 48 kHz (16-bit, made by sox) through hs1-render with a 1 kHz,
# +6 dB shelf, and through `sox in.wav out.wav treble 6 1000`, in one run.
# Prints the best of three wall times of each and their ratio. Not part of
# the test command.
#
#   bash bench/peer_compare.sh     (HS1_BENCH_BUILD=DIR builds elsewhere than build/)
source "$(dirname "$0")/render_tool.sh"

step "input: 10 minutes of pink noise and a tone, mono, 48 kHz, 16-bit"
timeout 300 sox -n -r 48000 -c 1 -b 16 "$work/in.wav" synth 600 pinknoise synth 600 sine mix 440 \
    vol 0.25

# Best wall time of three runs, in seconds.
best_of_three() {
    local best="" start end
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        timeout 600 "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" \
            'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
    done
    echo "$best"
}

step "render"
ours=$(best_of_three "$render" "$work/in.wav" -o "$work/ours.wav" --set Cutoff=1000 --set Gain=6)
theirs=$(best_of_three sox "$work/in.wav" "$work/sox.wav" treble 6 1000)

echo "hs1-render (Cutoff 1000 Hz, Gain 6 dB): ${ours} s"
echo "sox treble 6 1000:                      ${theirs} s"
awk -v a="$ours" -v b="$theirs" 'BEGIN {
    verdict = (b > a) ? "hs1-render is faster" : "sox is faster"
    printf "sox time / hs1-render time: %.2f (%s)\n", b / a, verdict
}'

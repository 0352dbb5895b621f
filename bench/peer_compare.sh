#!/usr/bin/env bash
# Speed against the tools a user would reach for instead, in one run: two
# 10-minute files at 48 kHz (made by sox), mono 16-bit and stereo 24-bit,
# each through hs1-render with a 1 kHz, +6 dB shelf, through
# `sox in.wav out.wav treble 6 1000`, and copied with `cp`, the floor of
# reading and writing the file. Prints the best of three wall times of each
# (the three tools taking turns) and the ratios. Not part of the test command.
#
#   bash bench/peer_compare.sh     (HS1_BENCH_BUILD=DIR builds elsewhere than build/)
source "$(dirname "$0")/render_tool.sh"

step "inputs: 10 minutes of pink noise and a tone, 48 kHz, mono 16-bit and stereo 24-bit"
timeout 300 sox -n -r 48000 -c 1 -b 16 "$work/mono16.wav" synth 600 pinknoise synth 600 sine \
    mix 440 vol 0.25
timeout 300 sox -n -r 48000 -c 2 -b 24 "$work/stereo24.wav" synth 600 pinknoise synth 600 \
    sine mix 440 vol 0.25

# Wall time of one run, in seconds.
wall_time() {
    local start end
    start=$(date +%s.%N)
    timeout 600 "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

smaller() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'
}

for file in mono16 stereo24; do
    step "render $file"
    in="$work/$file.wav"
    ours="" theirs="" copy=""
    for _ in 1 2 3; do
        ours=$(smaller "$ours" "$(wall_time "$render" "$in" -o "$work/ours.wav" \
            --set Cutoff=1000 --set Gain=6)")
        theirs=$(smaller "$theirs" "$(wall_time sox "$in" "$work/sox.wav" treble 6 1000)")
        copy=$(smaller "$copy" "$(wall_time cp "$in" "$work/copy.wav")")
    done
    echo "$file: hs1-render ${ours} s, sox treble 6 1000 ${theirs} s, cp ${copy} s"
    awk -v a="$ours" -v b="$theirs" -v c="$copy" -v f="$file" 'BEGIN {
        verdict = (b > a) ? "hs1-render is faster" : "sox is faster"
        printf "%s: sox time / hs1-render time: %.2f (%s); hs1-render time / cp time: %.2f\n",
            f, b / a, verdict, a / c
    }'
done

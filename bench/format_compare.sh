#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hs1-render through each plug-in format, in one run: a 5-minute file at
# 48 kHz (made by sox), mono 16-bit and stereo 24-bit, with a 1 kHz, +6 dB
# shelf and a Gain lane that changes every block, through the VST 3 bundle,
# the LV2 bundle and the CLAP module (a stereo file in one stereo CLAP
# instance, in one instance per channel in the others). The formats take
# turns, run after run, pinned to the same cores; prints the median wall time
# of each, the CLAP time over each other's, and the spread of each format's
# runs (how noisy the machine was). The renders must have the same bits. Not
# part of the test command.
#
#   bash bench/format_compare.sh   (HS1_BENCH_BUILD=DIR builds elsewhere than build/;
#                                   HS1_BENCH_RUNS=N runs each way N times, default 7;
#                                   HS1_BENCH_CPUS=LIST pins to these cores, default 0-3)
source "$(dirname "$0")/render_tool.sh"

runs="${HS1_BENCH_RUNS:-7}"
cpus="${HS1_BENCH_CPUS:-0-3}"
cores=$(taskset -c "$cpus" nproc)
cmake --build "$build" -j "$HS1_JOBS" --target tl_example_fx_hs1_clap tl_example_fx_hs1_lv2 \
    >/dev/null
formats=(vst3 lv2 clap)
declare -A plugin=([vst3]="" [lv2]="$build/tl_example_fx_hs1.lv2" [clap]="$build/tl_example_fx_hs1.clap")

two_shapes 300

# One render through `format` into $work/FORMAT.wav, pinned; its output
# removed first, so that no run pays for replacing the last one's file.
timed() {
    local format="$1" in="$2"
    local args=("$in" -o "$work/$format.wav" --float -j "$cores" --set Cutoff=1000 --set Gain=6
        --automate "Gain=0:-6,300:6")
    [ -n "${plugin[$format]}" ] && args+=(--plugin "${plugin[$format]}")
    rm -f "$work/$format.wav"
    seconds_of taskset -c "$cpus" "$render" "${args[@]}"
}

for shape in mono16 stereo24; do
    in="$work/$shape.wav"
    step "$shape: $runs runs each, interleaved, on cores $cpus"
    declare -A times=()
    for format in "${formats[@]}"; do
        timed "$format" "$in" >/dev/null # warm the page cache and the loader
    done
    for _ in $(seq "$runs"); do
        for format in "${formats[@]}"; do
            times[$format]+="$(timed "$format" "$in") "
        done
    done
    for format in vst3 lv2; do
        cmp -s "$work/clap.wav" "$work/$format.wav" ||
            { echo "the CLAP render differs from the $format render" >&2; exit 1; }
    done
    declare -A medians=()
    for format in "${formats[@]}"; do
        medians[$format]=$(tr ' ' '\n' <<<"${times[$format]}" | grep . | median)
        printf '%s %-5s %s s   (slowest/fastest run %s)\n' "$shape" "$format" "${medians[$format]}" \
            "$(tr ' ' '\n' <<<"${times[$format]}" | grep . | spread)"
    done
    for format in vst3 lv2; do
        awk -v c="${medians[clap]}" -v o="${medians[$format]}" -v s="$shape" -v f="$format" \
            'BEGIN { printf "%s CLAP time / %s time: %.2f\n", s, f, c / o }'
    done
done

# SPDX-License-Identifier: MIT
# Shared by the hs1-render benchmarks: sourced, not run. Installs what they
# need, builds hs1-render in Release (HS1_BENCH_BUILD=DIR builds elsewhere
# than build/), and sets $render to it and $work to a scratch directory that
# is removed at exit, and defines two_shapes, seconds_of, median and spread.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

ensure_build_packages
ensure_packages libsndfile1-dev libcli11-dev pkg-config sox libgtest-dev libgmock-dev

build="${HS1_BENCH_BUILD:-$HS1_ROOT/build}"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$HS1_JOBS" --target hs1-render >/dev/null
render="$build/tools/hs1-render/hs1-render"

work="$(mktemp -d "${TMPDIR:-/tmp}/hs1-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The inputs of the format comparisons: SECONDS of pink noise and a tone at
# 48 kHz, as $work/mono16.wav (mono 16-bit) and $work/stereo24.wav (stereo
# 24-bit).
two_shapes() {
    local seconds="$1"
    step "input: $seconds s of pink noise and a tone at 48 kHz, mono 16-bit and stereo 24-bit"
    timeout 300 sox -n -r 48000 -c 1 -b 16 "$work/mono16.wav" synth "$seconds" pinknoise \
        synth "$seconds" sine mix 440 vol 0.25
    timeout 300 sox -n -r 48000 -c 2 -b 24 "$work/stereo24.wav" synth "$seconds" pinknoise \
        synth "$seconds" sine mix 440 vol 0.25
}

# Wall time of one command in seconds; fails the benchmark when it fails.
# Read from bash's own clock: two `date` processes would add some
# milliseconds to every time.
seconds_of() {
    local start end
    start=$EPOCHREALTIME
    timeout 600 "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

# The median and the spread (slowest over fastest) of times, one a line.
median() {
    sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
spread() {
    sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f", high / low }'
}

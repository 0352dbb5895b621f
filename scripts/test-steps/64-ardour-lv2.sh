# SPDX-License-Identifier: MIT
# Ardour 7 (Debian's) as a host of the LV2 plug-in, headless on its dummy
# audio backend, one session run per check:
#   a. a render through a mono track with Cutoff and Gain set by the host
#      shows the shelf (shelf_check gains) and has the bits of hs1-render's
#      LV2 render of the same input at the values Ardour reports;
#   b. a factory preset loads: Ardour reports its values;
#   c. a saved session, reopened, has its values back, and renders with them
#      bit for bit as hs1-render does;
#   d. a host automation lane on Gain (a ramp over one second) plays without
#      a click: the output's second difference stays within what a smooth
#      100 Hz sine at the louder end gives, and the gain did change.
# Uses the LV2 bundle, hs1-render and shelf_check that 10-linux-gcc.sh builds
# in build/, and the session scripts tests/ardour/lv2_*.lua. Ardour's
# headless interpreter sometimes crashes in its own teardown: such a run is
# said to be the host's crash and run again (ardour_lv2_session).
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"

ensure_packages ardour sox libsndfile1-dev libcli11-dev pkg-config liblilv-dev python3

here="$HS1_ROOT/tests/ardour"
build="$HS1_ROOT/build"
cutoff=2000 gain=6
preset=Air preset_cutoff=8000 preset_gain=6
saved_cutoff=3150 saved_gain=-9.5
ramp_from=-12 ramp_to=12

work="$(mktemp -d /tmp/hs1-ardour-lv2.XXXXXX)"
cleanup() {
    if [ "$failed" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "(logs and renders kept in $work)"
    fi
}
trap cleanup EXIT

built "$build" "$work/build.log" tl_example_fx_hs1_lv2 shelf_check hs1-render || exit 1
check="$build/tests/ardour/shelf_check"
render_tool="$build/tools/hs1-render/hs1-render"

# A fresh Ardour user per run, which finds the LV2 bundle on LV2_PATH.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$work/lv2"
config="$XDG_CONFIG_HOME/ardour7"
mkdir -p "$config/scripts" "$config/export" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$LV2_PATH" "$work/out"
cp "$here/test_signal.lua" "$here/lv2_sine_signal.lua" "$config/scripts/"
cp "$here/float_wav.preset" "$config/export/hs1-float-wav.preset"
cp -R "$build/tl_example_fx_hs1.lv2" "$LV2_PATH/"
bundle="$LV2_PATH/tl_example_fx_hs1.lv2"

# One session run: a Lua script of tests/ardour in Ardour's headless
# interpreter, bounded. Ardour's interpreter crashes now and then, in its own
# teardown above all, with Ardour's own LV2 plug-ins as with ours. A run that
# ends by a signal after the script said "results written" (all it writes is
# complete, and the checks below judge it) stands, with a note. One that ends
# by a signal earlier is said to be the host's crash and run again, twice at
# most, from a fresh session when it makes one; a third crash, a Lua error or
# a timeout fails. Arguments: name, script, "new" (the script creates
# SESSION_DIR) or "open", SESSION_DIR, the script's other arguments.
ardour_lv2_session() {
    local name="$1" script="$2" kind="$3"
    shift 3
    local log="$work/$name.log" attempt rc
    for attempt in 1 2 3; do
        [ "$kind" = new ] && rm -rf "$1"
        rc=0
        # "--": values such as -9.5 would otherwise read as options.
        timeout 120 ardour7-lua -- "$here/$script" "$here" "$@" >"$log" 2>&1 || rc=$?
        if [ "$rc" -eq 0 ]; then
            return 0
        fi
        if [ "$rc" -gt 128 ] && grep -q 'results written' "$log"; then
            echo "note: Ardour's interpreter crashed (signal $((rc - 128))) in its teardown after" \
                "session run '$name' had written its results: the host's own fault; they stand"
            return 0
        fi
        if [ "$rc" -le 128 ] || [ "$attempt" -eq 3 ]; then
            break
        fi
        echo "note: Ardour's interpreter crashed (signal $((rc - 128))) in session run '$name'," \
            "attempt $attempt: the host's own fault; running it again"
    done
    echo "---- Ardour session run '$name' ($script) failed with $rc; end of $log:"
    tail -n 20 "$log"
    return 1
}

# The export in a folder; the file name is Ardour's choice.
export_file() {
    find "$1" -maxdepth 1 -name '*.wav' 2>/dev/null | head -n 1 || true
}

# hs1-render through the LV2 bundle over the input an export carries on
# channel 2, against the export's channel 1, bit for bit.
# Arguments: export, name, settings NAME=VALUE...
compare_with_renderer() {
    local export="$1" name="$2"
    shift 2
    local settings=() setting
    for setting in "$@"; do
        settings+=(--set "$setting")
    done
    local input="$work/$name-input.wav" reference="$work/$name-reference.wav"
    if "$check" split "$export" "$input" &&
        timeout 60 "$render_tool" --plugin "$bundle" --float "${settings[@]}" "$input" -o "$reference" \
            >"$work/$name-render.log" 2>&1; then
        counted "$check" compare "$export" "$reference" 0 bit-exact
    else
        cat "$work/$name-render.log"
        fail "hs1-render on $name"
    fi
}

step "a. render with Cutoff $cutoff Hz and Gain $gain dB set by the host, b. preset $preset"
session="$work/session"
if ardour_lv2_session render lv2_render_session.lua new "$session" "$work/out" \
    "$cutoff" "$gain" "$preset" "$saved_cutoff" "$saved_gain"; then
    mapfile -t delivered <"$work/out/delivered.txt"
    pass "LV2 session built, parameters set, master exported; the host reports ${delivered[*]}"
    render="$(export_file "$work/out/render")"
    counted "$check" gains "$render" "$cutoff" "$gain"
    compare_with_renderer "$render" delivered "${delivered[@]}"
    counted "$check" params "$work/out/preset.txt" Cutoff="$preset_cutoff" Gain="$preset_gain"
else
    fail "LV2 render session"
fi

step "c. saved session, reopened"
if [ -f "$session/hs1.ardour" ] &&
    ardour_lv2_session reopen lv2_reopen_session.lua open "$session" "$work/out"; then
    counted "$check" params "$work/out/restored.txt" Cutoff="$saved_cutoff" Gain="$saved_gain"
    mapfile -t saved <"$work/out/saved.txt"
    compare_with_renderer "$(export_file "$work/out/reopened")" reopened "${saved[@]}"
else
    fail "LV2 reopen session (or no saved session)"
fi

step "d. an automation lane on Gain from $ramp_from to $ramp_to dB"
if ardour_lv2_session automation lv2_automation_session.lua new "$work/automation" "$work/out" \
    "$ramp_from" "$ramp_to"; then
    counted python3 - "$(export_file "$work/out/automated")" "$ramp_from" "$ramp_to" <<'PY'
import math, struct, sys
path, low, high = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
raw = open(path, "rb").read()
at, channels, data = 12, 0, b""
while at + 8 <= len(raw):
    tag, size = raw[at:at + 4], struct.unpack("<I", raw[at + 4:at + 8])[0]
    if tag == b"fmt ":
        channels = struct.unpack("<H", raw[at + 10:at + 12])[0]
    elif tag == b"data":
        data = raw[at + 8:at + 8 + size]
    at += 8 + size + (size & 1)
samples = struct.unpack(f"<{len(data) // 4}f", data)
shelf = samples[0::channels]
rate = 48000
# From 0.1 s (the sine's own start is a step in its slope) to the end.
part = shelf[rate // 10:]
peak = max(abs(x) for x in part)
second = max(abs(part[i] - 2 * part[i - 1] + part[i - 2]) for i in range(2, len(part)))
# A 100 Hz sine of that peak changes its slope by at most w^2 * peak per sample.
smooth = (2 * math.pi * 100 / rate) ** 2 * peak
ok = second <= 1.5 * smooth
print(f"{'PASS' if ok else 'FAIL'} no click: largest second difference {second:.3g}, "
      f"a smooth sine of the peak {peak:.3g} gives {smooth:.3g}")
def level(start, end):
    return max(abs(x) for x in shelf[int(start * rate):int(end * rate)])
# At 100 Hz, five times the cutoff, the shelf passes a little less than its
# whole gain: the level follows the lane to within 2 dB.
change = 20 * math.log10(level(1.7, 1.9) / level(0.2, 0.4))
ok = abs(change - (high - low)) < 2
print(f"{'PASS' if ok else 'FAIL'} the lane played: the level changed by {change:.2f} dB "
      f"(the lane: {high - low:.2f} dB)")
PY
else
    fail "LV2 automation session"
fi

echo
summary "ardour lv2"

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
#      100 Hz sine at the louder end gives, and the gain did change;
#   e. Ardour lists every factory preset of the bundle, and each one loaded
#      gives the plug-in its values.
# Uses the LV2 bundle, hs1-render and shelf_check that 10-linux-gcc.sh builds
# in build/, and the session scripts tests/ardour/lv2_*.lua. Ardour runs on
# jemalloc, and a session that Ardour itself crashes is run again
# (scripts/ardour.sh): see tests/ardour/README.md.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"
source "$HS1_ROOT/scripts/ardour.sh"

ensure_packages ardour libjemalloc2 sox libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config \
    liblilv-dev python3

here="$HS1_ROOT/tests/ardour"
build="$HS1_ROOT/build"
cutoff=2000 gain=6
# The first factory preset, loaded in the render session.
IFS='|' read -r preset preset_cutoff preset_gain < <(factory_presets)
saved_cutoff=3150 saved_gain=-9.5
ramp_from=-12 ramp_to=12

host_work hs1-ardour-lv2

built "$build" "$work/build.log" tl_example_fx_hs1_lv2 shelf_check hs1-render || exit 1
check="$build/tests/ardour/shelf_check"
render_tool="$build/tools/hs1-render/hs1-render"

# A fresh Ardour user per run, which finds the LV2 bundle on LV2_PATH.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$work/lv2"
config="$XDG_CONFIG_HOME/ardour7"
mkdir -p "$config/scripts" "$config/export" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$LV2_PATH"
cp "$here/test_signal.lua" "$here/lv2_sine_signal.lua" "$config/scripts/"
cp "$here/float_wav.preset" "$config/export/hs1-float-wav.preset"
cp -R "$build/tl_example_fx_hs1.lv2" "$LV2_PATH/"
bundle="$LV2_PATH/tl_example_fx_hs1.lv2"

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
render_out="$work/out-render"
# Every attempt of a session starts from nothing of an earlier one.
fresh_render() {
    rm -rf "$session" "$render_out"
    mkdir -p "$render_out"
}
if ardour_session lv2-render fresh_render "$here/lv2_render_session.lua" "$here" "$session" "$render_out" \
    "$cutoff" "$gain" "$preset" "$saved_cutoff" "$saved_gain"; then
    mapfile -t delivered <"$render_out/delivered.txt"
    pass "LV2 session built, parameters set, master exported; the host reports ${delivered[*]}"
    render="$(export_file "$render_out/render")"
    counted "$check" gains "$render" "$cutoff" "$gain"
    compare_with_renderer "$render" delivered "${delivered[@]}"
    counted "$check" params "$render_out/preset.txt" Cutoff="$preset_cutoff" Gain="$preset_gain"
else
    fail "LV2 render session"
fi

step "c. saved session, reopened"
reopen_out="$work/out-reopen"
saved_session="$work/session-saved"
# Each attempt reopens the session as the render left it.
fresh_reopen() {
    ardour_copy_back "$saved_session" "$session" "$reopen_out"
}
if [ -f "$session/hs1.ardour" ] && cp -a "$session" "$saved_session" &&
    ardour_session lv2-reopen fresh_reopen "$here/reopen_session.lua" "$here" "$session" "$reopen_out"; then
    counted "$check" params "$reopen_out/restored.txt" Cutoff="$saved_cutoff" Gain="$saved_gain"
    mapfile -t saved <"$render_out/saved.txt"
    compare_with_renderer "$(export_file "$reopen_out/reopened")" reopened "${saved[@]}"
else
    fail "LV2 reopen session (or no saved session)"
fi

step "d. an automation lane on Gain from $ramp_from to $ramp_to dB"
automation_out="$work/out-automation"
fresh_automation() {
    rm -rf "$work/automation" "$automation_out"
    mkdir -p "$automation_out"
}
if ardour_session lv2-automation fresh_automation "$here/lv2_automation_session.lua" "$here" \
    "$work/automation" "$automation_out" "$ramp_from" "$ramp_to"; then
    counted python3 - "$(export_file "$automation_out/automated")" "$ramp_from" "$ramp_to" <<'PY'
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

step "e. every factory preset, as the bundle lists it"
preset_session="$work/session-presets"
preset_out="$work/out-presets"
fresh_presets() {
    rm -rf "$preset_session" "$preset_out"
    mkdir -p "$preset_out"
}
if ardour_session lv2-presets fresh_presets "$here/presets_session.lua" "$here" "$preset_session" \
    "$preset_out" LV2; then
    ardour_factory_presets "$check" "$preset_out"
else
    fail "LV2 presets session"
fi

echo
echo "Ardour's own crashes retried: $host_retries"
summary "ardour lv2"

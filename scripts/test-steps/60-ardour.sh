# SPDX-License-Identifier: MIT
# Ardour 7 (Debian's) as a real host, headless on its dummy audio backend:
#   a. its VST3 scanner indexes the bundle with our name, vendor and subcategory;
#   b. a render through a mono track with Cutoff and Gain set by the host shows
#      the shelf: gains at 100 Hz and 10 kHz within 0.1 dB of the analog shelf;
#   c. the same render agrees with hs1-render's for the same input and settings;
#   d. a saved session with changed parameters, reopened, restores them through
#      the plug-in's own state chunk alone: the controller reads them back
#      and the reopened render is bit-identical to hs1-render's at them;
#   e. the factory presets, copied into the user's VST 3 preset folder, are
#      listed by Ardour, and each one loaded gives the plug-in its values;
#      a preset file of another class is listed and refused.
# Uses the bundle, hs1-render and shelf_check (tests/ardour) that
# 10-linux-gcc.sh builds in build/. Ardour runs on jemalloc, and a session
# that Ardour itself crashes is run again (scripts/ardour.sh): see
# tests/ardour/README.md.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/ardour.sh"
source "$HS1_ROOT/scripts/checks.sh"

# libsndfile: hs1-render is built only where it is found.
ensure_packages ardour libjemalloc2 sox libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config

here="$HS1_ROOT/tests/ardour"
build="$HS1_ROOT/build"
plugin_name="$(product_fact HS1_PLUGIN_NAME)"
# The render's settings, and the other ones the saved session gets.
cutoff=1000 gain=6
saved_cutoff=3150 saved_gain=-9.5

host_work hs1-ardour

if [ ! -f "$build/build.ninja" ]; then
    fail "$build is not configured; run 10-linux-gcc.sh first"
    exit 1
fi
# All are up to date after 10-linux-gcc.sh; this is for a run of this step alone.
cmake --build "$build" -j "$HS1_JOBS" --target tl_example_fx_hs1 hs1_vst3_presets shelf_check \
    >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "building the bundle and shelf_check"; exit 1; }
check="$build/tests/ardour/shelf_check"
# Configure again in case libsndfile came only now: hs1-render's target exists
# only where configure found it.
{ cmake -S "$HS1_ROOT" -B "$build" && cmake --build "$build" -j "$HS1_JOBS" --target hs1-render; } \
    >"$work/build.log" 2>&1 || cat "$work/build.log"
render_tool="$(find "$build/tools" -type f -name hs1-render -perm -u+x 2>/dev/null | head -n 1 || true)"

# A fresh Ardour user per run: Ardour takes VST3_PATH at its first start and
# keeps it in its configuration, and its sessions read only the scanner's cache.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export VST3_PATH="$work/vst3"
config="$XDG_CONFIG_HOME/ardour7"
mkdir -p "$config/scripts" "$config/export" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$VST3_PATH"
cp "$here/test_signal.lua" "$config/scripts/"
cp "$here/float_wav.preset" "$config/export/hs1-float-wav.preset"
# The cache is keyed by the bundle's path: scan exactly the copy Ardour loads.
cp -R "$build/tl_example_fx_hs1.vst3" "$VST3_PATH/"
bundle="$VST3_PATH/tl_example_fx_hs1.vst3"
# Ardour trusts a cache entry only when it is strictly newer, in whole
# seconds, than the module; a copy made in the second of the scan would be
# skipped without a word.
find "$bundle" -exec touch -d '2000-01-01 00:00:00 UTC' {} +

# Exports land in a folder of their own; the file name is Ardour's choice.
export_file() {
    local file
    file="$(find "$1" -maxdepth 1 -name '*.wav' 2>/dev/null | head -n 1 || true)"
    if [ -n "$file" ]; then
        soxi "$file" 2>/dev/null | grep -E 'Channels|Sample Rate|Duration|Encoding' | sed 's/^/    /' >&2 || true
    fi
    echo "$file"
}

# hs1-render over the plug-in input that an export carries on channel 2,
# then the export's channel 1 against it from the first sample: the session
# scripts restart the plug-in at its settings, so no glide is left in
# Ardour's render, and hs1-render starts at its settings too.
# Arguments: export, name, limit (db or bit-exact), settings NAME=VALUE...
compare_with_renderer() {
    local export="$1" name="$2" limit="$3"
    shift 3
    if [ -z "$render_tool" ]; then
        fail "hs1-render not built in $build/tools"
        return
    fi
    local settings=()
    local setting
    for setting in "$@"; do
        settings+=(--set "$setting")
    done
    echo "hs1-render ${settings[*]}"
    local input="$work/$name-input.wav" reference="$work/$name-reference.wav"
    if "$check" split "$export" "$input" &&
        timeout 60 "$render_tool" --plugin "$bundle" --float "${settings[@]}" "$input" -o "$reference" \
            >"$work/$name-render.log" 2>&1; then
        if [ "$limit" = bit-exact ]; then
            counted "$check" compare "$export" "$reference" 0 bit-exact
        else
            counted "$check" compare "$export" "$reference" 0
        fi
    else
        cat "$work/$name-render.log"
        fail "hs1-render on $name"
    fi
}

step "a. Ardour's VST3 scanner"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst3-scanner -f "$bundle" \
    >"$work/scan.log" 2>&1 || true
cat "$work/scan.log"
# The scanner exits 0 even when the module fails to load: judge its output
# and the cache it writes.
cache="$(grep -l "bundle=\"$bundle\"" "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2>/dev/null | head -n 1 || true)"
if grep -q '\[ERROR\]' "$work/scan.log" || [ -z "$cache" ]; then
    fail "scanner: errors, or no cache entry for $bundle"
else
    info="$(grep '<VST3Info ' "$cache")"
    for field in "name=\"$plugin_name\"" "vendor=\"$(product_fact HS1_VENDOR)\"" \
        "category=\"$(product_fact HS1_SUBCATEGORIES)\"" \
        'n_inputs="1"' 'n_outputs="1"'; do
        if grep -qF "$field" <<<"$info"; then
            pass "scanner cache: $field"
        else
            fail "scanner cache lacks $field: $info"
        fi
    done
fi

step "b. render with Cutoff $cutoff Hz and Gain $gain dB set by the host"
session="$work/session"
render_out="$work/out-render"
# Every attempt of a session starts from nothing of an earlier one.
fresh_render() {
    rm -rf "$session" "$render_out"
    mkdir -p "$render_out"
}
if ardour_session render fresh_render "$here/render_session.lua" "$here" "$session" "$render_out" \
    "$cutoff" "$gain" "$saved_cutoff" "$saved_gain"; then
    mapfile -t delivered <"$render_out/delivered.txt"
    pass "session built, parameters set, master exported; the host reports ${delivered[*]}"
    render="$(export_file "$render_out/render")"
    counted "$check" gains "$render" "$cutoff" "$gain"

    step "c. the render against hs1-render"
    # Ardour keeps normalized values in single precision: its processor got
    # the values Ardour reports, which differ from the requested ones in the
    # last bits. At those, the two hosts must agree bit for bit.
    compare_with_renderer "$render" requested db Cutoff="$cutoff" Gain="$gain"
    compare_with_renderer "$render" delivered bit-exact "${delivered[@]}"
else
    fail "render session"
fi

step "d. saved session, reopened"
ardour_file="$session/hs1.ardour"
reopen_out="$work/out-reopen"
saved_session="$work/session-saved"
# Ardour saves each parameter value twice on its own (<Port> and
# <Controllable>) besides the plug-in's state chunk. Without the first two,
# only the chunk that getState wrote can bring the values back.
own_values='<Port id="(1784049613|1751840511)" |<Controllable name="(Cutoff|Gain)" .* parameter="[01]"'
# Each attempt reopens the session as the render left it.
fresh_reopen() {
    ardour_copy_back "$saved_session" "$session" "$reopen_out"
}
if [ -f "$ardour_file" ] && [ "$(grep -cE "$own_values" "$ardour_file")" -eq 4 ] &&
    grep -q '<chunk>' "$ardour_file"; then
    sed -i -E "/$own_values/d" "$ardour_file"
    cp -a "$session" "$saved_session"
    if ardour_session reopen fresh_reopen "$here/reopen_session.lua" "$here" "$session" "$reopen_out"; then
        counted "$check" params "$reopen_out/restored.txt" Cutoff="$saved_cutoff" Gain="$saved_gain"
        # The audio must follow them too. (Ardour hands the values the
        # controller took from the chunk to the processor as parameter
        # changes as well, so this host cannot tell a processor that
        # ignores setState; the host tests do.)
        mapfile -t saved <"$render_out/saved.txt"
        compare_with_renderer "$(export_file "$reopen_out/reopened")" reopened bit-exact "${saved[@]}"
    else
        fail "reopen session"
    fi
else
    fail "saved session missing, or not holding the parameter values and a state chunk"
fi

step "e. the factory presets from the user's VST 3 preset folder"
preset_session="$work/session-presets"
preset_out="$work/out-presets"
fresh_presets() {
    rm -rf "$preset_session" "$preset_out"
    mkdir -p "$preset_out"
}
# The presets as the build wrote them, in the folder Ardour searches
# (~/.vst3/presets/<vendor>/<plug-in name>/), and one more whose class id
# differs in its first character: Ardour lists it, the load must fail.
preset_folder="$HOME/.vst3/presets/$(product_fact HS1_VENDOR)/$plugin_name"
mkdir -p "$preset_folder"
cp "$build/vst3-presets/$(product_fact HS1_VENDOR)/$plugin_name/"*.vstpreset "$preset_folder/"
other_class="Another class"
cp "$preset_folder/$(ls "$preset_folder" | head -n 1)" "$preset_folder/$other_class.vstpreset"
printf '0' | dd of="$preset_folder/$other_class.vstpreset" bs=1 seek=8 conv=notrunc status=none
if ardour_session presets fresh_presets "$here/presets_session.lua" "$here" "$preset_session" \
    "$preset_out" VST3; then
    ardour_factory_presets "$check" "$preset_out"
    if grep -qx 'loaded=false' "$preset_out/$other_class.txt" 2>/dev/null; then
        pass "a preset file of another class is listed and refused"
    else
        fail "a preset file of another class was not refused (or not listed)"
    fi
else
    fail "presets session"
fi

echo
echo "Ardour's own crashes retried: $host_retries"
summary ardour

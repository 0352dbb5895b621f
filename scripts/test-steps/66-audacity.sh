# SPDX-License-Identifier: MIT
# Audacity 3.2 (Debian's) as a host of the LV2 plug-in, on a display of its
# own (Xvfb), driven through its scripting pipes (mod-script-pipe):
#   a. its scan of new plug-ins registers ours, valid and enabled, with our
#      name and vendor, as a real-time capable effect;
#   b. mono files at 44.1 and 48 kHz, each with chosen values (user presets
#      in pluginsettings.cfg: Audacity ignores values that scripting passes
#      to an LV2 effect) and with every factory preset, applied and exported
#      as 32-bit float WAV: each export bit-identical to hs1-render's render
#      of the same file at the same values through the VST 3 plug-in (the
#      formats give the same bits: 62-lv2.sh), so that a fault of the LV2
#      plug-in alone shows; with the chosen values,
#      the shelf's gains at 100 Hz and 10 kHz within 0.1 dB of the analog
#      shelf's (shelf_check, tests/ardour), which no plug-in can match
#      that is wrong in the same way as the one it renders with;
#   c. Audacity ran the plug-in from the bundle given to it, no other copy.
# The scripting pipes' names are fixed per user, so runs of this step wait
# for each other, and the step refuses to start beside another Audacity of
# the same user. An Audacity that crashes is run again from a clean start
# (scripts/host_attempts.sh); see tests/audacity/README.md.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"
source "$HS1_ROOT/scripts/host_attempts.sh"

ensure_packages audacity xvfb python3 libsndfile1-dev libcli11-dev pkg-config liblilv-dev

here="$HS1_ROOT/tests/audacity"
build="$HS1_ROOT/build"
float_wav="$HS1_ROOT/tests/support/float_wav.py"
uri="$(product_fact HS1_VENDOR_URL)/lv2/tl_example_fx_hs1"
plugin_name="$(product_fact HS1_PLUGIN_NAME)"
vendor="$(product_fact HS1_VENDOR)"
# Audacity's scripting id of an effect: its name's words, capitalised, run
# together.
command_id="$(sed -E 's/(^| )([a-z])/\1\U\2/g; s/ //g' <<<"$plugin_name")"
# Audacity keeps an LV2 effect's settings under this id, in base64.
settings_id="$(printf 'Effect_LV2_%s_%s' "$vendor" "$plugin_name" | base64 -w0)"
module="$(dpkg -L audacity | grep '/mod-script-pipe\.so$' | head -n 1)"
to_pipe="/tmp/audacity_script_pipe.to.$(id -u)"
from_pipe="/tmp/audacity_script_pipe.from.$(id -u)"
rates=(44100 48000)
# The chosen values, "cutoff gain [gains]": inside the range, and its ends;
# "gains" where the analog shelf is the measure (near the Nyquist frequency
# the digital shelf departs from it by design).
chosen=("2000 6 gains" "250 -12.5 gains" "20000 -20")

host_work hs1-audacity
built "$build" "$work/build.log" tl_example_fx_hs1_lv2 tl_example_fx_hs1 hs1-render shelf_check || exit 1
render_tool="$build/tools/hs1-render/hs1-render"
check="$build/tests/ardour/shelf_check"
mkdir -p "$work/lv2" "$work/cwd" "$work/in"
cp -R "$build/tl_example_fx_hs1.lv2" "$work/lv2/"
bundle="$work/lv2/tl_example_fx_hs1.lv2"

# One Audacity of this user at a time: the pipes are the same for all.
exec 9>"/tmp/hs1-audacity.$(id -u).lock"
if ! flock -w 600 9; then
    fail "another run of this step held /tmp/hs1-audacity.$(id -u).lock for ten minutes"
    summary audacity
    exit 1
fi
# (An ended Audacity may linger as a zombie: it holds no pipe.)
if pgrep -u "$(id -u)" -r R,S,D,T -x audacity >/dev/null; then
    fail "another Audacity of this user is running: its scripting pipes are the ones this step needs"
    summary audacity
    exit 1
fi

xvfb_pid="" audacity_pid=""
host_stop() {
    [ -z "$audacity_pid" ] || kill -KILL "$audacity_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
Xvfb -displayfd 8 -nolisten tcp -screen 0 1280x1024x24 8>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    fail "Xvfb did not start"
    summary audacity
    exit 1
fi

# A fresh user per attempt. The working folder is an empty one: Audacity
# also searches a relative "lv2" folder for bundles, and lilv crashes on a
# bundle found there.
export HOME="$work/home" LV2_PATH="$work/lv2" DISPLAY=":$(cat "$work/display")"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
config="$XDG_CONFIG_HOME/audacity"
# The module loads only when its path and its file's time (local) match;
# [Version] keeps the welcome dialog away. The WAV exporter writes 32-bit
# float (libsndfile's SF_FORMAT_FLOAT, 6, for SF_FORMAT_WAV, 0x10000).
write_config() {
    cat >"$config/audacity.cfg" <<EOF
PrefsVersion=1.1.1r1
[GUI]
ShowSplashScreen=0
[Version]
Major=3
Minor=2
Micro=4
[Directories]
TempDir=$work/home/temp
[Module]
mod-script-pipe=$1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -d "@$(stat -c %Y "$module")" +%Y-%m-%dT%H:%M:%S)
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
EOF
}
fresh_home() {
    rm -rf "$HOME"
    # An earlier attempt's crash reports and loader lists stay beside its log.
    [ ! -d "$work/tmp" ] || mv "$work/tmp" "$(mktemp -u "$work/tmp.XXXXXX")"
    mkdir -p "$config" "$HOME/temp" "$work/tmp"
}
# start_audacity LOG: Audacity in the background as $audacity_pid; its crash
# reports go to $work/tmp, and the dynamic loader's list of the files it
# loads (LD_DEBUG) to $work/tmp/loaded.PID.
start_audacity() {
    (cd "$work/cwd" && TMPDIR="$work/tmp" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/tmp/loaded" exec audacity) \
        >"$1" 2>&1 </dev/null &
    audacity_pid=$!
}
# A crash report ("Audacity_dbgrpt-*") is the sign of a crash Audacity
# caught: it then waits on the report's dialog instead of dying.
crashed() {
    compgen -G "$work/tmp/Audacity_dbgrpt-*" >/dev/null
}
# verdict LOG STATUS: a failed run's kind, from Audacity's exit STATUS: 2
# for a crash, 1 for any other failure.
verdict() {
    local log="$1" status="$2"
    if crashed || { [ "$status" != hang ] && [ "$status" -gt 128 ]; }; then
        echo "Audacity crashed (exit status $status; crash reports:" \
            "$(cd "$work/tmp" && ls -d Audacity_dbgrpt-* 2>/dev/null | paste -sd' '))" >>"$log"
        return 2
    fi
    return 1
}

step "a. Audacity's scan of new plug-ins"
registry="$config/pluginregistry.cfg"
# New plug-ins are checked in a child process that loads the scripting
# module too and takes its pipes, which blocks the main one: scan with the
# module off, stop Audacity once the registry lists the plug-in.
scan_prepare() {
    fresh_home
    write_config 0
}
scan_run() {
    local log="$1"
    start_audacity "$log"
    for _ in $(seq 1 300); do
        grep -qF "Path=$uri" "$registry" 2>/dev/null && break
        host_running "$audacity_pid" || break
        sleep 0.1
    done
    if crashed || ! host_running "$audacity_pid"; then
        host_wait "$audacity_pid" 5
        audacity_pid=""
        verdict "$log" "$host_status"
        return
    fi
    kill -TERM "$audacity_pid"
    host_wait "$audacity_pid" 20
    audacity_pid=""
    grep -qF "Path=$uri" "$registry" 2>/dev/null || { echo "the registry does not list $uri" >>"$log"; return 1; }
}
if host_attempts Audacity scan scan_prepare scan_run; then
    cp "$registry" "$work/registry.cfg"
    # The plug-in's group: from its Path line to the next group.
    entry="$(sed -n "\\|^Path=$uri\$|,/^\\[/p" "$registry")"
    for field in "Name=$plugin_name" "Vendor=$vendor" Valid=1 Enabled=1 EffectType=Process \
        EffectFamily=LV2 EffectRealtime=1; do
        if grep -qxF "$field" <<<"$entry"; then
            pass "registry: $field"
        else
            fail "registry lacks $field: $entry"
        fi
    done
else
    fail "Audacity's scan"
fi

step "b. exports at ${rates[*]} Hz, chosen values and every factory preset, against hs1-render"
# Cases, one line each: "rate|name|preset|cutoff|gain|gains", the preset as
# Use_Preset takes it, gains set where shelf_check measures the export.
cases=()
for rate in "${rates[@]}"; do
    # The tones that shelf_check measures, then noise and a sweep.
    python3 "$float_wav" write "$rate" "$work/in/$rate.wav" tones:1 noise:1
    n=0
    for row in "${chosen[@]}"; do
        read -r cutoff gain gains <<<"$row"
        n=$((n + 1))
        cases+=("$rate|values-$n|User Preset:hs1-$n|$cutoff|$gain|$gains")
    done
    while IFS='|' read -r label cutoff gain; do
        cases+=("$rate|${label// /-}|Factory Preset:$label|$cutoff|$gain|")
    done < <(factory_presets)
done
# The user presets, as Audacity saves them.
{
    echo "pluginsettingsversion=1.0"
    n=0
    for row in "${chosen[@]}"; do
        read -r cutoff gain _ <<<"$row"
        n=$((n + 1))
        echo "[pluginsettings/base64\\:${settings_id//=/\\=}/private/UserPresets/hs1-$n]"
        echo "Parameters=Cutoff=\"$cutoff\" Gain=\"$gain\""
    done
} >"$work/pluginsettings.cfg"
# Each case: a file imported into an emptied project (which takes its
# rate), the effect applied to all of it, exported.
for entry in "${cases[@]}"; do
    IFS='|' read -r rate name preset _ <<<"$entry"
    cat <<EOF
RemoveTracks:
Import2: Filename="$work/in/$rate.wav"
SelectAll:
$command_id: Use_Preset="$preset"
Export2: Filename="$work/out/$rate-$name.wav" NumChannels=1
EOF
done >"$work/commands.txt"
# Closing an unsaved project asks, and so does saving an empty one; a saved
# one closes at once.
printf 'SaveProject2: Filename="%s"\nExit:\n' "$work/home/temp/hs1.aup3" >"$work/exit.txt"
apply_prepare() {
    fresh_home
    write_config 1
    cp "$work/registry.cfg" "$registry"
    cp "$work/pluginsettings.cfg" "$config/pluginsettings.cfg"
    rm -rf "$work/out"
    mkdir -p "$work/out"
}
apply_run() {
    local log="$1" rc=0
    # Stale pipes of an earlier Audacity would be opened before the new one
    # makes its own. A reply takes milliseconds; 20 s without one is a
    # dialog, or a crash that Audacity's report holds.
    rm -f "$to_pipe" "$from_pipe"
    start_audacity "$log.audacity"
    python3 "$here/audacity_pipe.py" "$to_pipe" "$from_pipe" "$work/commands.txt" 20 >"$log" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ]; then
        python3 "$here/audacity_pipe.py" "$to_pipe" "$from_pipe" "$work/exit.txt" 20 >>"$log" 2>&1 || rc=$?
    fi
    # After a failure, Audacity waits on a dialog: a second is enough.
    host_wait "$audacity_pid" "$([ "$rc" -eq 0 ] && echo 30 || echo 1)"
    audacity_pid=""
    cat "$log.audacity" >>"$log"
    if [ "$rc" -eq 0 ] && [ "$host_status" = 0 ]; then
        return 0
    fi
    echo "pipe client exit $rc, Audacity's exit status $host_status" >>"$log"
    verdict "$log" "$host_status"
}
if [ -f "$work/registry.cfg" ] && host_attempts Audacity apply apply_prepare apply_run; then
    pass "Audacity applied and exported ${#cases[@]} cases through its scripting pipes, then quit"
    for entry in "${cases[@]}"; do
        IFS='|' read -r rate name preset cutoff gain gains <<<"$entry"
        reference="$work/out/$rate-$name.reference.wav"
        if ! timeout 60 "$render_tool" --plugin "$build/tl_example_fx_hs1.vst3" --float --set "Cutoff=$cutoff" \
            --set "Gain=$gain" "$work/in/$rate.wav" -o "$reference" >"$work/render.log" 2>&1; then
            cat "$work/render.log"
            fail "hs1-render at Cutoff $cutoff Hz, Gain $gain dB"
        elif difference="$(python3 "$float_wav" same "$work/out/$rate-$name.wav" "$reference" 2>&1)"; then
            pass "$rate Hz, $preset (Cutoff $cutoff Hz, Gain $gain dB): bit-identical to hs1-render"
        else
            fail "$rate Hz, $preset (Cutoff $cutoff Hz, Gain $gain dB) against hs1-render: $difference"
        fi
        if [ -n "$gains" ]; then
            if python3 "$float_wav" pair "$work/out/$rate-$name.wav" 0 "$work/in/$rate.wav" 0 1 \
                "$work/out/$rate-$name.pair.wav"; then
                counted "$check" gains "$work/out/$rate-$name.pair.wav" "$cutoff" "$gain"
            else
                fail "the shelf's gains at $rate Hz, $preset: not measured"
            fi
        fi
    done

    step "c. the plug-in Audacity ran"
    # Audacity unloads the module after each use: the loader's lists tell.
    mapfile -t loaded < <(cat "$work"/tmp/loaded.* | sed -n 's/.*file=\([^ ]*tl_example_fx_hs1[^ ]*\.so\) .*/\1/p' |
        sort -u)
    if [ "${loaded[*]}" = "$bundle/tl_example_fx_hs1.so" ]; then
        pass "Audacity ran the plug-in from $bundle alone"
    else
        fail "Audacity loaded these copies of the plug-in: ${loaded[*]:-none}"
    fi
else
    fail "Audacity's apply and export run"
fi

echo
echo "Audacity's own crashes retried: $host_retries"
summary audacity

# SPDX-License-Identifier: MIT
# Qtractor (Debian's) as a host of the LV2 and the CLAP plug-in, without a
# display (QT_QPA_PLATFORM=offscreen), on a JACK server of the step's own
# with the dummy driver. Each run opens a session, plays it through JACK's
# transport and captures the Master bus with ffmpeg's JACK input, in 32-bit
# float. For each format:
#   a. a session written by the step, the plug-in at chosen values on an
#      audio track that plays a mono clip: both channels of the capture,
#      aligned, bit-identical to hs1-render's render of the clip through the
#      VST 3 plug-in (the formats give the same bits), and the shelf's gains
#      at 100 Hz and 10 kHz within 0.1 dB of the analog shelf's
#      (shelf_check, tests/ardour);
#   b. the session that Qtractor saved of it (SIGUSR1) holds the values, and
#      reopened plays them again, bit for bit;
#   c. the saved session with other values, as a change between two runs:
#      the second run plays the new ones, bit for bit;
# and d. Qtractor ran the plug-ins it was given, no other copies.
# Qtractor hands a CLAP plug-in its values as its state, after activating it
# at its defaults: the values glide in from the defaults during the clip's
# leading silence, and the reference render glides the same way.
# Where /dev/snd/seq is missing, Qtractor's engine does not start: a stand-in
# for the sequencer (tests/qtractor/alsa_seq_stand_in.cpp, built here) is
# loaded with LD_PRELOAD; it delivers no MIDI. A run that Qtractor crashes is
# run again from a clean start (scripts/host_attempts.sh); see
# tests/qtractor/README.md.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"
source "$HS1_ROOT/scripts/host_attempts.sh"

ensure_packages qtractor jackd2 ffmpeg g++ libasound2-dev python3 libsndfile1-dev libcli11-dev \
    pkg-config liblilv-dev

here="$HS1_ROOT/tests/qtractor"
build="$HS1_ROOT/build"
float_wav="$HS1_ROOT/tests/support/float_wav.py"
uri="$(product_fact HS1_VENDOR_URL)/lv2/tl_example_fx_hs1"
rate=48000
# The clip, from the session's start: a second of silence (the first JACK
# period after a start is faded in, and a CLAP plug-in's values glide in),
# a second of the tones shelf_check measures, a second of noise and a sweep,
# half a second of silence (Qtractor fades a clip's last samples out).
clip_length=$((rate * 7 / 2))
cutoff=2000 gain=6
changed_cutoff=3150 changed_gain=-9.5
default_cutoff="$(sed -n 's/^#define HS1_CUTOFF_DEFAULT //p' "$HS1_ROOT/params/parameter_facts.h")"
default_gain="$(sed -n 's/^#define HS1_GAIN_DEFAULT (\{0,1\}\([-0-9.]*\))\{0,1\}$/\1/p' \
    "$HS1_ROOT/params/parameter_facts.h")"
label="$(product_fact HS1_PLUGIN_NAME | tr ' -' '__')"

host_work hs1-qtractor
built "$build" "$work/build.log" tl_example_fx_hs1_lv2 tl_example_fx_hs1_clap tl_example_fx_hs1 hs1-render \
    shelf_check || exit 1
render_tool="$build/tools/hs1-render/hs1-render"
check="$build/tests/ardour/shelf_check"
mkdir -p "$work/lv2" "$work/clap" "$work/session"
cp -R "$build/tl_example_fx_hs1.lv2" "$work/lv2/"
cp "$build/tl_example_fx_hs1.clap" "$work/clap/"
lv2_file="$work/lv2/tl_example_fx_hs1.lv2/tl_example_fx_hs1.so"
clap_file="$work/clap/tl_example_fx_hs1.clap"
python3 "$float_wav" write "$rate" "$work/session/input.wav" silence:1 tones:1 noise:1 silence:0.5

preload=""
if [ ! -e /dev/snd/seq ]; then
    if g++ -std=c++20 -O2 -Wall -Wextra -Werror -shared -fPIC -o "$work/alsa_seq_stand_in.so" \
        "$here/alsa_seq_stand_in.cpp" -lasound >"$work/stand-in.log" 2>&1; then
        preload="$work/alsa_seq_stand_in.so"
        echo "no /dev/snd/seq: Qtractor runs with the sequencer stand-in"
    else
        cat "$work/stand-in.log"
        fail "building the sequencer stand-in"
    fi
fi

# One run of this step at a time: its JACK server has a fixed name, so that
# a server that died without unregistering leaves an entry of JACK's shared
# registry that the next one of that name takes again (the registry holds
# few servers, and one of another name would never free it).
exec 9>"/tmp/hs1-qtractor.$(id -u).lock"
if ! flock -w 600 9; then
    fail "another run of this step held /tmp/hs1-qtractor.$(id -u).lock for ten minutes"
    summary qtractor
    exit 1
fi
jack_pid="" qtractor_pid="" capture_pid=""
host_stop() {
    local pid
    for pid in "$capture_pid" "$qtractor_pid"; do
        [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
    done
    # A JACK server ends cleanly on SIGTERM, leaving the registry as it was.
    if [ -n "$jack_pid" ]; then
        kill -TERM "$jack_pid" 2>/dev/null || true
        host_wait "$jack_pid" 10
    fi
}
export JACK_DEFAULT_SERVER="hs1-qtractor-$(id -u)" JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p 1024 >"$work/jackd.log" 2>&1 &
jack_pid=$!
jack_ports() {
    timeout 10 jack_lsp 2>/dev/null || true
}
# wait_for_port PORT PID: until PORT exists, or the process PID ended, or
# ten seconds passed.
wait_for_port() {
    local tenths
    for tenths in $(seq 1 100); do
        jack_ports | grep -qxF "$1" && return 0
        host_running "$2" || return 1
        sleep 0.1
    done
    return 1
}
if ! wait_for_port system:playback_1 "$jack_pid"; then
    cat "$work/jackd.log"
    fail "the JACK server did not start"
    summary qtractor
    exit 1
fi

# write_session FILE TYPE PLUGIN: the session template with the plug-in of
# TYPE, its file or URI PLUGIN, at its defaults.
write_session() {
    python3 - "$here/session.qtr.in" "$1" "$work/session" "$rate" "$clip_length" input.wav "$2" "$3" \
        "$label" "      <param index=\"0\" name=\"Cutoff\">$default_cutoff</param>
      <param index=\"1\" name=\"Gain\">$default_gain</param>" <<'PY'
import sys
template, out, directory, rate, length, clip, kind, plugin, label, params = sys.argv[1:]
text = open(template).read()
for key, value in (("DIRECTORY", directory), ("RATE", rate), ("LENGTH", length), ("FILE", clip),
                   ("TYPE", kind), ("PLUGIN", plugin), ("LABEL", label), ("PARAMS", params)):
    text = text.replace(f"@{key}@", value)
open(out, "w").write(text)
PY
}

# One run: Qtractor opens $session_file and plays it once from the start
# into $capture; with $save_on_stop set, it saves the session (SIGUSR1)
# before it is stopped. Returns 0; 2 when Qtractor failed on its own (it
# died by a signal, or played nothing, not even on the track without the
# plug-in); 1 for any other failure (scripts/host_attempts.sh).
session_file="" capture="" save_on_stop="" plugin_file=""
qtractor_run() {
    local log="$1"
    rm -rf "$work/home" "$capture"
    mkdir -p "$work/home"
    # The dynamic loader lists the files Qtractor loads in $work/loaded.PID.
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LV2_PATH="$work/lv2" QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$preload" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" qtractor "$session_file" \
        >"$log" 2>&1 </dev/null &
    qtractor_pid=$!
    if ! wait_for_port Qtractor:Dry/out_2 "$qtractor_pid"; then
        echo "Qtractor's buses did not appear" >>"$log"
        qtractor_verdict "$log"
        return
    fi
    # The session is loaded once its plug-in is: the loader lists it.
    for _ in $(seq 1 100); do
        grep -qs "file=$plugin_file " "$work/loaded.$qtractor_pid" && break
        sleep 0.1
    done
    # Channels 1 and 2 the Master bus, 3 and 4 the Dry one.
    ffmpeg -hide_banner -nostdin -loglevel error -f jack -channels 4 -i hs1-capture -c:a pcm_f32le \
        -y "$capture" >"$log.ffmpeg" 2>&1 &
    capture_pid=$!
    if ! wait_for_port hs1-capture:input_4 "$capture_pid" ||
        ! jack_connect Qtractor:Master/out_1 hs1-capture:input_1 >>"$log" 2>&1 ||
        ! jack_connect Qtractor:Master/out_2 hs1-capture:input_2 >>"$log" 2>&1 ||
        ! jack_connect Qtractor:Dry/out_1 hs1-capture:input_3 >>"$log" 2>&1 ||
        ! jack_connect Qtractor:Dry/out_2 hs1-capture:input_4 >>"$log" 2>&1; then
        cat "$log.ffmpeg" >>"$log"
        echo "the capture did not start" >>"$log"
        qtractor_verdict "$log"
        return
    fi
    # Qtractor follows JACK's transport; a locate and a start together
    # play silence.
    echo "locate 0" | timeout 10 jack_transport >/dev/null 2>&1
    sleep 1
    echo play | timeout 10 jack_transport >/dev/null 2>&1
    sleep "$(python3 -c "print($clip_length / $rate + 0.5)")"
    echo stop | timeout 10 jack_transport >/dev/null 2>&1
    kill -INT "$capture_pid"
    host_wait "$capture_pid" 10
    capture_pid=""
    if [ -n "$save_on_stop" ]; then
        cp "$session_file" "$session_file.before-save"
        kill -USR1 "$qtractor_pid"
        for _ in $(seq 1 50); do
            cmp -s "$session_file" "$session_file.before-save" || break
            sleep 0.1
        done
    fi
    # With unsaved changes, Qtractor waits on a dialog nobody sees.
    kill -TERM "$qtractor_pid"
    host_wait "$qtractor_pid" 10
    qtractor_pid=""
    if [ "$host_status" != 0 ]; then
        echo "Qtractor's exit status: $host_status" >>"$log"
        died "$host_status" "$log"
        return
    fi
    [ -s "$capture" ] || { echo "no capture" >>"$log"; return 1; }
    # Now and then Qtractor does not play a session it has opened. Where the
    # track without the plug-in is silent too, the plug-in is not the cause.
    if python3 "$float_wav" silent "$capture" 2 && python3 "$float_wav" silent "$capture" 3; then
        echo "Qtractor played nothing: its track without the plug-in is silent as well" >>"$log"
        return 2
    fi
}
# died STATUS LOG: 2 when Qtractor's exit STATUS is a death by a signal
# (SIGTERM is the step's own), else 1.
died() {
    if [ "$1" != hang ] && [ "$1" -gt 128 ] && [ "$1" -ne 143 ]; then
        echo "Qtractor died by SIG$(kill -l $(($1 - 128)))" >>"$2"
        return 2
    fi
    return 1
}
# qtractor_verdict LOG: Qtractor died by a signal (2) or failed (1); stops
# what is left of the run.
qtractor_verdict() {
    local log="$1" status=""
    if [ -n "$capture_pid" ]; then
        kill -KILL "$capture_pid" 2>/dev/null || true
        capture_pid=""
    fi
    if [ -n "$qtractor_pid" ]; then
        if host_running "$qtractor_pid"; then
            kill -KILL "$qtractor_pid" 2>/dev/null || true
            wait "$qtractor_pid" 2>/dev/null || true
        else
            host_wait "$qtractor_pid" 1
            status="$host_status"
        fi
        qtractor_pid=""
    fi
    if [ -n "$status" ]; then
        died "$status" "$log"
        return
    fi
    return 1
}

# played NAME HOW CUTOFF GAIN [gains]: both channels of $capture against
# hs1-render's render of the clip at the values, set from the start (HOW
# "set"), or gliding in from the defaults after the first block ("glide");
# with "gains", the first channel's tones against the analog shelf too.
played() {
    local name="$1" how="$2" settings
    if [ "$how" = set ]; then
        settings=(--set "Cutoff=$3" --set "Gain=$4")
    else
        settings=(--automate "Cutoff=0s:$default_cutoff,1ms:$3" --automate "Gain=0s:$default_gain,1ms:$4")
    fi
    local reference="$work/$name.reference.wav"
    if ! timeout 60 "$render_tool" --plugin "$build/tl_example_fx_hs1.vst3" --float "${settings[@]}" \
        "$work/session/input.wav" -o "$reference" >"$work/$name.render.log" 2>&1; then
        cat "$work/$name.render.log"
        fail "hs1-render ${settings[*]}"
        return
    fi
    counted python3 "$float_wav" aligned "$capture" "$reference" 0
    counted python3 "$float_wav" aligned "$capture" "$reference" 1
    if [ "${5:-}" = gains ]; then
        # The clip's second second: the tones.
        if python3 "$float_wav" pair "$capture" 0 "$work/session/input.wav" "$rate" 1 "$work/$name.pair.wav"; then
            counted "$check" gains "$work/$name.pair.wav" "$3" "$4"
        else
            fail "the shelf's gains of $name: not measured"
        fi
    fi
}

# runs FORMAT PLUGIN PLUGIN_FILE HOW [--state]: checks a to c for one
# format. PLUGIN is what the session names, PLUGIN_FILE the file that
# Qtractor loads for it; HOW is played's; --state: the values go into the
# plug-in's state as well as into its parameters.
runs() {
    local format="$1" plugin="$2" how="$4" state=("${@:5}") name
    name="$(tr 'A-Z' 'a-z' <<<"$format")"
    plugin_file="$3"
    local session="$work/session/$name.qtr" written="$work/$name-written.qtr" saved="$work/$name-saved.qtr"

    step "a. $format: a session at Cutoff $cutoff Hz, Gain $gain dB, played"
    write_session "$session" "$format" "$plugin"
    python3 "$here/session_params.py" set "$session" "$written" "${state[@]}" "Cutoff=$cutoff" "Gain=$gain"
    fresh_written() {
        cp "$written" "$session"
    }
    session_file="$session" capture="$work/$name-written.wav" save_on_stop=1
    if host_attempts Qtractor "$name-written" fresh_written qtractor_run; then
        played "$name-written" "$how" "$cutoff" "$gain" gains
    else
        fail "Qtractor's run of the written $format session"
    fi

    step "b. $format: the session Qtractor saved, reopened"
    if cmp -s "$session" "$written"; then
        fail "Qtractor did not save the $format session on SIGUSR1"
        return
    fi
    cp "$session" "$saved"
    # Qtractor keeps 6 significant digits: these values come back as written.
    local values expected="Cutoff=$cutoff Gain=$gain"
    [ ${#state[@]} -eq 0 ] || expected+=" state=$cutoff,$gain"
    values="$(python3 "$here/session_params.py" get "$saved" | LC_ALL=C sort | paste -sd' ')"
    if [ "$values" = "$expected" ]; then
        pass "the saved $format session holds the values: $values"
    else
        fail "the saved $format session holds \"$values\", not $expected"
    fi
    fresh_saved() {
        cp "$saved" "$session"
    }
    session_file="$session" capture="$work/$name-reopened.wav" save_on_stop=""
    if host_attempts Qtractor "$name-reopened" fresh_saved qtractor_run; then
        played "$name-reopened" "$how" "$cutoff" "$gain"
    else
        fail "Qtractor's run of the saved $format session"
    fi

    step "c. $format: the saved session with Cutoff $changed_cutoff Hz, Gain $changed_gain dB"
    fresh_changed() {
        python3 "$here/session_params.py" set "$saved" "$session" "${state[@]}" "Cutoff=$changed_cutoff" \
            "Gain=$changed_gain"
    }
    session_file="$session" capture="$work/$name-changed.wav"
    if host_attempts Qtractor "$name-changed" fresh_changed qtractor_run; then
        played "$name-changed" "$how" "$changed_cutoff" "$changed_gain"
    else
        fail "Qtractor's run of the changed $format session"
    fi
}

runs LV2 "$uri" "$lv2_file" set
runs CLAP "$clap_file" "$clap_file" glide --state

step "d. the plug-ins Qtractor ran"
mapfile -t loaded < <(cat "$work"/loaded.* 2>/dev/null |
    sed -n 's/.*file=\([^ ]*tl_example_fx_hs1[^ ]*\.\(so\|clap\)\) .*/\1/p' | sort -u)
if [ "${loaded[*]}" = "$clap_file $lv2_file" ]; then
    pass "Qtractor ran the plug-ins from $work/clap and $work/lv2 alone"
else
    fail "Qtractor loaded these copies of the plug-ins: ${loaded[*]:-none}"
fi

echo
echo "Qtractor's own crashes retried: $host_retries"
summary qtractor

# SPDX-License-Identifier: MIT
# Qtractor (Debian's) as a host of the LV2 plug-in, without a display
# (QT_QPA_PLATFORM=offscreen), on a JACK server of the step's own with the
# dummy driver. Each run opens a session, plays it through JACK's transport
# and captures the Master bus with ffmpeg's JACK input, in 32-bit float:
#   a. a session written by the step, the plug-in at chosen values on an
#      audio track that plays a mono clip: both channels of the capture,
#      aligned, bit-identical to hs1-render's render of the clip;
#   b. the session that Qtractor saved of it (SIGUSR1) holds the values, and
#      reopened plays them again, bit for bit;
#   c. the saved session with other values, as a change between two runs:
#      the second run plays the new ones, bit for bit.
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
# The clip: one second of signal, then half a second of silence (Qtractor
# fades a clip's last samples out), from one second into the session (the
# first JACK period after a start is faded in).
clip_start=$rate
cutoff=2000 gain=6
changed_cutoff=3150 changed_gain=-9.5

host_work hs1-qtractor
built "$build" "$work/build.log" tl_example_fx_hs1_lv2 hs1-render || exit 1
render_tool="$build/tools/hs1-render/hs1-render"
mkdir -p "$work/lv2" "$work/session"
cp -R "$build/tl_example_fx_hs1.lv2" "$work/lv2/"
python3 "$float_wav" signal "$rate" 1 "$work/session/input.wav" 0.5
clip_length=$((rate * 3 / 2))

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

# write_session FILE TYPE PLUGIN LABEL NAME=VALUE...: the session template
# with the plug-in of TYPE (its file or URI PLUGIN) at the values, each the
# parameter of that index in the order given.
write_session() {
    local file="$1" type="$2" plugin="$3" label="$4" params="" index=0 setting
    shift 4
    for setting in "$@"; do
        params+="      <param index=\"$index\" name=\"${setting%%=*}\">${setting#*=}</param>"$'\n'
        index=$((index + 1))
    done
    python3 - "$here/session.qtr.in" "$file" "$work/session" "$rate" "$clip_start" "$clip_length" \
        input.wav "$type" "$plugin" "$label" "${params%$'\n'}" <<'PY'
import sys
template, out, directory, rate, start, length, clip, kind, plugin, label, params = sys.argv[1:]
text = open(template).read()
for key, value in (("DIRECTORY", directory), ("RATE", rate), ("START", start), ("LENGTH", length),
                   ("FILE", clip), ("TYPE", kind), ("PLUGIN", plugin), ("LABEL", label),
                   ("PARAMS", params)):
    text = text.replace(f"@{key}@", value)
open(out, "w").write(text)
PY
}

# One run: Qtractor opens $session_file and plays it once from the start
# into $capture; with $save_on_stop set, it saves the session (SIGUSR1)
# before it is stopped. Returns 0, 2 for Qtractor's crash, 1 for any other
# failure (scripts/host_attempts.sh).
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
    if ! wait_for_port Qtractor:Master/out_2 "$qtractor_pid"; then
        echo "Qtractor's Master bus did not appear" >>"$log"
        qtractor_verdict "$log"
        return
    fi
    # The session is loaded once its plug-in is: the loader lists it.
    for _ in $(seq 1 100); do
        grep -qs "file=$plugin_file " "$work/loaded.$qtractor_pid" && break
        sleep 0.1
    done
    ffmpeg -hide_banner -nostdin -loglevel error -f jack -channels 2 -i hs1-capture -c:a pcm_f32le \
        -y "$capture" >"$log.ffmpeg" 2>&1 &
    capture_pid=$!
    if ! wait_for_port hs1-capture:input_2 "$capture_pid" ||
        ! jack_connect Qtractor:Master/out_1 hs1-capture:input_1 >>"$log" 2>&1 ||
        ! jack_connect Qtractor:Master/out_2 hs1-capture:input_2 >>"$log" 2>&1; then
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
    sleep "$(python3 -c "print(($clip_start + $clip_length) / $rate + 0.5)")"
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
        qtractor_verdict "$log"
        return
    fi
    [ -s "$capture" ] || { echo "no capture" >>"$log"; return 1; }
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
    if [ -n "$status" ] && [ "$status" != hang ] && [ "$status" -gt 128 ] && [ "$status" -ne 143 ]; then
        echo "Qtractor died by SIG$(kill -l $((status - 128)))" >>"$log"
        return 2
    fi
    return 1
}

# played NAME NAME=VALUE...: both channels of $capture against hs1-render's
# render of the clip at the values.
played() {
    local name="$1" settings=() setting
    shift
    for setting in "$@"; do
        settings+=(--set "$setting")
    done
    local reference="$work/$name.reference.wav"
    if timeout 60 "$render_tool" --plugin "$work/lv2/tl_example_fx_hs1.lv2" --float "${settings[@]}" \
        "$work/session/input.wav" -o "$reference" >"$work/$name.render.log" 2>&1; then
        counted python3 "$float_wav" aligned "$capture" "$reference" 0
        counted python3 "$float_wav" aligned "$capture" "$reference" 1
    else
        cat "$work/$name.render.log"
        fail "hs1-render at $*"
    fi
}

step "a. LV2: a session at Cutoff $cutoff Hz, Gain $gain dB, played"
lv2_session="$work/session/lv2.qtr"
lv2_label="$(product_fact HS1_PLUGIN_NAME | tr ' -' '__')"
write_session "$lv2_session" LV2 "$uri" "$lv2_label" "Cutoff=$cutoff" "Gain=$gain"
cp "$lv2_session" "$work/lv2-written.qtr"
fresh_written() {
    cp "$work/lv2-written.qtr" "$lv2_session"
}
plugin_file="$work/lv2/tl_example_fx_hs1.lv2/tl_example_fx_hs1.so"
session_file="$lv2_session" capture="$work/lv2-written.wav" save_on_stop=1
if host_attempts Qtractor lv2-written fresh_written qtractor_run; then
    played lv2-written "Cutoff=$cutoff" "Gain=$gain"
else
    fail "Qtractor's run of the written LV2 session"
fi

step "b. LV2: the session Qtractor saved, reopened"
saved="$work/lv2-saved.qtr"
if cmp -s "$lv2_session" "$work/lv2-written.qtr"; then
    fail "Qtractor did not save the session on SIGUSR1"
else
    cp "$lv2_session" "$saved"
    # Qtractor keeps 6 significant digits: these values come back as written.
    values="$(python3 "$here/session_params.py" get "$saved" | sort | paste -sd' ')"
    if [ "$values" = "Cutoff=$cutoff Gain=$gain" ]; then
        pass "the saved session holds the values: $values"
    else
        fail "the saved session holds \"$values\", not Cutoff=$cutoff Gain=$gain"
    fi
    fresh_saved() {
        cp "$saved" "$lv2_session"
    }
    session_file="$lv2_session" capture="$work/lv2-reopened.wav" save_on_stop=""
    if host_attempts Qtractor lv2-reopened fresh_saved qtractor_run; then
        played lv2-reopened "Cutoff=$cutoff" "Gain=$gain"
    else
        fail "Qtractor's run of the saved LV2 session"
    fi

    step "c. LV2: the saved session with Cutoff $changed_cutoff Hz, Gain $changed_gain dB"
    fresh_changed() {
        python3 "$here/session_params.py" set "$saved" "$lv2_session" "Cutoff=$changed_cutoff" \
            "Gain=$changed_gain"
    }
    session_file="$lv2_session" capture="$work/lv2-changed.wav"
    if host_attempts Qtractor lv2-changed fresh_changed qtractor_run; then
        played lv2-changed "Cutoff=$changed_cutoff" "Gain=$changed_gain"
    else
        fail "Qtractor's run of the changed LV2 session"
    fi
fi

step "d. the plug-ins Qtractor ran"
mapfile -t loaded < <(cat "$work"/loaded.* 2>/dev/null |
    sed -n 's/.*file=\([^ ]*tl_example_fx_hs1[^ ]*\.\(so\|clap\)\) .*/\1/p' | sort -u)
if [ "${loaded[*]}" = "$work/lv2/tl_example_fx_hs1.lv2/tl_example_fx_hs1.so" ]; then
    pass "Qtractor ran the plug-in from $work/lv2 alone"
else
    fail "Qtractor loaded these copies of the plug-in: ${loaded[*]:-none}"
fi

echo
echo "Qtractor's own crashes retried: $host_retries"
summary qtractor

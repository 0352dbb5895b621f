# SPDX-License-Identifier: MIT
# Runs Ardour session scripts for the host steps: sourced, not run.
#
# Ardour 7.3's headless interpreter corrupts glibc's heap in its own export
# code now and then, with or without our plug-in in the session, and dies of
# it later (tests/ardour/README.md has the crash, where it sits and the
# numbers). On jemalloc it dies far more rarely (once in all our later full
# runs), so Ardour runs on jemalloc. When it still dies, a session script
# that ends by a signal is run again from a clean start, up to four times
# (scripts/host_attempts.sh), and each retry is printed with the end of its
# log, which names the signal. Nothing else is retried: a Lua error, a
# time-out and every check of the session's results fail at once. Needs the
# Debian packages ardour and libjemalloc2.

source "$HS1_ROOT/scripts/host_attempts.sh"
# HS1_ARDOUR_PRELOAD set to nothing runs Ardour on glibc's allocator, as
# Debian starts it, to see the crash.
ardour_allocator="${HS1_ARDOUR_PRELOAD-$(dpkg -L libjemalloc2 2>/dev/null | grep '/libjemalloc\.so\.2$' || true)}"

# ardour_copy_back SAVED SESSION OUT: a reopen attempt's clean start, the
# session folder as the render left it (kept in SAVED) and an empty OUT.
ardour_copy_back() {
    rm -rf "$2" "$3"
    cp -a "$1" "$2"
    mkdir -p "$3"
}

# ardour_session NAME PREPARE SCRIPT ARGS...: runs the Lua SCRIPT in Ardour's
# headless interpreter until one attempt ends without a signal, up to four
# attempts (host_attempts, with the folder that host_work made). PREPARE is
# a command run before every attempt that gives it a clean start (removes
# the outputs of an earlier one). The log of attempt N is $work/NAME.N.log.
ardour_session() {
    local name="$1" prepare="$2"
    shift 2
    ardour_arguments=("$@")
    HOST_ATTEMPTS=4 host_attempts Ardour "$name" "$prepare" ardour_run
}
ardour_run() {
    local log="$1" rc=0
    # "--": values such as -9.5 would otherwise read as options.
    LD_PRELOAD="$ardour_allocator" timeout 120 ardour7-lua -- "${ardour_arguments[@]}" >"$log" 2>&1 \
        </dev/null || rc=$?
    # timeout answers 124 for a time-out and 128+N for a death by signal N.
    if [ "$rc" -gt 128 ] && [ "$rc" -le 192 ]; then
        echo "Ardour ended by SIG$(kill -l $((rc - 128)))" >>"$log"
        return 2
    fi
    [ "$rc" -eq 0 ] || echo "Ardour's exit status: $rc" >>"$log"
    return "$rc"
}

# ardour_factory_presets CHECK DIR: every factory preset was listed and
# loaded by a run of tests/ardour/presets_session.lua that wrote into DIR,
# and Ardour then reported its values (CHECK: shelf_check). Counts through
# pass, fail and counted (scripts/checks.sh).
ardour_factory_presets() {
    local check="$1" out="$2" label cutoff gain
    while IFS='|' read -r label cutoff gain; do
        if grep -qx 'loaded=true' "$out/$label.txt" 2>/dev/null; then
            pass "preset \"$label\" listed and loaded"
            counted "$check" params "$out/$label.txt" Cutoff="$cutoff" Gain="$gain"
        else
            fail "preset \"$label\" not listed, or not loaded"
        fi
    done < <(factory_presets)
}

# SPDX-License-Identifier: MIT
# Runs of a real host for the host steps (Ardour, Audacity, Qtractor):
# sourced, not run. A run in which the host fails on its own (a crash) is
# run again from a clean start, up to HOST_ATTEMPTS times, and each retry
# is printed ("retry: ...") with the end of its log; nothing else is
# retried. Each host's README says which such failures were seen and that
# they happen without our plug-in as well.

HOST_ATTEMPTS=3
host_retries=0

# host_work NAME: a new folder for the step's runs, logs and renders, $work;
# removed when the step ends, unless a check failed or a run was retried
# (their outputs and logs are wanted). host_stop, when the step defines it,
# is called first on exit: it ends the processes the step started.
host_work() {
    work="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
    trap host_work_done EXIT
}
host_work_done() {
    if declare -F host_stop >/dev/null; then
        host_stop
    fi
    if [ "${failed:-0}" -eq 0 ] && [ "$host_retries" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "(logs and renders kept in $work)"
    fi
}

# host_attempts HOST NAME PREPARE RUN: PREPARE gives an attempt its clean
# start; RUN LOG runs the host once, its output in LOG, and returns 0 when
# the run went through, 2 when the host failed on its own (it died by a
# signal, or showed its crash report, or played nothing even on a track
# without our plug-in; the last line of LOG says which), anything else for
# a failure. The log of attempt N is $work/NAME.N.log.
host_attempts() {
    local host="$1" name="$2" prepare="$3" run="$4" attempt log rc
    for attempt in $(seq 1 "$HOST_ATTEMPTS"); do
        log="$work/$name.$attempt.log"
        "$prepare"
        rc=0
        "$run" "$log" || rc=$?
        [ "$rc" -eq 0 ] && return 0
        if [ "$rc" -eq 2 ]; then
            echo "retry: $host's $name run, attempt $attempt of $HOST_ATTEMPTS, failed on $host's side;" \
                "end of its log ($log):"
            tail -n 6 "$log" | sed 's/^/    /'
            host_retries=$((host_retries + 1))
            continue
        fi
        echo "---- $host's $name run failed (not on $host's side alone: not retried); end of $log:"
        tail -n 20 "$log"
        return 1
    done
    echo "---- $host's $name run failed on $host's side in all $HOST_ATTEMPTS attempts"
    return 1
}

# host_running PID: the process has not ended (an ended child of this shell
# stays a zombie until it is waited for).
host_running() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null || true)"
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# host_wait PID SECONDS: waits for a process this shell started to end, at
# most SECONDS, and sets host_status to its exit status (128+N for a signal
# N), or to "hang" after killing it when it does not end in time. (Not in a
# command substitution: only this shell can wait for its children.)
host_wait() {
    local pid="$1" seconds="$2" tenths=0
    while host_running "$pid" && [ "$tenths" -lt $((seconds * 10)) ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    host_status=0
    if host_running "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        host_status=hang
        return
    fi
    wait "$pid" 2>/dev/null || host_status=$?
}

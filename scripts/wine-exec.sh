#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine: CTest's CMAKE_CROSSCOMPILING_EMULATOR
# for the Windows build. The Windows console ends lines in CR LF; the CR is
# dropped so CTest and GoogleTest's test lister read plain lines. The exit
# status is the program's. WINEPREFIX, WINEDEBUG and a running wineserver
# come from the caller (scripts/test-steps/30-windows.sh).
#
# Now and then, on a loaded machine, wine fails to start a program at all: it
# exits non-zero within milliseconds and the program prints nothing, not even
# GoogleTest's first line (seen with a test program that loads no plug-in).
# Such a run, and only such a run, is started again, at most twice; each
# retry is said on stderr and, when HS1_RETRY_LOG names a file, there too, for
# the step to show. A program that printed anything keeps its result.
set -o pipefail
out="$(mktemp "${TMPDIR:-/tmp}/hs1-wine-out.XXXXXX")"
err="$(mktemp "${TMPDIR:-/tmp}/hs1-wine-err.XXXXXX")"
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
    rc=0
    wine "$@" >"$out" 2>"$err" || rc=$?
    if [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ "$attempt" -lt 3 ]; then
        note="retry: wine started $(basename "$1") ${*:2} and it ended with exit $rc before printing" 
        note+=" anything (attempt $attempt of 3; wine said: $(head -c 200 "$err" | tr '\n' ' '))"
        echo "$note" >&2
        [ -n "${HS1_RETRY_LOG:-}" ] && echo "$note" >>"$HS1_RETRY_LOG"
        continue
    fi
    tr -d '\r' <"$out"
    cat "$err" >&2
    exit "$rc"
done

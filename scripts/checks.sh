# SPDX-License-Identifier: MIT
# Counting checks for the test scripts: sourced, not run.
#   check WHAT COMMAND...  runs COMMAND and prints "ok:   WHAT" or "FAIL: WHAT"
#   pass TEXT / fail TEXT  counts a result found another way, with "PASS TEXT"
#                          or "FAIL TEXT"
#   counted COMMAND...     runs a checker that prints its own PASS/FAIL lines
#                          and counts them; an exit code without a FAIL line
#                          counts as one failure
#   summary NAME           prints "NAME: N passed, M failed" (the line the test
#                          driver adds up) and fails when a check failed
#   built BUILD LOG TARGET...  brings targets of the build tree that step 10
#                          configures up to date, or fails, saying why
passed=0
failed=0
check() {
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok:   $what"
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}
pass() {
    echo "PASS $*"
    passed=$((passed + 1))
}
fail() {
    echo "FAIL $*"
    failed=$((failed + 1))
}
counted() {
    local out rc=0
    out="$("$@" 2>&1)" || rc=$?
    echo "$out"
    passed=$((passed + $(grep -c '^PASS' <<<"$out" || true)))
    failed=$((failed + $(grep -c '^FAIL' <<<"$out" || true)))
    if [ "$rc" -ne 0 ] && ! grep -q '^FAIL' <<<"$out"; then
        fail "$(basename "$1") $2 exited with $rc"
    fi
}
built() {
    local build="$1" log="$2"
    shift 2
    if [ ! -f "$build/build.ninja" ]; then
        fail "$build is not configured; run 10-linux-gcc.sh first"
        return 1
    fi
    # A no-op after step 10. Configured again for a step run alone, in case
    # a package that decides what is built (libsndfile, liblilv) came only now.
    { cmake -S "$HS1_ROOT" -B "$build" && cmake --build "$build" -j "$HS1_JOBS" --target "$@"; } \
        >"$log" 2>&1 || { cat "$log"; fail "building $* in $build"; return 1; }
}
summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

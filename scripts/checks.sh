# SPDX-License-Identifier: MIT
# Counting checks for the test scripts: sourced, not run.
#   check WHAT COMMAND...  runs COMMAND and prints "ok:   WHAT" or "FAIL: WHAT"
#   summary NAME           prints "NAME: N passed, M failed" (the line the test
#                          driver adds up) and fails when a check failed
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
summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

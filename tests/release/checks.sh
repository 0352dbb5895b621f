# Counting checks for the release test scripts: sourced, not run.
# check WHAT COMMAND... runs COMMAND and prints ok/FAIL with WHAT;
# summary NAME prints the "NAME: N passed, M failed" line and fails on a failure.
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

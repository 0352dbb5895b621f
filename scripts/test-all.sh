#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the tests need, then runs every test step in order
# (scripts/test-steps/NN-name.sh), each with its whole output in a log file of
# its own. Prints one line per step: its name, the checks it passed and
# failed, its time and, from the step's "checked: ..." lines, what else its
# checks covered (the inputs a fuzzer ran); on a failure, the step's output
# without the lines of builds and passing tests, so the failing tests show
# in full. Stops at the
# first failing step. The last line adds up every step:
#   test-all: N passed, M failed, K skipped
# where "skipped" counts the steps' own "skipped: what (why)" lines, each
# listed above it, and the steps that a failure kept from running. A step's
# "retry: ..." lines (a host's own crash, run again) show under its line.
source "$(dirname "$0")/lib.sh"

logs="${HS1_TEST_LOGS:-$HS1_ROOT/build-logs}"
rm -rf "$logs"
mkdir -p "$logs"
echo "test-all: the whole output of each step goes to $logs/"

ensure_test_packages

# Checks a step's log reports: CTest's summaries ("... tests failed out of
# N") and the steps' own "name: N passed, M failed" lines.
# Prints "passed failed".
count_checks() {
    sed -n -e 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' \
        -e 's/^[a-zA-Z0-9 ]*: \([0-9]*\) passed, \([0-9]*\) failed.*/\1 \2 +/p' "$1" |
        awk '{ if ($3 == "+") { p += $1; f += $2 } else { p += $1 - $2; f += $2 } }
             END { print p + 0, f + 0 }'
}

# A failing step's log without what only says that things went well: build
# progress, configure lines, passing tests.
failure_lines() {
    grep -avE '^\[[0-9]+/[0-9]+\] |^-- |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|^PASS |^\[ +(OK|RUN) +\]' "$1"
}

passed=0
failed=0
skipped=()
failed_step=""
for script in "$HS1_ROOT"/scripts/test-steps/[0-9][0-9]-*.sh; do
    name="$(basename "$script" .sh)"
    if [ -n "$failed_step" ]; then
        skipped+=("$name (not run after $failed_step failed)")
        continue
    fi
    log="$logs/$name.log"
    printf '%-22s ' "$name"
    start=$SECONDS
    rc=0
    bash "$script" </dev/null >"$log" 2>&1 || rc=$?
    read -r step_passed step_failed < <(count_checks "$log")
    passed=$((passed + step_passed))
    failed=$((failed + step_failed))
    while IFS= read -r line; do
        skipped+=("$name: ${line#*skipped: }")
    done < <(grep -aE '^ *([a-z0-9.-]+: )?skipped: ' "$log" | sed 's/^ *\([a-z0-9.-]*: \)\{0,1\}skipped: /skipped: /')
    # What a step's checks covered beyond their count, from its "checked: ..."
    # lines, shows beside it.
    covered="$(sed -n 's/^checked: //p' "$log" | paste -sd ';' - | sed 's/;/; /g')"
    if [ "$rc" -eq 0 ]; then
        printf 'ok     %5d passed, %d failed  %4d s%s\n' "$step_passed" "$step_failed" "$((SECONDS - start))" \
            "${covered:+  ($covered)}"
        # A host's own crash that a step ran again is shown, never hidden.
        awk '/^retry: / { shown = 1; print; next } shown && /^    / { print; next } { shown = 0 }' "$log"
    else
        printf 'FAILED %5d passed, %d failed  %4d s (exit %d)\n' "$step_passed" "$step_failed" \
            "$((SECONDS - start))" "$rc"
        echo "---- $name: its output without build and passing-test lines (whole log: $log)"
        failure_lines "$log"
        echo "---- end of $name"
        # A step that fails without a failed check still counts as one.
        [ "$step_failed" -gt 0 ] || failed=$((failed + 1))
        failed_step="$name"
    fi
done

echo
for item in "${skipped[@]}"; do
    echo "skipped: $item"
done
echo "logs: $logs/"
echo "test-all: $passed passed, $failed failed, ${#skipped[@]} skipped"
[ -z "$failed_step" ]

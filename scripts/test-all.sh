#!/usr/bin/env bash
# Installs what the tests need, then runs every test step in order:
# scripts/test-steps/NN-name.sh. Stops at the first failing step and ends with
# one line that adds up the tests all steps ran.
source "$(dirname "$0")/lib.sh"

ensure_test_packages
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
failed=0
for script in "$HS1_ROOT"/scripts/test-steps/[0-9][0-9]-*.sh; do
    step "$(basename "$script")"
    start=$SECONDS
    if ! bash "$script" 2>&1 | tee -a "$log"; then
        echo "FAILED: $(basename "$script")"
        failed=1
        break
    fi
    echo "---- $(basename "$script") passed in $((SECONDS - start)) s"
done

# CTest's summaries and the steps' own "name: N passed, N failed" lines.
passed=$(sed -n -e 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\).*/\1/p' \
    -e 's/^[a-zA-Z0-9 ]*: \([0-9]*\) passed, [0-9]* failed.*/\1/p' "$log" |
    awk '{ total += $1 } END { print total + 0 }')
echo
if [ "$failed" -ne 0 ]; then
    echo "test-all: $passed passed, 1 failed"
    exit 1
fi
echo "test-all: $passed passed, 0 failed"

#!/usr/bin/env bash
# Installs what the tests need, then runs every test step in order:
# tools/test-steps/NN-name.sh. Stops at the first failing step.
source "$(dirname "$0")/lib.sh"

ensure_test_packages
failed=0
for script in "$HS1_ROOT"/tools/test-steps/[0-9][0-9]-*.sh; do
    step "$(basename "$script")"
    start=$SECONDS
    if ! bash "$script"; then
        echo "FAILED: $(basename "$script")"
        failed=1
        break
    fi
    echo "---- $(basename "$script") passed in $((SECONDS - start)) s"
done
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo
echo "All test steps passed."

# SPDX-License-Identifier: MIT
# The plug-in checkers VST 3 projects run on every change, on the bundles that
# steps 10 (build/) and 30 (build-win/) built:
#   - the VST 3 SDK's validator, standard and extensive (-e), on the Linux bundle;
#   - the same validator for Windows, standard and -e, on the Windows bundle
#     under wine, in a fresh prefix whose crash dialog is off (start_wine_prefix);
#   - pluginval at strictness level 10 without its GUI tests, with a fixed
#     random seed, on the Linux bundle. In its fixed order: shuffled, its
#     state test may save the processor's state right after fuzzing the
#     parameters, before any audio has brought the new values in.
# Every suite must end with no failure. The checkers are prebuilt tools, not
# part of the project: VST3_VALIDATOR, VST3_VALIDATOR_WIN and PLUGINVAL name
# one's own builds; otherwise they come from HS1_CHECKERS_DIR
# (../shared/checkers from the project root). A missing one is skipped with a
# message, or fails the step when CI is set. Each suite's full output is kept
# in build-checkers/.
source "$(dirname "$0")/../lib.sh"

checkers_dir="${HS1_CHECKERS_DIR:-$(realpath -m "$HS1_ROOT/../shared/checkers")}"
validator="${VST3_VALIDATOR:-$checkers_dir/vst3-validator}"
validator_win="${VST3_VALIDATOR_WIN:-$checkers_dir/vst3-validator.exe}"
pluginval="${PLUGINVAL:-$checkers_dir/pluginval}"
pluginval_seed=0x1234
out="$HS1_ROOT/build-checkers"
rm -rf "$out"
mkdir -p "$out"

passed=0
failed=0
skipped=0

# True when the checker is there. Otherwise says so and counts its suites as
# skipped, or as failed when CI is set: CI runs every checker.
# Arguments: its name, its path, the variable that names another one, how
# many suites it runs.
checker_found() {
    local name="$1" path="$2" variable="$3" suites="$4"
    [ -f "$path" ] && return 0
    local missing="$name not found at $path (set $variable to a build of it)"
    if [ -n "${CI:-}" ]; then
        echo "FAIL: $missing; CI is set, so every checker must run"
        failed=$((failed + suites))
    else
        echo "skipped: $missing; its $suites suite(s) not run"
        skipped=$((skipped + suites))
    fi
    return 1
}

# Brings a bundle up to date: a no-op after its build step, needed when this
# step runs alone after a change. Arguments: build tree, the step that makes
# it, the name of the build's log.
update_bundle() {
    local build="$1" maker="$2" log="$out/$3.log"
    if [ ! -f "$build/build.ninja" ]; then
        echo "FAIL: $build is not configured; run $maker first"
        return 1
    fi
    timeout 1200 cmake --build "$build" -j "$HS1_JOBS" --target tl_example_fx_hs1 >"$log" 2>&1 ||
        { cat "$log"; echo "FAIL: building the bundle in $build"; return 1; }
}

# The validator's verdict: its result line, with at least one test passed and
# none failed, and exit code 0. Arguments: output, exit code.
validator_passed() {
    local result
    result="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$1" | tail -n 1 || true)"
    echo "${result:-no result line}"
    [ "$2" -eq 0 ] && [[ "$result" =~ ^Result:\ ([1-9][0-9]*)\ tests\ passed,\ 0\ tests\ failed ]]
}

# Each failed test's name, its error lines and its verdict; the end of the
# output when the validator stopped before its result line.
validator_failures() {
    awk '/^\[Succeeded\]$/ || /Failed\]$/ {
             if ($0 ~ /Failed\]$/) printf "%s\n%s%s\n", name, errors, $0
             name = ""; errors = ""; next
         }
         /^\[.*\]$/ { if (name == "") name = $0; next }
         /^ERROR: / { errors = errors "  " $0 "\n" }' "$1"
    grep -q '^Result: ' "$1" || tail -n 10 "$1"
}

# pluginval prints no result line of its own on success: this one counts the
# test groups it started and completed and the tests it reports as failed.
# Arguments: output, exit code.
pluginval_passed() {
    local started completed failures
    started="$(grep -c '^Starting tests in: ' "$1" || true)"
    completed="$(grep -c '^Completed tests in ' "$1" || true)"
    failures="$(grep -c '^!!! Test ' "$1" || true)"
    echo "Result: $completed of $started test groups completed, $failures tests failed"
    [ "$2" -eq 0 ] && [ "$started" -gt 0 ] && [ "$completed" -eq "$started" ] &&
        [ "$failures" -eq 0 ] && ! grep -q '^\*\*\* FAILED' "$1"
}

# Each failing test's group and failure lines, then pluginval's verdict; the
# end of the output when no test reported a failure (a crash or a timeout).
pluginval_failures() {
    awk '/^Starting tests in: / { group = $0; shown = 0; next }
         /^!!! Test / { if (!shown) print group; shown = 1; print "  " $0 }
         /^\*\*\* FAILED/' "$1"
    grep -q '^!!! Test ' "$1" || tail -n 10 "$1"
}

# Runs one suite; its whole output goes to build-checkers/NAME.log.
# Arguments: name, kind (validator or pluginval), the command.
run_suite() {
    local name="$1" kind="$2"
    shift 2
    local log="$out/$name.log" rc=0
    step "$name: $*"
    # The Windows console ends lines in CR LF.
    timeout 900 "$@" </dev/null 2>&1 | tr -d '\r' >"$log" || rc=$?
    if "${kind}_passed" "$log" "$rc"; then
        passed=$((passed + 1))
    else
        echo "FAIL: $name exited with $rc; the whole output is in $log"
        "${kind}_failures" "$log"
        failed=$((failed + 1))
    fi
}

linux_bundle="$HS1_ROOT/build/tl_example_fx_hs1.vst3"
windows_bundle="$HS1_ROOT/build-win/tl_example_fx_hs1.vst3"

need_validator=0
need_pluginval=0
checker_found vst3-validator "$validator" VST3_VALIDATOR 2 && need_validator=1
checker_found pluginval "$pluginval" PLUGINVAL 1 && need_pluginval=1
if [ $((need_validator + need_pluginval)) -gt 0 ]; then
    if update_bundle "$HS1_ROOT/build" 10-linux-gcc.sh bundle-linux; then
        if [ "$need_validator" -eq 1 ]; then
            run_suite validator-linux validator "$validator" "$linux_bundle"
            run_suite validator-linux-extensive validator "$validator" -e "$linux_bundle"
        fi
        if [ "$need_pluginval" -eq 1 ]; then
            ensure_packages libasound2 libfontconfig1 libfreetype6
            # pluginval also reads its options from the environment: none of a
            # caller's may change what this run tests.
            run_suite pluginval pluginval env -u REPEAT -u RANDOMISE -u DISABLED_TESTS \
                -u SAMPLE_RATES -u BLOCK_SIZES -u DATA_FILE -u VST3VALIDATOR -u TIMEOUT_MS \
                "$pluginval" --strictness-level 10 --skip-gui-tests \
                --random-seed "$pluginval_seed" --validate "$linux_bundle"
        fi
    else
        failed=$((failed + 2 * need_validator + need_pluginval))
    fi
fi

if checker_found vst3-validator.exe "$validator_win" VST3_VALIDATOR_WIN 2; then
    ensure_packages wine wine64
    step "wine prefix"
    start_wine_prefix
    # The build runs the Windows module too (it writes moduleinfo.json).
    if update_bundle "$HS1_ROOT/build-win" 30-windows.sh bundle-windows; then
        windows_path="$(winepath -w "$windows_bundle" </dev/null | tr -d '\r')"
        run_suite validator-windows validator wine "$validator_win" "$windows_path"
        run_suite validator-windows-extensive validator wine "$validator_win" -e "$windows_path"
    else
        failed=$((failed + 2))
    fi
fi

echo
[ "$skipped" -eq 0 ] || echo "$skipped suite(s) skipped: their checker is missing (see above)"
echo "checkers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

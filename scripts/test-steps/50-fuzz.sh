# SPDX-License-Identifier: MIT
# libFuzzer over the state streams, the parameter texts and the process call,
# linked in-process against the module's objects under ASan, UBSan and LSan.
# Each harness runs for a bounded time (HS1_FUZZ_SECONDS, 60 by default), all
# three at once, from a copy of its committed seeds; any crash, leak or broken
# invariant fails the step and keeps the input that caused it. The random
# seed is fixed (HS1_FUZZ_SEED, 1 by default), which keeps one run's inputs
# close to another's, so the step gates mostly on ground already covered;
# exploring is a matter of another seed or more time.
source "$(dirname "$0")/../lib.sh"
ensure_packages clang libclang-rt-14-dev

build="$HS1_ROOT/build-fuzz"
seconds="${HS1_FUZZ_SECONDS:-60}"
seed="${HS1_FUZZ_SEED:-1}"
harnesses=(state text process)

timeout 300 cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHS1_WERROR=ON \
    -DHS1_SANITIZE=address,undefined -DHS1_FUZZ=ON -DHS1_BUILD_TESTS=OFF -DHS1_BUILD_BENCH=OFF
timeout 600 cmake --build "$build" -j "$HS1_JOBS" --target "${harnesses[@]/#/hs1_fuzz_}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
rm -rf "$artifacts"
declare -A pids
for harness in "${harnesses[@]}"; do
    # The committed seeds stay as they are: the fuzzer adds to a copy.
    cp -r "$HS1_ROOT/tests/fuzz/corpus/$harness" "$work/$harness"
    mkdir -p "$artifacts/$harness"
    timeout $((seconds + 120)) "$build/tests/fuzz/hs1_fuzz_$harness" \
        -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$harness/" "$work/$harness" >"$work/$harness.log" 2>&1 &
    pids[$harness]=$!
done

# Each harness is a check; what it ran shows on the step's line.
failed=0
inputs=()
for harness in "${harnesses[@]}"; do
    if wait "${pids[$harness]}"; then
        runs="$(sed -n 's/^stat::number_of_executed_units: //p' "$work/$harness.log")"
        echo "fuzz $harness: ${runs:-?} executions in ${seconds} s, no failure"
        inputs+=("$harness ${runs:-?}")
    else
        failed=$((failed + 1))
        echo "FAIL: fuzz $harness"
        tail -n 60 "$work/$harness.log"
        echo "inputs kept in $artifacts/$harness/; replay one with:"
        echo "  $build/tests/fuzz/hs1_fuzz_$harness <input>"
    fi
done
echo "checked: inputs run in ${seconds} s each: $(printf '%s, ' "${inputs[@]}" | sed 's/, $//')"
echo "fuzz: $((${#harnesses[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]

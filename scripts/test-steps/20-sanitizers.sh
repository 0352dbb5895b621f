# SPDX-License-Identifier: MIT
# Every unit and host test under AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer; the concurrency and threading-contract tests under
# ThreadSanitizer; the host tests under valgrind's memcheck, which also sees
# reads of unset fields; a batch of hs1-render under helgrind.
source "$(dirname "$0")/../lib.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

asan="$HS1_ROOT/build-asan"
cmake -S "$HS1_ROOT" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHS1_WERROR=ON -DHS1_SANITIZE=address,undefined
cmake --build "$asan" -j "$HS1_JOBS"
ctest --test-dir "$asan" --output-on-failure -j "$HS1_JOBS" --timeout 600

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
tsan="$HS1_ROOT/build-tsan"
cmake -S "$HS1_ROOT" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS1_WERROR=ON -DHS1_SANITIZE=thread
cmake --build "$tsan" -j "$HS1_JOBS" --target hs1_wrapper_tests hs1_contract_tests
ctest --test-dir "$tsan" --output-on-failure --timeout 600 \
    -R 'Concurrency|AudioGoesOnWhileTheLockIsHeld|^Pairs/ThreadingContract|^ThreadingContract'

# memcheck over the Release build of the Linux step.
host_tests="$HS1_ROOT/build/tests/host/hs1_host_tests"
[ -x "$host_tests" ] || { echo "missing $host_tests: run 10-linux-gcc.sh first"; exit 1; }
timeout 900 valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    --track-origins=yes --trace-children=no "$host_tests" --gtest_brief=1

# helgrind over a batch of the same build's hs1-render: libsndfile keeps some
# of its state in globals, which files opened on several workers at once must
# not race on, and so does liblilv's world, in which the LV2 batch makes and
# frees instances on several workers. helgrind sees into both libraries,
# which ThreadSanitizer does not. glibc hands a new thread the stack, and the
# thread-local block on it, of one that has ended, and clears them in
# pthread_create: helgrind cannot see that the ended thread is done with
# them and calls it a race (now and then, when a batch's threads end and
# start in the same moment). With no cache of stacks every thread gets
# memory of its own, and no access of our code is hidden.
render="$HS1_ROOT/build/tools/hs1-render/hs1-render"
if [ -x "$render" ]; then
    batch="$(mktemp -d "${TMPDIR:-/tmp}/hs1-helgrind.XXXXXX")"
    for i in 1 2 3 4; do "$render" --rate 8000 -o "$batch/in$i.wav" >/dev/null; done
    lv2_bundle="$HS1_ROOT/build/tl_example_fx_hs1.lv2"
    for format in vst3 lv2; do
        plugin=()
        if [ "$format" = lv2 ]; then
            [ -d "$lv2_bundle" ] || continue
            plugin=(--plugin "$lv2_bundle")
        fi
        mkdir "$batch/$format"
        status=0
        GLIBC_TUNABLES=glibc.pthread.stack_cache_size=0 \
            timeout 600 valgrind --quiet --tool=helgrind --error-exitcode=1 "$render" "$batch"/in*.wav \
            -o "$batch/$format/" -j 4 --block 4096 "${plugin[@]}" >/dev/null || status=$?
        if [ "$status" -ne 0 ]; then
            rm -rf "$batch"
            echo "helgrind: hs1-render's $format batch races (status $status)"
            exit 1
        fi
    done
    rm -rf "$batch"
fi

# SPDX-License-Identifier: MIT
# Windows build, cross-compiled with MinGW-w64, warnings as errors. Its unit
# and host tests run under wine, headless, in a wine prefix of their own that
# lives only for this run (start_wine_prefix in scripts/lib.sh). The bit-exact
# render is compared with the Linux build's (step 10 writes
# build/render_reference.f32).
source "$(dirname "$0")/../lib.sh"
ensure_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 \
    juce-modules-source-data

build="$HS1_ROOT/build-win"
reference="$HS1_ROOT/build/render_reference.f32"
if [ ! -f "$reference" ]; then
    echo "missing $reference: the Linux step (10-linux-gcc.sh) writes it"
    exit 1
fi

step "wine prefix"
start_wine_prefix
# Where scripts/wine-exec.sh notes the programs wine failed to start.
export HS1_RETRY_LOG="$wine_run_dir/retries.log"
: >"$HS1_RETRY_LOG"

# The build runs Windows programs too (moduleinfo.json is written by one).
step "build"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$HS1_ROOT/scripts/wine-exec.sh" \
    -DHS1_RENDER_REFERENCE="$reference"
timeout 1200 cmake --build "$build" -j "$HS1_JOBS"

step "tests under wine"
tests_rc=0
timeout 900 ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 120 || tests_rc=$?
cat "$HS1_RETRY_LOG"
[ "$tests_rc" -eq 0 ] || exit "$tests_rc"

# SPDX-License-Identifier: MIT
# Release build with GCC, warnings as errors: unit tests and host tests.
source "$(dirname "$0")/../lib.sh"

build="$HS1_ROOT/build"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON -DHS1_BUILD_BENCH=ON
cmake --build "$build" -j "$HS1_JOBS"
ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 300

# SPDX-License-Identifier: MIT
# The same tests built by Clang at -O2, warnings as errors: the filter's bit
# patterns must not depend on the compiler.
source "$(dirname "$0")/../lib.sh"

build="$HS1_ROOT/build-clang"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS1_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"
cmake --build "$build" -j "$HS1_JOBS"
ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 300

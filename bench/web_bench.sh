#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web module's speed against the native build, in one run (see
# web_bench.mjs): builds both in Release (build/, with the benchmarks), and
# puppeteer-core for the Chromium half.
source "$(dirname "$0")/../scripts/lib.sh"
ensure_build_packages
ensure_packages emscripten chromium
build="${HS1_BENCH_BUILD:-$HS1_ROOT/build}"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$HS1_JOBS" --target hs1_web_native_timing >/dev/null
bash "$HS1_ROOT/web/build.sh" "$build/web" >/dev/null
(cd "$HS1_ROOT/web/tests" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
node "$HS1_ROOT/bench/web_bench.mjs" "$build/web" "$build/bench/hs1_web_native_timing"

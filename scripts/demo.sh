#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job in one command: build the plug-in and its renderer (Release,
# build/), install the bundle inside the build tree, show what a host sees
# of it, and render a demo with its response plot. Safe to run again: it
# rebuilds what changed and replaces its own outputs.
source "$(dirname "$0")/lib.sh"

build="$HS1_ROOT/build"
prefix="$build/install"
out="$build/demo"
render="$build/tools/hs1-render/hs1-render"
# Where the packagers' variable puts the bundle below the prefix.
vst3_dir=lib/vst3
bundle="$prefix/$vst3_dir/tl_example_fx_hs1.vst3"

step "packages"
ensure_build_packages
# The renderer needs libsndfile; the default build also builds the tests,
# which need GoogleTest.
ensure_packages libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config libgtest-dev libgmock-dev liblilv-dev

step "build"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_REQUIRE_RENDER=ON \
    -DHS1_VST3_INSTALL_DIR="$vst3_dir" >/dev/null
cmake --build "$build" -j "$HS1_JOBS" --target hs1_moduleinfo hs1-render

step "install"
cmake --install "$build" --prefix "$prefix" | tail -n 1
echo "bundle: $bundle"
# Back to the default, so a later plain `cmake --install build` installs
# into the per-user folder again.
cmake -S "$HS1_ROOT" -B "$build" -U HS1_VST3_INSTALL_DIR >/dev/null

step "what a host sees"
"$render" --plugin "$bundle" --info

step "demo"
mkdir -p "$out"
# The demo signal as it goes in (the shelf at 0 dB changes nothing), then
# with a 2 kHz shelf whose gain sweeps from -12 dB to +12 dB.
"$render" --plugin "$bundle" -o "$out/demo-dry.wav" --set Gain=0
"$render" --plugin "$bundle" -o "$out/demo-sweep.wav" --set Cutoff=2000 \
    --automate Gain=0s:-12,6s:12
"$render" --plugin "$bundle" --response "$out/response.svg" --set Cutoff=2000 --set Gain=6

echo
echo "demo audio:    $out/demo-dry.wav (input), $out/demo-sweep.wav (processed)"
echo "response plot: $out/response.svg"

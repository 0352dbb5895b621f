#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job in one command: build the plug-ins and the renderer (Release,
# build/), install every format as `cmake --install` installs it for a user,
# but into a home of its own inside the build tree, show what a host of each
# format sees, render the demo through each format and check that the
# renders are bit-identical, and plot the response. Safe to run again, from
# any state of build/: it builds what the install takes and replaces its own
# outputs.
#   HS1_BUILD_DIR  the build tree (default: build/ of the checkout)
source "$(dirname "$0")/lib.sh"

build="${HS1_BUILD_DIR:-$HS1_ROOT/build}"
home="$build/demo-home"
out="$build/demo"
render="$build/tools/hs1-render/hs1-render"
vst3_bundle="$home/.vst3/tl_example_fx_hs1.vst3"
vst3_presets="$home/.vst3/presets"
lv2_bundle="$home/.lv2/tl_example_fx_hs1.lv2"

# True when two WAV files of one layout hold the same bytes from their data
# chunk on: the samples. (The header before it holds the time of writing.)
same_wav_samples() {
    local start_a start_b
    start_a="$(grep -boam 1 data "$1" | cut -d: -f1)"
    start_b="$(grep -boam 1 data "$2" | cut -d: -f1)"
    [ -n "$start_a" ] && [ "$start_a" = "$start_b" ] && cmp -s -i "$start_a" "$1" "$2"
}

step "packages"
ensure_build_packages
# The renderer needs libsndfile and lilv; the default build also builds the
# tests, which need GoogleTest.
ensure_packages libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config libgtest-dev libgmock-dev liblilv-dev
echo "all there"

step "build"
# A tree configured before keeps its generator and options, but for the
# packagers' install folders: the demo installs as a user does.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$HS1_ROOT" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DHS1_REQUIRE_RENDER=ON \
    -U 'HS1_*_INSTALL_DIR' >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
# Everything the install copies, and the renderer.
cmake --build "$build" -j "$HS1_JOBS" --target hs1_plugins hs1-render | tail -n 1

step "install (cmake --install, with HOME=$home)"
rm -rf "$home"
HOME="$home" cmake --install "$build" >"$build/demo-install.log" ||
    { cat "$build/demo-install.log"; exit 1; }
echo "VST 3:         $vst3_bundle"
echo "VST 3 presets: $(find "$vst3_presets" -name '*.vstpreset' | wc -l) files in $vst3_presets"
echo "LV2:           $lv2_bundle"

step "what a VST 3 host sees"
# The processor class and the parameters; the controller class and the
# factory's contact lines are left out to keep this to one screen.
"$render" --plugin "$vst3_bundle" --info |
    awk '/^(Module|URL|E-mail|Flags) / { next }
         /^  [^ ].*Controller$/ { skip = 1; next }
         /^  [^ ]/ || /^[^ ]/ { skip = 0 }
         !skip && NF'
printf '  presets: %s\n' "$(find "$vst3_presets" -name '*.vstpreset' -printf '%f\n' | sed 's/\.vstpreset$//' |
    sort | paste -sd, - | sed 's/,/, /g')"

step "what an LV2 host sees"
"$render" --plugin "$lv2_bundle" --info

step "demo"
mkdir -p "$out"
# The demo signal as it goes in (the shelf at 0 dB changes nothing), then
# with a 2 kHz shelf whose gain sweeps from -12 dB to +12 dB, through each
# format, as 32-bit float so that every bit of the output shows.
"$render" --plugin "$vst3_bundle" --float -o "$out/demo-dry.wav" --set Gain=0
sweep=(--float --set Cutoff=2000 --automate Gain=0s:-12,6s:12)
"$render" --plugin "$vst3_bundle" "${sweep[@]}" -o "$out/demo-sweep.wav"
"$render" --plugin "$lv2_bundle" "${sweep[@]}" -o "$out/demo-sweep-lv2.wav"
if same_wav_samples "$out/demo-sweep.wav" "$out/demo-sweep-lv2.wav"; then
    echo "VST 3 and LV2 renders: bit-identical"
else
    echo "FAIL: the LV2 render $out/demo-sweep-lv2.wav differs from the VST 3 render $out/demo-sweep.wav"
    exit 1
fi
"$render" --plugin "$vst3_bundle" --response "$out/response.svg" --set Cutoff=2000 --set Gain=6

echo
echo "demo audio:    $out/demo-dry.wav (input), $out/demo-sweep.wav (processed)"
echo "response plot: $out/response.svg"
echo "your own:      cmake --install build  (installs every format into your home)"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job in one command: build the plug-ins, the renderer and the web
# page (Release, build/), install every format as `cmake --install` installs
# it for a user, but into a home of its own inside the build tree, show what
# a host of each format sees, render the demo through each format and check
# that the renders are bit-identical, and plot the response. Safe to run
# again, from any state of build/: it builds what the install takes and
# replaces its own outputs. Its output fits on one screen.
#   HS1_BUILD_DIR  the build tree (default: build/ of the checkout)
source "$(dirname "$0")/lib.sh"

build="${HS1_BUILD_DIR:-$HS1_ROOT/build}"
home="$build/demo-home"
out="$build/demo"
render="$build/tools/hs1-render/hs1-render"
vst3_bundle="$home/.vst3/tl_example_fx_hs1.vst3"
vst3_presets="$home/.vst3/presets"
lv2_bundle="$home/.lv2/tl_example_fx_hs1.lv2"
clap_file="$home/.clap/tl_example_fx_hs1.clap"

# A heading, without the blank line of scripts/lib.sh's step: one screen.
heading() {
    echo "==== $*"
}

heading "build (Release, in $build)"
ensure_build_packages
# The renderer needs libsndfile and lilv; the default build also builds the
# tests, which need GoogleTest; the web page needs emscripten; the renders
# are compared by the tests' WAV tool, in Python.
ensure_packages libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config libgtest-dev libgmock-dev \
    liblilv-dev emscripten python3
# A tree configured before keeps its generator and options, but for the
# packagers' install folders: the demo installs as a user does.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
mkdir -p "$build"
cmake -S "$HS1_ROOT" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DHS1_REQUIRE_RENDER=ON \
    -U 'HS1_*_INSTALL_DIR' >"$build/demo-configure.log" 2>&1 || { cat "$build/demo-configure.log"; exit 1; }
# Everything the install copies, and the renderer.
cmake --build "$build" -j "$HS1_JOBS" --target hs1_plugins hs1-render | tail -n 1
bash "$HS1_ROOT/web/build.sh" "$build/web" >"$build/demo-web.log" 2>&1 || { cat "$build/demo-web.log"; exit 1; }

heading "install (cmake --install, with HOME=$home)"
rm -rf "$home"
HOME="$home" cmake --install "$build" >"$build/demo-install.log" ||
    { cat "$build/demo-install.log"; exit 1; }
echo "VST 3  $vst3_bundle"
echo "       and $(find "$vst3_presets" -name '*.vstpreset' | wc -l) presets in $vst3_presets"
echo "LV2    $lv2_bundle"
echo "CLAP   $clap_file"

heading "what a VST 3 host sees"
# The processor class and the parameters; the controller class, the
# factory's contact lines and the headings are left out to keep this to one
# screen.
"$render" --plugin "$vst3_bundle" --info |
    awk '/^(Module|URL|E-mail|Flags) / || /^Classes$/ { next }
         /^  [^ ].*Controller$/ { skip = 1; next }
         /^  [^ ]/ || /^[^ ]/ { skip = 0 }
         !skip && NF'
printf '  presets: %s\n' "$(find "$vst3_presets" -name '*.vstpreset' -printf '%f\n' | sed 's/\.vstpreset$//' |
    sort | paste -sd, - | sed 's/,/, /g')"

heading "what an LV2 host sees"
"$render" --plugin "$lv2_bundle" --info

heading "what a CLAP host sees"
# The descriptor's name, id and features, the parameters and the port
# configurations; the ports of the current one repeat the first.
"$render" --plugin "$clap_file" --info |
    awk '/^(Plug-in|Id|Features) / { print; next }
         /^(Parameters|Audio port configurations)$/ { shown = 1; print; next }
         /^[^ ]/ || !NF { shown = 0 }
         shown'

heading "demo"
mkdir -p "$out"
# The demo signal as it goes in (the shelf at 0 dB changes nothing), then
# with a 2 kHz shelf whose gain sweeps from -12 dB to +12 dB, through each
# format, as 32-bit float so that every bit of the output shows.
"$render" --plugin "$vst3_bundle" --float -o "$out/demo-dry.wav" --set Gain=0 >/dev/null
sweep=(--float --set Cutoff=2000 --automate Gain=0s:-12,6s:12)
"$render" --plugin "$vst3_bundle" "${sweep[@]}" -o "$out/demo-sweep.wav" >/dev/null
echo "input:          $out/demo-dry.wav (6 s, stereo, 48 kHz)"
echo "through VST 3:  $out/demo-sweep.wav (a 2 kHz shelf, its gain from -12 to +12 dB)"
for format in LV2 CLAP; do
    case "$format" in
        LV2) plugin="$lv2_bundle" ;;
        CLAP) plugin="$clap_file" ;;
    esac
    render_file="$out/demo-sweep-${format,,}.wav"
    "$render" --plugin "$plugin" "${sweep[@]}" -o "$render_file" >/dev/null
    # The samples, bit for bit (the headers differ in the time of writing).
    if python3 "$HS1_ROOT/tests/support/float_wav.py" same "$render_file" "$out/demo-sweep.wav" >/dev/null; then
        printf 'through %-7s %s: bit-identical to the VST 3 render\n' "$format:" "$render_file"
    else
        echo "FAIL: the $format render $render_file differs from the VST 3 render $out/demo-sweep.wav"
        exit 1
    fi
done
"$render" --plugin "$vst3_bundle" --response "$out/response.svg" --set Cutoff=2000 --set Gain=6

heading "next"
echo "the web page:   $build/web/index.html; open it through a local server:"
echo "                (cd $build/web && python3 -m http.server 8000 --bind 127.0.0.1), then http://127.0.0.1:8000/"
echo "your own host:  cmake --install $build  (every format into your home's plug-in folders)"

# SPDX-License-Identifier: MIT
# The README's main command, scripts/demo.sh, as a new user meets it: on a
# copy of this tree as a clean clone of it would be (the tracked files and
# the new ones git does not ignore, as they are now), with no build tree.
# It must pass
#   a. as the first command,
#   b. again as the second (a rerun, which builds nothing),
#   c. after a partial build (the presets, the LV2 bundle, the CLAP file and
#      the web page removed),
# and each time deliver what it promises: every format's bundle and the
# presets in the home it installs into, holding what the build made, what a
# host of each format sees, the demo renders and the response plot, its word
# that the formats' renders are bit-identical, and the web page. Then, on the copy's build tree, which the step owns,
#   d. cmake --install in every way a packager can configure it
#      (tests/tools/install_test.sh; the build's own tests check the
#      per-user way).
# The copy and its logs are kept in build-demo/.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"
ensure_packages git

work="$HS1_ROOT/build-demo"
clone="$work/clone"
rm -rf "$work"
mkdir -p "$clone"
(cd "$HS1_ROOT" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$clone"
build="$clone/build"
home="$build/demo-home"

# Whether a demo run's output ($1) and files hold what it promises.
demo_delivered() {
    local log="$1" ok=0
    local vst3="$home/.vst3/tl_example_fx_hs1.vst3" lv2="$home/.lv2/tl_example_fx_hs1.lv2"
    local clap="$home/.clap/tl_example_fx_hs1.clap"
    local module=Contents/x86_64-linux/tl_example_fx_hs1.so
    cmp -s "$vst3/$module" "$build/tl_example_fx_hs1.vst3/$module" || { echo "no VST 3 module installed"; ok=1; }
    [ -f "$vst3/Contents/Resources/moduleinfo.json" ] || { echo "no moduleinfo.json installed"; ok=1; }
    diff -r "$build/vst3-presets" "$home/.vst3/presets" >/dev/null 2>&1 ||
        { echo "the VST 3 presets are not installed as built"; ok=1; }
    [ "$(find "$home/.vst3/presets" -name '*.vstpreset' 2>/dev/null | wc -l)" -eq 5 ] ||
        { echo "not the five VST 3 presets"; ok=1; }
    diff -r "$build/tl_example_fx_hs1.lv2" "$lv2" >/dev/null 2>&1 ||
        { echo "the LV2 bundle is not installed as built"; ok=1; }
    { [ -x "$clap" ] && cmp -s "$clap" "$build/tl_example_fx_hs1.clap"; } || { echo "no CLAP file installed"; ok=1; }
    local wav
    for wav in demo-dry demo-sweep demo-sweep-lv2 demo-sweep-clap; do
        [ -s "$build/demo/$wav.wav" ] || { echo "no $wav.wav"; ok=1; }
    done
    grep -q '<svg' "$build/demo/response.svg" 2>/dev/null || { echo "no response plot"; ok=1; }
    [ -s "$build/web/hs1.wasm" ] && grep -q '<title>' "$build/web/index.html" 2>/dev/null ||
        { echo "no web page in $build/web"; ok=1; }
    grep -q "^the web page:   $build/web/index.html" "$log" || { echo "no word of where the web page is"; ok=1; }
    local format
    for format in LV2 CLAP; do
        grep -q "^through $format: .*: bit-identical to the VST 3 render\$" "$log" ||
            { echo "no word that the $format render matches the VST 3 one"; ok=1; }
    done
    # What each host sees: the VST 3 class and parameters, the LV2 URI,
    # ports and presets, the CLAP id, parameters and configurations.
    grep -q '^  Tamberlyn 1st-order high shelf example$' "$log" &&
        grep -q 'range   20.00 (20) .. 19999.99 (20000) Hz' "$log" &&
        grep -q '^  presets: Brighten, Darken, De-harsh, Gentle air, Presence lift$' "$log" ||
        { echo "not what a VST 3 host sees"; ok=1; }
    grep -qx '  https://kelvaran.example/lv2/tl_example_fx_hs1' "$log" &&
        grep -q '^  cutoff     Cutoff     20 to 20000 Hz, default 1000 Hz$' "$log" &&
        grep -q '^  in, out  *audio input and output$' "$log" &&
        grep -q '^  presets    Brighten, Darken, De-harsh, Gentle air, Presence lift$' "$log" ||
        { echo "not what an LV2 host sees"; ok=1; }
    grep -q '^Id  *com.kelvaran.tl_example_fx_hs1$' "$log" &&
        grep -q '^  Cutoff, id 1784049613, automatable$' "$log" &&
        grep -q '^  0 Stereo   2 in, 2 out$' "$log" && grep -q '^  1 Mono     1 in, 1 out$' "$log" ||
        { echo "not what a CLAP host sees"; ok=1; }
    return "$ok"
}

# One run of the demo as the README gives it; its output in build-demo/NAME.log.
run_demo() {
    local name="$1" log="$work/$1.log" start=$SECONDS
    if (cd "$clone" && timeout 1800 bash scripts/demo.sh) </dev/null >"$log" 2>&1; then
        pass "demo.sh $name ($((SECONDS - start)) s)"
        check "demo.sh $name: delivers what it says" demo_delivered "$log"
    else
        fail "demo.sh $name: its output ends:"
        tail -n 20 "$log"
    fi
}

run_demo first-command
run_demo rerun
rm -rf "$build/vst3-presets" "$build/tl_example_fx_hs1.lv2" "$build/tl_example_fx_hs1.clap" "$build/web"
run_demo after-partial-build
# Each packager's configuration: the VST 3, LV2 and CLAP folders.
for folders in "lib/vst3|lib/lv2|lib/clap" "/opt/plugins/vst3||" "|lib/plug-ins/lv2|" "||/opt/clap"; do
    IFS='|' read -r vst3_dir lv2_dir clap_dir <<<"$folders"
    check "cmake --install with HS1_VST3_INSTALL_DIR='$vst3_dir' HS1_LV2_INSTALL_DIR='$lv2_dir' HS1_CLAP_INSTALL_DIR='$clap_dir'" \
        bash -c 'cmake -S "$1" -B "$2" -DHS1_VST3_INSTALL_DIR="$3" -DHS1_LV2_INSTALL_DIR="$4" \
            -DHS1_CLAP_INSTALL_DIR="$5" >"$6" 2>&1 &&
            bash "$1/tests/tools/install_test.sh" "$2" "$3" "$4" "$5" "$2/tools/moduleinfo/hs1-moduleinfo" >>"$6" 2>&1 ||
            { cat "$6"; exit 1; }' sh "$clone" "$build" "$vst3_dir" "$lv2_dir" "$clap_dir" "$work/install.log"
done
# The whole output of the first run, as a user sees it.
cat "$work/first-command.log"
summary demo

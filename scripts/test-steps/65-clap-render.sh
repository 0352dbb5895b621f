# SPDX-License-Identifier: MIT
# hs1-render through the CLAP module that 10-linux-gcc.sh builds in build/:
#   a. --info shows what a CLAP host sees: the descriptor's id, both
#      parameters with their ranges and defaults in the plug-in's own texts,
#      and both layouts, the stereo one current;
#   b. for each row of a table of settings, automation lanes and block sizes,
#      on a mono and a stereo file (the stereo file through one stereo
#      instance), at -j 1 and at -j 4: the CLAP render has the bits of the
#      VST 3 render and of the LV2 render;
#   c. the CLAP tests of the build (CTest): the host against a module of the
#      tests' own, the render's layouts, hs1-render against the other
#      formats, and value events inside blocks against the VST 3 render
#      with its blocks split at those samples.
# Logs and renders are kept in build-clap-render/.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"

ensure_packages libsndfile1-dev libsoxr-dev libcli11-dev pkg-config liblilv-dev lv2-dev python3

build="$HS1_ROOT/build"
out="$HS1_ROOT/build-clap-render"
module="$build/tl_example_fx_hs1.clap"
lv2_bundle="$build/tl_example_fx_hs1.lv2"
rm -rf "$out"
mkdir -p "$out"

built "$build" "$out/build.log" tl_example_fx_hs1_clap tl_example_fx_hs1 tl_example_fx_hs1_lv2 \
    hs1-render hs1_render_tests hs1_clap_host_tests hs1_clap_split_tests || exit 1
render_tool="$build/tools/hs1-render/hs1-render"

step "what hs1-render --info shows of the CLAP module"
if "$render_tool" --plugin "$module" --info >"$out/info.log" 2>&1; then
    missing=()
    for line in "Id          $(product_fact HS1_BUNDLE_IDENTIFIER)" \
        "range   20.00 Hz (20) .. 20000.00 Hz (20000)" "default 1000.00 Hz (1000)" \
        "range   -20.00 dB (-20) .. 20.00 dB (20)" "default 0.00 dB (0)" \
        "2 in, 2 out" "1 in, 1 out" "2 channels, stereo, main"; do
        grep -qF -- "$line" "$out/info.log" || missing+=("$line")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        pass "--info shows the descriptor, both parameters and both layouts"
    else
        cat "$out/info.log"
        printf 'missing: %s\n' "${missing[@]}"
        fail "--info of the CLAP module"
    fi
else
    cat "$out/info.log"
    fail "hs1-render --info of the CLAP module"
fi

step "hs1-render through the CLAP module against its VST 3 and LV2 renders"
for channels in 1 2; do
    python3 "$HS1_ROOT/tests/support/float_wav.py" write "48000x$channels" "$out/input-$channels.wav" noise:2
done
# Settings, automation lanes and block sizes; each row on each file, on one
# core and on four.
renders=(
    "--set Cutoff=2000 --set Gain=6"
    "--set Cutoff=700 --set Gain=-9 --block 64"
    "--automate Gain=0s:-12,2s:12 --automate Cutoff=0:200,1:8000,2:300 --block 128"
    "--set Gain=4 --automate Cutoff=0:20000,2s:20 --block 1000"
    "--set Cutoff=30000 --automate Gain=0:-40,2:40 --block 37"
)
count=0
for entry in "${renders[@]}"; do
    read -r -a arguments <<<"$entry"
    for channels in 1 2; do
        for jobs in 1 4; do
            count=$((count + 1))
            what="${arguments[*]} -j $jobs, $channels channel$([ "$channels" = 1 ] || echo s)"
            input="$out/input-$channels.wav"
            log="$out/render-$count.log"
            : >"$log"
            rendered=true
            for format in vst3 lv2 clap; do
                plugin=()
                [ "$format" = lv2 ] && plugin=(--plugin "$lv2_bundle")
                [ "$format" = clap ] && plugin=(--plugin "$module")
                "$render_tool" "$input" -o "$out/render-$count.$format.wav" --float -j "$jobs" \
                    "${arguments[@]}" "${plugin[@]}" >>"$log" 2>&1 || rendered=false
            done
            if ! $rendered; then
                cat "$log"
                fail "rendering $what"
                continue
            fi
            for other in vst3 lv2; do
                if difference="$(python3 "$HS1_ROOT/tests/support/float_wav.py" same \
                    "$out/render-$count.clap.wav" "$out/render-$count.$other.wav" 2>&1)"; then
                    pass "the $other bits through CLAP: $what"
                else
                    fail "$what: the CLAP render against the $other one: $difference"
                fi
            done
        done
    done
done

step "the build's CLAP tests"
# CTest prints its own summary, which the test driver counts.
ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 300 \
    -R '^clap\.|^RenderClap' >"$out/ctest.log" 2>&1 || true
cat "$out/ctest.log"
grep -q '100% tests passed' "$out/ctest.log" || fail "the build's CLAP tests"

echo
summary "clap render"

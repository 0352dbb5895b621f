# SPDX-License-Identifier: MIT
# The LV2 plug-in that 10-linux-gcc.sh builds in build/, checked by Debian's
# LV2 tools and lv2lint:
#   a. sord_validate over the bundle's Turtle and every vocabulary of lv2-dev:
#      no error;
#   b. lv2lint -S all -E warn: no failure and no warning. It is a prebuilt
#      tool outside the repository (LV2LINT names one's own build; otherwise
#      HS1_CHECKERS_DIR, ../shared/checkers from the project root): missing,
#      it is skipped with a message, or fails the step when CI is set;
#   c. lv2ls lists the plug-in's URI; lv2info shows each control port's
#      symbol, range and default as the README's parameter table gives them,
#      and the factory presets;
#   d. lv2apply renders, for each row of a table of settings, a file whose
#      samples are bit-identical to hs1-render's VST 3 render of the same
#      file with the same settings;
#   e. hs1-render renders through the LV2 plug-in, named by its bundle or its
#      URI, the same bits as through the VST 3 one, automation included;
#   f. jalv, on a JACK server of its own with the dummy driver, loads two
#      presets and reports their values.
# Logs and renders are kept in build-lv2/.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"

ensure_packages lv2-dev lilv-utils sordi jalv jackd2 python3 libsndfile1-dev libcli11-dev pkg-config \
    liblilv-dev

build="$HS1_ROOT/build"
out="$HS1_ROOT/build-lv2"
bundle="$build/tl_example_fx_hs1.lv2"
checkers_dir="${HS1_CHECKERS_DIR:-$(realpath -m "$HS1_ROOT/../shared/checkers")}"
lv2lint="${LV2LINT:-$checkers_dir/lv2lint}"
uri="$(product_fact HS1_VENDOR_URL)/lv2/tl_example_fx_hs1"
rm -rf "$out"
mkdir -p "$out/path"

built "$build" "$out/build.log" tl_example_fx_hs1_lv2 tl_example_fx_hs1 hs1-render || exit 1
render_tool="$build/tools/hs1-render/hs1-render"

# The hosts see only this bundle: LV2_PATH holds it alone.
ln -s "$bundle" "$out/path/"
export LV2_PATH="$out/path"

step "sord_validate"
mapfile -t vocabularies < <(dpkg -L lv2-dev | grep '\.ttl$')
if sord_validate "${vocabularies[@]}" "$bundle"/*.ttl >"$out/sord_validate.log" 2>&1 &&
    grep -q '^Found 0 errors' "$out/sord_validate.log"; then
    pass "sord_validate: $(grep '^Found' "$out/sord_validate.log")"
else
    cat "$out/sord_validate.log"
    fail "sord_validate"
fi

step "lv2lint"
if [ -f "$lv2lint" ]; then
    # lv2lint reads LV2's vocabularies through lilv, beside the bundle.
    if LV2_PATH="$out/path:/usr/lib/lv2" timeout 300 "$lv2lint" -S all -E warn -I "$bundle/" "$uri" \
        >"$out/lv2lint.log" 2>&1 && ! grep -qE '^ *\[(FAIL|WARN)\]' "$out/lv2lint.log"; then
        pass "lv2lint: $(grep -c '\[PASS\]' "$out/lv2lint.log") passed, $(grep -c '\[NOTE\]' "$out/lv2lint.log") notes, no warning or failure"
    else
        grep -B1 -A3 -E '^ *\[(FAIL|WARN)\]' "$out/lv2lint.log" || tail -n 20 "$out/lv2lint.log"
        fail "lv2lint (the whole output is in $out/lv2lint.log)"
    fi
elif [ -n "${CI:-}" ]; then
    fail "lv2lint not found at $lv2lint (set LV2LINT to a build of it); CI is set, so every checker must run"
else
    echo "skipped: lv2lint not found at $lv2lint (set LV2LINT to a build of it)"
fi

step "lv2ls and lv2info"
if [ "$(lv2ls 2>"$out/lv2ls.log")" = "$uri" ]; then
    pass "lv2ls lists $uri"
else
    cat "$out/lv2ls.log"
    fail "lv2ls does not list $uri alone"
fi
lv2info "$uri" >"$out/lv2info.log" 2>&1 || true
# Each control port as "symbol minimum maximum default", in port order.
ports="$(awk '/^\tPort [0-9]+:/ { if (symbol != "" && min != "") print symbol, min, max, def
                                   symbol = min = max = def = "" }
    /^\t\tSymbol:/ { symbol = $2 } /^\t\tMinimum:/ { min = $2 }
    /^\t\tMaximum:/ { max = $2 } /^\t\tDefault:/ { def = $2 }
    END { if (symbol != "" && min != "") print symbol, min, max, def }' "$out/lv2info.log")"
expected_ports="cutoff 20.000000 20000.000000 1000.000000
gain -20.000000 20.000000 0.000000"
if [ "$ports" = "$expected_ports" ]; then
    pass "lv2info shows the parameter table's ranges and defaults"
else
    printf 'lv2info shows:\n%s\nthe table says:\n%s\n' "$ports" "$expected_ports"
    fail "lv2info's control ports"
fi
presets="$(sed -n '/^\tPresets:/,/^$/p' "$out/lv2info.log" | sed -n 's/^\t *//p' | grep -v '^Presets:' | sort)"
if [ "$presets" = "$(factory_presets | cut -d'|' -f1 | sort)" ]; then
    pass "lv2info lists the presets: $(echo "$presets" | paste -sd, -)"
else
    cat "$out/lv2info.log"
    fail "lv2info's presets"
fi

step "lv2apply against hs1-render"
# Two seconds of noise and a sweep, as 32-bit float WAV, mono, 48 kHz.
float_wav="$HS1_ROOT/tests/support/float_wav.py"
python3 "$float_wav" write 48000 "$out/input.wav" noise:2
# Two renders of the input, by the VST 3 and by the LV2 plug-in, compared bit
# for bit. Arguments: what (for the messages), name (of the files), the VST 3
# render's hs1-render options, "--", the LV2 render's command with OUT where
# its output goes.
same_renders() {
    local what="$1" name="$2" arguments=() lv2=()
    shift 2
    while [ "$1" != -- ]; do
        arguments+=("$1")
        shift
    done
    shift
    local vst3_file="$out/$name.vst3.wav" lv2_file="$out/$name.lv2.wav" word
    for word in "$@"; do
        lv2+=("${word/#OUT/$lv2_file}")
    done
    if ! "$render_tool" "$out/input.wav" -o "$vst3_file" --float "${arguments[@]}" >"$out/$name.log" 2>&1 ||
        ! "${lv2[@]}" >>"$out/$name.log" 2>&1; then
        cat "$out/$name.log"
        fail "rendering $what"
    elif difference="$(python3 "$float_wav" same "$lv2_file" "$vst3_file" 2>&1)"; then
        pass "the same bits through both formats: $what"
    else
        fail "$what: the LV2 render against the VST 3 one: $difference"
    fi
}
# Cutoff (Hz) and Gain (dB): the defaults, the range's ends, values between.
settings=("1000 0" "2000 6" "250 -12.5" "20 20" "20000 -20" "4500 3.25")
for row in "${settings[@]}"; do
    read -r cutoff gain <<<"$row"
    same_renders "lv2apply and hs1-render at Cutoff $cutoff Hz, Gain $gain dB" "cutoff-$cutoff-gain-$gain" \
        --set "Cutoff=$cutoff" --set "Gain=$gain" -- \
        lv2apply -i "$out/input.wav" -o OUT -c cutoff "$cutoff" -c gain "$gain" "$uri"
done

step "hs1-render through the LV2 bundle against its VST 3 render"
# Settings, automation lanes and block sizes, the plug-in named by its bundle
# or its URI: each render has the VST 3 render's bits.
renders=(
    "bundle|--set Cutoff=2000 --set Gain=6"
    "uri|--set Cutoff=700 --set Gain=-9 --block 64"
    "bundle|--automate Gain=0s:-12,2s:12 --automate Cutoff=0:200,1:8000,2:300 --block 128"
    "uri|--set Gain=4 --automate Cutoff=0:20000,2s:20 --block 1000"
)
count=0
for entry in "${renders[@]}"; do
    named_by="${entry%%|*}"
    read -r -a arguments <<<"${entry#*|}"
    plugin="$bundle"
    [ "$named_by" = uri ] && plugin="$uri"
    count=$((count + 1))
    same_renders "hs1-render ${arguments[*]} (LV2 by its $named_by)" "render-$count" "${arguments[@]}" -- \
        "$render_tool" "$out/input.wav" -o OUT --float "${arguments[@]}" --plugin "$plugin"
done

step "jalv on JACK's dummy driver"
# A JACK server of this run's own, on no sound card, gone when the step ends.
jack_name="hs1-lv2-$$"
JACK_NO_AUDIO_RESERVATION=1 jackd -n "$jack_name" -d dummy -r 48000 -p 256 >"$out/jackd.log" 2>&1 &
jack_pid=$!
trap 'kill "$jack_pid" 2>/dev/null; wait "$jack_pid" 2>/dev/null || true' EXIT
# jalv's console takes commands on stdin and prints the controls' values: at
# the defaults when it starts, then when a preset is applied and when asked
# with "controls". "presets" loads the presets' descriptions first.
commands="presets"
expected="cutoff = 1000.000000 gain = 0.000000"
# Every factory preset, by the URI the Turtle gives it (its label, lower
# case, spaces as '-').
while IFS='|' read -r label cutoff gain; do
    id="$(tr 'A-Z ' 'a-z-' <<<"$label")"
    cutoff="$(printf '%f' "$cutoff")" gain="$(printf '%f' "$gain")"
    commands+=$'\n'"preset $uri#$id"$'\ncontrols'
    expected+=" cutoff = $cutoff gain = $gain cutoff = $cutoff gain = $gain"
done < <(factory_presets)
sleep 1
reported="$(printf '%s\n' "$commands" |
    JACK_DEFAULT_SERVER="$jack_name" timeout 60 jalv -n hs1-jalv "$uri" 2>"$out/jalv.err" |
    tee "$out/jalv.log" | grep -E '^(> )?(cutoff|gain) = ' | sed 's/^> //' | paste -sd' ' -)"
if [ "$reported" = "$expected" ]; then
    pass "jalv loads the presets and reports their values"
else
    cat "$out/jackd.log" "$out/jalv.err" "$out/jalv.log"
    printf 'jalv reports: %s\nexpected:     %s\n' "$reported" "$expected"
    fail "jalv's presets"
fi

echo
summary "lv2"

# SPDX-License-Identifier: MIT
# The web page (web/): the filter built by Debian's emscripten into a
# WebAssembly module beside the page, in build/web/, and checked:
#   a. in node, the module's own tests: bit for bit the native build's
#      outputs (written by hs1_web_reference) for random changes at block
#      starts, tails into silence through the subnormal range, tiny and
#      non-finite inputs; the mapping, texts, demo signal and presets;
#   b. in Debian's headless Chromium, driven by puppeteer-core (installed by
#      npm ci from web/tests/package-lock.json), with every request outside
#      the page's own files blocked and failing: no console error; controls,
#      texts, presets, bypass, file picker and drop, keyboard and labels; the
#      audio worklet in an OfflineAudioContext bit-identical to the native
#      build; the downloaded WAV equal to hs1-render --float's; the curve
#      drawn where the settings put it; a narrow window;
#   c. the same in Debian's Firefox ESR, through puppeteer's WebDriver BiDi,
#      but for the downloads (puppeteer cannot direct Firefox's) and for
#      playing where its headless audio does not run (each says so).
# Logs, renders and screenshots are kept in build-web/.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/checks.sh"

ensure_packages emscripten chromium firefox-esr
# Node.js may come from elsewhere than Debian (with its own npm): only a
# machine without it gets Debian's.
command -v node >/dev/null && command -v npm >/dev/null || ensure_packages nodejs npm

build="$HS1_ROOT/build"
out="$HS1_ROOT/build-web"
rm -rf "$out"
mkdir -p "$out/ref"

built "$build" "$out/build.log" tl_example_fx_hs1 hs1-render hs1_web_reference || { summary web; exit 1; }

step "the module"
if bash "$HS1_ROOT/web/build.sh" "$build/web" >"$out/web-build.log" 2>&1; then
    pass "$(tail -n 1 "$out/web-build.log")"
else
    cat "$out/web-build.log"
    fail "building the page with emscripten"
    summary web
    exit 1
fi
"$build/web-native/hs1_web_reference" "$out/ref" || fail "writing the native reference"

step "a. the module's own tests, in node"
counted node "$HS1_ROOT/web/tests/module_test.mjs" "$build/web" "$out/ref"

step "b. the page in Chromium $(chromium --version 2>/dev/null | sed 's/^Chromium //')"
if (cd "$HS1_ROOT/web/tests" && npm ci --no-audit --no-fund --ignore-scripts) >"$out/npm.log" 2>&1; then
    counted timeout 600 node "$HS1_ROOT/web/tests/browser_test.mjs" "$build/web" "$out/ref" \
        "$build/tools/hs1-render/hs1-render" "$build/tl_example_fx_hs1.vst3" "$out"
    step "c. the page in $(firefox-esr --version 2>/dev/null)"
    counted timeout 600 node "$HS1_ROOT/web/tests/browser_test.mjs" "$build/web" "$out/ref" \
        "$build/tools/hs1-render/hs1-render" "$build/tl_example_fx_hs1.vst3" "$out/firefox" firefox
else
    tail -n 20 "$out/npm.log"
    fail "npm ci of puppeteer-core in web/tests"
fi

summary web

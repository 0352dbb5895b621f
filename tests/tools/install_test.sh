#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install of a built tree, into temporary folders only, for the way
# the tree is configured:
#   install_test.sh BUILD_DIR HS1_VST3_INSTALL_DIR HS1_LV2_INSTALL_DIR HS1_CLAP_INSTALL_DIR MODULEINFO_TOOL
# Every folder empty: every format goes to the installing user's folders
# ($HOME/.vst3, $HOME/.lv2, $HOME/.clap, the presets to
# $HOME/.vst3/presets), and an install without HOME fails with a clear
# message. Otherwise each bundle
# goes to its folder (relative: below --prefix; absolute: as given, below
# DESTDIR), one left empty to lib/<format> below the prefix, the presets to
# share/vst3/presets, and nothing into HOME.
# Every installed bundle must hold what the build made; the VST 3 one must
# load and report what the built one reports.
set -euo pipefail

build="$1"
vst3_configured="$2"
lv2_configured="$3"
clap_configured="$4"
moduleinfo="$5"
vst3=tl_example_fx_hs1.vst3
vst3_binary=Contents/x86_64-linux/tl_example_fx_hs1.so
lv2=tl_example_fx_hs1.lv2
clap=tl_example_fx_hs1.clap

tmp="$(mktemp -d /tmp/hs1-install-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Where a packager's folder puts a bundle: $1 the folder (empty for the
# default below the prefix), $2 that default, $3 the prefix, $4 DESTDIR.
packaged_place() {
    local dir="${1:-$2}"
    if [ "${dir:0:1}" = "/" ]; then
        echo "$4$dir"
    else
        echo "$4$3/$dir"
    fi
}

if [ -z "$vst3_configured$lv2_configured$clap_configured" ]; then
    HOME="$tmp/home" cmake --install "$build" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "install"; }
    vst3_place="$tmp/home/.vst3"
    lv2_place="$tmp/home/.lv2"
    clap_place="$tmp/home/.clap"
    presets="$tmp/home/.vst3/presets"

    if env -u HOME cmake --install "$build" >"$tmp/nohome.log" 2>&1; then
        fail "an install without HOME succeeded"
    fi
    grep -q "HOME is not set" "$tmp/nohome.log" || { cat "$tmp/nohome.log"; fail "no clear message without HOME"; }
else
    # DESTDIR and a prefix of its own, and HOME pointing away: nothing may
    # land in the user's folders.
    DESTDIR="$tmp/dest" HOME="$tmp/home" cmake --install "$build" --prefix /usr >"$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "install"; }
    vst3_place="$(packaged_place "$vst3_configured" lib/vst3 /usr "$tmp/dest")"
    lv2_place="$(packaged_place "$lv2_configured" lib/lv2 /usr "$tmp/dest")"
    clap_place="$(packaged_place "$clap_configured" lib/clap /usr "$tmp/dest")"
    presets="$tmp/dest/usr/share/vst3/presets"
    [ ! -e "$tmp/home" ] || fail "an install into a packager's folder wrote into HOME: $(find "$tmp/home" | head -n 3)"
fi

installed="$vst3_place/$vst3"
[ -x "$installed/$vst3_binary" ] || fail "no executable module at $installed/$vst3_binary"
cmp -s "$installed/$vst3_binary" "$build/$vst3/$vst3_binary" || fail "the installed VST 3 module differs from the built one"
[ -f "$installed/Contents/Resources/moduleinfo.json" ] || fail "no moduleinfo.json in $installed"
# The factory presets, as the build wrote them, where hosts look.
diff -r "$build/vst3-presets" "$presets" >"$tmp/presets.diff" ||
    { cat "$tmp/presets.diff"; fail "the presets in $presets differ from the built ones"; }
# The LV2 bundle whole: binary, description, manifest and presets.
if [ -d "$build/$lv2" ]; then
    diff -r "$build/$lv2" "$lv2_place/$lv2" >"$tmp/lv2.diff" ||
        { cat "$tmp/lv2.diff"; fail "the LV2 bundle in $lv2_place differs from the built one"; }
    [ -x "$lv2_place/$lv2/tl_example_fx_hs1.so" ] || fail "the installed LV2 binary is not executable"
    echo "installed: $lv2_place/$lv2"
fi

# The CLAP plug-in: one executable file.
if [ -f "$build/$clap" ]; then
    [ -x "$clap_place/$clap" ] || fail "no executable CLAP file at $clap_place/$clap"
    cmp -s "$build/$clap" "$clap_place/$clap" || fail "the installed CLAP file differs from the built one"
    echo "installed: $clap_place/$clap"
fi

# The installed VST 3 bundle loads from its new place and reports the same.
"$moduleinfo" "$installed" "$tmp/reported.json"
cmp -s "$tmp/reported.json" "$installed/Contents/Resources/moduleinfo.json" ||
    fail "the installed bundle reports other than its moduleinfo.json"
echo "installed and loaded: $installed"

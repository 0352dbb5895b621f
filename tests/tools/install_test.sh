#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install of a built tree, into temporary folders only, for the way
# the tree is configured:
#   install_test.sh BUILD_DIR HS1_VST3_INSTALL_DIR MODULEINFO_TOOL
# Empty HS1_VST3_INSTALL_DIR: the bundle goes to $HOME/.vst3 of the
# installing user, and an install without HOME fails with a clear message.
# Relative: below --prefix. Absolute: as given, below DESTDIR.
# The installed bundle must load and report what the built one reports.
set -euo pipefail

build="$1"
configured="$2"
moduleinfo="$3"
bundle=tl_example_fx_hs1.vst3
binary=Contents/x86_64-linux/tl_example_fx_hs1.so

tmp="$(mktemp -d /tmp/hs1-install-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ -z "$configured" ]; then
    HOME="$tmp/home" cmake --install "$build" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "install"; }
    installed="$tmp/home/.vst3/$bundle"
    presets="$tmp/home/.vst3/presets"

    if env -u HOME cmake --install "$build" >"$tmp/nohome.log" 2>&1; then
        fail "an install without HOME succeeded"
    fi
    grep -q "HOME is not set" "$tmp/nohome.log" || { cat "$tmp/nohome.log"; fail "no clear message without HOME"; }
elif [ "${configured:0:1}" = "/" ]; then
    # HOME points away, so nothing may land in the user's folders.
    DESTDIR="$tmp/dest" HOME="$tmp/home" cmake --install "$build" --prefix /usr >"$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "install"; }
    installed="$tmp/dest$configured/$bundle"
    presets="$tmp/dest/usr/share/vst3/presets"
else
    HOME="$tmp/home" cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 ||
        { cat "$tmp/log"; fail "install"; }
    installed="$tmp/prefix/$configured/$bundle"
    presets="$tmp/prefix/share/vst3/presets"
fi

[ -x "$installed/$binary" ] || fail "no executable module at $installed/$binary"
cmp -s "$installed/$binary" "$build/$bundle/$binary" || fail "the installed module differs from the built one"
[ -f "$installed/Contents/Resources/moduleinfo.json" ] || fail "no moduleinfo.json in $installed"
# The factory presets, as the build wrote them, where hosts look.
diff -r "$build/vst3-presets" "$presets" >"$tmp/presets.diff" ||
    { cat "$tmp/presets.diff"; fail "the presets in $presets differ from the built ones"; }
if [ -n "$configured" ] && [ -e "$tmp/home" ]; then
    fail "an install into a packager's folder wrote into HOME: $(find "$tmp/home" | head -n 3)"
fi

# The installed bundle loads from its new place and reports the same.
"$moduleinfo" "$installed" "$tmp/reported.json"
cmp -s "$tmp/reported.json" "$installed/Contents/Resources/moduleinfo.json" ||
    fail "the installed bundle reports other than its moduleinfo.json"
echo "installed and loaded: $installed"

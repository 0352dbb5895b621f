#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The release in one command: builds the plug-in for every platform in
# Release (build-release/) and writes into dist/ (HS1_DIST elsewhere):
#   tl-example-fx-hs1_<version>_amd64.deb    and _arm64.deb when the aarch64
#                                            cross build is there
#   tl_example_fx_hs1-<version>-windows.zip  the Windows bundles (VST 3, LV2), the CLAP file
#                                            and the README
#   tl_example_fx_hs1-<version>-macos.zip    the macOS bundles (VST 3, LV2, CLAP) and the README
#   SHA256SUMS
# The same commit gives the same bytes: every time comes from
# SOURCE_DATE_EPOCH (by default the commit's), no build path reaches a binary,
# and archive entries are sorted.
source "$(dirname "$0")/lib.sh"
source "$HS1_ROOT/scripts/release/common.sh"

release="$HS1_ROOT/scripts/release"
dist="${HS1_DIST:-$HS1_ROOT/dist}"
builds="$HS1_ROOT/build-release"
version="$(release_version)"

step "packages"
ensure_build_packages
ensure_packages git dpkg-dev zip libsndfile1-dev libcli11-dev libsoxr-dev help2man pkg-config \
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 clang lld llvm

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$HS1_ROOT" log -1 --format=%ct 2>/dev/null)" ||
        { echo "not a git checkout: set SOURCE_DATE_EPOCH to the release's time"; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Nothing of the machine's locale, zone or umask goes into an artefact.
export LC_ALL=C.UTF-8 TZ=UTC
umask 022
echo "version $version, time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T') UTC"

# Fresh build trees, so no cache of an earlier configure changes the flags.
rm -rf "$builds"
mkdir -p "$builds"
# Source and build paths appear in binaries as "." only.
prefix_map="-ffile-prefix-map=$HS1_ROOT=."

# configure_and_build DIR CFLAGS LDFLAGS CMAKE_ARGS... -- TARGETS...
configure_and_build() {
    local dir="$1" cflags="$2" ldflags="$3"
    shift 3
    local args=()
    while [ "$1" != "--" ]; do
        args+=("$1")
        shift
    done
    shift
    CFLAGS="$cflags" CXXFLAGS="$cflags" LDFLAGS="$ldflags" \
        cmake -S "$HS1_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHS1_BUILD_TESTS=OFF -DHS1_BUILD_BENCH=OFF "${args[@]}" >"$dir.configure.log" ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j "$HS1_JOBS" --target "$@" >"$dir.build.log" ||
        { cat "$dir.build.log"; return 1; }
}

step "Linux x86-64"
# Debian's hardening: stack protector, checked string functions, read-only
# relocations bound at load time.
configure_and_build "$builds/linux" "$prefix_map -fstack-protector-strong -D_FORTIFY_SOURCE=2" \
    "-Wl,-z,relro -Wl,-z,now" \
    -DHS1_RENDER_DEFAULT_PLUGIN=/usr/lib/vst3/tl_example_fx_hs1.vst3 -DHS1_REQUIRE_RENDER=ON \
    -- tl_example_fx_hs1 tl_example_fx_hs1_lv2 tl_example_fx_hs1_clap hs1_moduleinfo hs1-render \
    hs1-render-manual hs1_vst3_presets
linux_bundle="$builds/linux/tl_example_fx_hs1.vst3"
module_version="$(sed -n 's/^ *"Version": "\(.*\)",$/\1/p' "$linux_bundle/Contents/Resources/moduleinfo.json" |
    head -n 1)"
if [ "$module_version" != "$version" ]; then
    echo "the module reports version '$module_version', the build $version"
    exit 1
fi

step "Linux aarch64"
# Its cross build's toolchain file, once the project has one; or a Linux
# bundle that already carries the aarch64 module.
aarch64_toolchain="${HS1_AARCH64_TOOLCHAIN:-$(find "$HS1_ROOT/cmake" -maxdepth 1 -name '*aarch64*.cmake' |
    LC_ALL=C sort | head -n 1)}"
aarch64_module=""
aarch64_lv2=""
aarch64_clap=""
aarch64_render=""
if [ -n "$aarch64_toolchain" ]; then
    ensure_packages g++-aarch64-linux-gnu binutils-aarch64-linux-gnu
    configure_and_build "$builds/linux-aarch64" "$prefix_map -fstack-protector-strong -D_FORTIFY_SOURCE=2" \
        "-Wl,-z,relro -Wl,-z,now" -DCMAKE_TOOLCHAIN_FILE="$aarch64_toolchain" \
        -- tl_example_fx_hs1 tl_example_fx_hs1_lv2 tl_example_fx_hs1_clap
    aarch64_module="$builds/linux-aarch64/tl_example_fx_hs1.vst3/Contents/aarch64-linux"
    aarch64_lv2="$builds/linux-aarch64/tl_example_fx_hs1.lv2"
    aarch64_clap="$builds/linux-aarch64/tl_example_fx_hs1.clap"
    # Only where the cross build makes one.
    aarch64_render="$builds/linux-aarch64/tools/hs1-render/hs1-render"
    [ -x "$aarch64_render" ] || aarch64_render=""
elif [ -d "$linux_bundle/Contents/aarch64-linux" ]; then
    aarch64_module="$linux_bundle/Contents/aarch64-linux"
else
    echo "skipped: no aarch64 toolchain file in cmake/ and no aarch64 module in the Linux bundle"
fi

step "Windows x86-64"
# Without a link time in the PE header and without a symbol table.
configure_and_build "$builds/windows" "$prefix_map" "-Wl,--no-insert-timestamp -s" \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/mingw-w64.cmake" -- tl_example_fx_hs1 tl_example_fx_hs1_lv2 \
    tl_example_fx_hs1_clap

step "macOS"
# Clang's Darwin driver turns LIBRARY_PATH into linker search paths.
(unset LIBRARY_PATH && configure_and_build "$builds/macos" "$prefix_map" "" \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/macos-cross.cmake" -- tl_example_fx_hs1 tl_example_fx_hs1_lv2 \
    tl_example_fx_hs1_clap)

step "artefacts in $dist"
mkdir -p "$dist"
rm -f "$dist"/tl-example-fx-hs1_*.deb "$dist"/tl_example_fx_hs1-*.zip "$dist/SHA256SUMS"
stage="$builds/stage"

# The preset files are the same bytes on every platform: the Linux build's
# serve all packages and archives.
presets="$builds/linux/vst3-presets"
bash "$release/make-deb.sh" amd64 "$linux_bundle/Contents/x86_64-linux" \
    "$linux_bundle/Contents/Resources" "$presets" "$builds/linux/tl_example_fx_hs1.lv2" \
    "$builds/linux/tl_example_fx_hs1.clap" "$stage/deb-amd64" "$dist" \
    "$builds/linux/tools/hs1-render/hs1-render"
if [ -n "$aarch64_module" ]; then
    # The bundle's Resources serve every architecture.
    bash "$release/make-deb.sh" arm64 "$aarch64_module" "$linux_bundle/Contents/Resources" \
        "$presets" "$aarch64_lv2" "$aarch64_clap" "$stage/deb-arm64" "$dist" \
        ${aarch64_render:+"$aarch64_render"}
fi

# Each archive: the VST 3 and LV2 bundle folders and the CLAP file (Windows)
# or bundle (macOS) as built and the VST 3 presets' <vendor> folder in
# presets/, beside the README (which says where each goes).
for platform in windows macos; do
    mkdir -p "$stage/$platform/presets"
    cp -R "$builds/$platform/tl_example_fx_hs1.vst3" "$builds/$platform/tl_example_fx_hs1.lv2" \
        "$builds/$platform/tl_example_fx_hs1.clap" "$stage/$platform/"
    cp -R "$presets/." "$stage/$platform/presets/"
    cp "$HS1_ROOT/README.md" "$stage/$platform/"
    # Windows knows no executable bit: the module is a DLL like any other.
    if [ "$platform" = windows ]; then
        find "$stage/$platform" -type f -exec chmod a-x {} +
    fi
    bash "$release/make-zip.sh" "$dist/tl_example_fx_hs1-$version-$platform.zip" "$stage/$platform"
    echo "$dist/tl_example_fx_hs1-$version-$platform.zip"
done

(cd "$dist" && find . -maxdepth 1 -type f \( -name 'tl-example-fx-hs1_*.deb' -o -name 'tl_example_fx_hs1-*.zip' \) \
    -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
echo
cat "$dist/SHA256SUMS"

# SPDX-License-Identifier: MIT
# Cross-builds the macOS bundle on Linux with clang and ld64.lld, without an
# Apple SDK, and checks what a Mac host would find: a universal Mach-O bundle
# in the VST 3 layout whose x86_64 slice (macOS 10.13 on) and arm64 slice
# (macOS 11 on, with the ad-hoc signature Apple Silicon requires, its page
# hashes recomputed) each export only the entry points and the text parser
# and load nothing but libSystem, beside the Info.plist and PkgInfo of the
# native build; the LV2 and CLAP bundles likewise. The allowed imports are the names in
# cmake/macos-shim/libSystem.tbd: any other one fails the link.
# Then it runs each slice's code here through our Mach-O loader (tests/macho),
# the arm64 one under qemu-aarch64, and compares what it computes with the
# Linux module, down to the bits.
source "$(dirname "$0")/../lib.sh"
ensure_packages clang lld llvm file python3 g++-aarch64-linux-gnu qemu-user googletest

build="$HS1_ROOT/build-macos"
# Clang's Darwin driver turns LIBRARY_PATH into linker search paths: keep the
# host's libraries out of the link.
unset LIBRARY_PATH
timeout 120 cmake -S "$HS1_ROOT" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/macos-cross.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON -DHS1_BUILD_TESTS=OFF -DHS1_BUILD_BENCH=OFF
timeout 600 cmake --build "$build" -j "$HS1_JOBS"

bundle="$build/tl_example_fx_hs1.vst3"
binary="$bundle/Contents/MacOS/tl_example_fx_hs1"
source "$HS1_ROOT/scripts/checks.sh"
lipo="$HS1_ROOT/cmake/macos-shim/bin/lipo"
signature_check="$HS1_ROOT/tests/macho/check_code_signature.py"

# Each slice as a thin file of its own, for the tools that read one.
slices="$build/slices"
mkdir -p "$slices"
for arch in x86_64 arm64; do
    "$lipo" "$binary" -thin "$arch" -output "$slices/$arch"
done
# An x86_64-only build, which the universal bundle's x86_64 slice must equal.
timeout 120 cmake -S "$HS1_ROOT" -B "$build-x86_64" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/macos-cross.cmake" -DCMAKE_OSX_ARCHITECTURES=x86_64 \
    -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON -DHS1_BUILD_TESTS=OFF -DHS1_BUILD_BENCH=OFF >/dev/null
timeout 600 cmake --build "$build-x86_64" -j "$HS1_JOBS" >/dev/null
# True when the command fails.
not() {
    ! "$@"
}
# True when the value found ($1) is the one expected ($2); shows both otherwise.
same() {
    [ "$1" = "$2" ] && return 0
    printf '  expected: %s\n  found:    %s\n' "$2" "$1"
    return 1
}

# The text of the <string> that follows <key>$1</key> in the bundle's Info.plist.
plist_value() {
    sed -n "/<key>$1<\/key>/{n;s/^[[:space:]]*<string>\(.*\)<\/string>[[:space:]]*$/\1/p}" \
        "$bundle/Contents/Info.plist"
}

# The oldest macOS a slice names: LC_VERSION_MIN_MACOSX up to 10.13,
# LC_BUILD_VERSION from 10.14 on.
minimum_os() {
    llvm-objdump --macho --private-headers "$1" | awk '
        /cmd LC_VERSION_MIN_MACOSX/ { old = 1 } old && $1 == "version" { print $2; exit }
        /cmd LC_BUILD_VERSION/ { build = 1 } build && $1 == "minos" { print $2; exit }'
}
# The symbols a slice exports, sorted, and the libraries it loads, each
# followed by a space.
exported_symbols() {
    llvm-nm -gU --format=just-symbols "$1" | sort | tr '\n' ' '
}
libraries_used() {
    llvm-objdump --macho --dylibs-used --no-leading-headers "$1" |
        sed 's/^[[:space:]]*//;s/ (.*//' | tr '\n' ' '
}
# A copy of a slice with one byte of its code changed.
tampered() {
    python3 - "$1" "$1.tampered" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 4] ^= 0x01
open(sys.argv[2], "wb").write(data)
PY
    echo "$1.tampered"
}

check "the executable is a universal binary of x86_64 and arm64" \
    same "$("$lipo" -archs "$binary" | xargs)" "x86_64 arm64"
declare -A minimum=([x86_64]=10.13 [arm64]=11.0)
for arch in x86_64 arm64; do
    slice="$slices/$arch"
    check "$arch: a Mach-O 64-bit $arch bundle" \
        same "$(file -b "$slice" | cut -d, -f1)" "Mach-O 64-bit $arch bundle"
    check "$arch: runs on macOS ${minimum[$arch]} and later" \
        same "$(minimum_os "$slice")" "${minimum[$arch]}"
    check "$arch: exports exactly the entry points, the factory and TCharToD" \
        same "$(exported_symbols "$slice")" "_GetPluginFactory _TCharToD _bundleEntry _bundleExit "
    check "$arch: loads no library but libSystem" \
        same "$(libraries_used "$slice")" "/usr/lib/libSystem.B.dylib "
done
check "arm64: an ad-hoc signature whose page hashes match the file" \
    python3 "$signature_check" "$slices/arm64"
check "arm64: the signature check refuses a slice with one byte changed" \
    not python3 "$signature_check" "$(tampered "$slices/arm64")"
check "x86_64: byte for byte the x86_64-only build" \
    cmp "$slices/x86_64" "$build-x86_64/tl_example_fx_hs1.vst3/Contents/MacOS/tl_example_fx_hs1"
check "the bundle has Contents/Resources" test -d "$bundle/Contents/Resources"
check "PkgInfo is exactly BNDL???? without a newline" \
    same "$(od -An -c "$bundle/Contents/PkgInfo" | tr -s ' ')" " B N D L ? ? ? ?"

expected_keys=(
    "CFBundleExecutable=tl_example_fx_hs1"
    "CFBundlePackageType=BNDL"
    "CFBundleIdentifier=$(product_fact HS1_BUNDLE_IDENTIFIER)"
    "CFBundleName=tl_example_fx_hs1"
    "CFBundleVersion=$(product_fact HS1_VERSION)"
    "CFBundleShortVersionString=$(product_fact HS1_VERSION)"
    "CFBundleInfoDictionaryVersion=6.0"
    "CFBundleSignature=????"
    "CFBundleDevelopmentRegion=en"
)
for entry in "${expected_keys[@]}"; do
    key="${entry%%=*}"
    check "Info.plist $key" same "$(plist_value "$key")" "${entry#*=}"
done
check "CFBundleExecutable names the executable's file" \
    same "$(plist_value CFBundleExecutable)" "$(basename "$binary")"

# What every other plug-in binary passes as the VST 3 one does: universal,
# each slice on its oldest macOS, exporting only its format's entry and
# loading only libSystem, the arm64 one signed.
#   plugin_slices LABEL BINARY ENTRY  (the slices go to $slices/LABEL-ARCH)
plugin_slices() {
    local label="$1" universal="$2" entry="$3" arch slice
    for arch in x86_64 arm64; do
        "$lipo" "$universal" -thin "$arch" -output "$slices/$label-$arch"
    done
    check "$label: the binary is a universal binary of x86_64 and arm64" \
        same "$("$lipo" -archs "$universal" | xargs)" "x86_64 arm64"
    for arch in x86_64 arm64; do
        slice="$slices/$label-$arch"
        check "$label $arch: runs on macOS ${minimum[$arch]} and later" \
            same "$(minimum_os "$slice")" "${minimum[$arch]}"
        check "$label $arch: exports exactly $entry" same "$(exported_symbols "$slice")" "_$entry "
        check "$label $arch: loads no library but libSystem" \
            same "$(libraries_used "$slice")" "/usr/lib/libSystem.B.dylib "
    done
    check "$label arm64: an ad-hoc signature whose page hashes match the file" \
        python3 "$signature_check" "$slices/$label-arm64"
}

# The LV2 bundle: one universal binary beside its Turtle, which names it.
lv2_bundle="$build/tl_example_fx_hs1.lv2"
lv2_binary="$lv2_bundle/tl_example_fx_hs1.dylib"
plugin_slices LV2 "$lv2_binary" lv2_descriptor
check "LV2: the manifest names the binary" grep -q '<tl_example_fx_hs1.dylib>' "$lv2_bundle/manifest.ttl"

# The CLAP bundle: one universal binary under its own identifier, so that a
# host loading the VST 3 bundle too finds two bundles.
clap_bundle="$build/tl_example_fx_hs1.clap"
clap_binary="$clap_bundle/Contents/MacOS/tl_example_fx_hs1"
plugin_slices CLAP "$clap_binary" clap_entry
check "CLAP: Info.plist names the executable" \
    grep -q '<string>tl_example_fx_hs1</string>' "$clap_bundle/Contents/Info.plist"
check "CLAP: Info.plist's identifier is the VST 3 bundle's with .clap" \
    grep -q "<string>$(product_fact HS1_BUNDLE_IDENTIFIER).clap</string>" \
    "$clap_bundle/Contents/Info.plist"
check "CLAP: PkgInfo is exactly BNDL???? without a newline" \
    same "$(od -An -c "$clap_bundle/Contents/PkgInfo" | tr -s ' ')" " B N D L ? ? ? ?"
summary "macOS bundle checks" || exit 1

step "the macOS module's x86_64 slice run through our Mach-O loader"
linux_build="$HS1_ROOT/build"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    # Left by 10-linux-gcc.sh; configured as there when this step runs alone.
    timeout 120 cmake -S "$HS1_ROOT" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHS1_WERROR=ON
fi
timeout 600 cmake --build "$linux_build" -j "$HS1_JOBS" \
    --target hs1_macho_tests hs1_macho_proxy render_reference render_reference_clap
HS1_MACOS_BUNDLE="$bundle" timeout 120 "$linux_build/tests/macho/hs1_macho_tests"

# The long render of the Linux build, rendered again by the macOS code behind
# a Linux entry. Step 10's ctest writes the reference; when this step runs
# alone it renders one of its own.
reference="$linux_build/render_reference.f32"
render="$linux_build/tests/render/render_reference"
if [ ! -f "$reference" ]; then
    reference="$build/linux_render.f32"
    timeout 120 "$render" \
        "$linux_build/tl_example_fx_hs1.vst3/Contents/x86_64-linux/tl_example_fx_hs1.so" "$reference"
fi
HS1_MACHO_MODULE="$binary" timeout 120 "$render" "$linux_build/tests/macho/hs1_macho_proxy.so" \
    --compare "$reference"
# The CLAP plug-in's x86_64 slice renders the same session to the same bits.
HS1_MACHO_MODULE="$clap_binary" timeout 120 "$linux_build/tests/render/render_reference_clap" \
    "$linux_build/tests/macho/hs1_macho_proxy.so" --compare "$reference"
# The LV2 plug-in's x86_64 slice against the Linux VST 3 module, to the bit.
timeout 600 cmake --build "$linux_build" -j "$HS1_JOBS" --target hs1_lv2_run_tests
HS1_MACHO_MODULE="$lv2_binary" HS1_LV2_MODULE="$linux_build/tests/macho/hs1_macho_proxy.so" \
    timeout 120 "$linux_build/tests/lv2/hs1_lv2_run_tests"

# The arm64 slice, the same way: our loader and the render built for Linux on
# 64-bit ARM (step 35's build tree), run under qemu-aarch64.
step "the macOS module's arm64 slice run through our Mach-O loader under qemu-aarch64"
arm_build="$HS1_ROOT/build-aarch64"
if [ ! -f "$arm_build/CMakeCache.txt" ]; then
    # Left by 32-linux-aarch64.sh; configured as there when this step runs alone.
    timeout 120 cmake -S "$HS1_ROOT" -B "$arm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHS1_WERROR=ON -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/aarch64-linux.cmake"
fi
timeout 600 cmake --build "$arm_build" -j "$HS1_JOBS" \
    --target hs1_macho_tests hs1_macho_proxy render_reference render_reference_clap
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
HS1_MACOS_BUNDLE="$bundle" timeout 300 "${qemu[@]}" "$arm_build/tests/macho/hs1_macho_tests"
HS1_MACHO_MODULE="$binary" timeout 300 "${qemu[@]}" "$arm_build/tests/render/render_reference" \
    "$arm_build/tests/macho/hs1_macho_proxy.so" --compare "$reference"
HS1_MACHO_MODULE="$clap_binary" timeout 300 "${qemu[@]}" \
    "$arm_build/tests/render/render_reference_clap" "$arm_build/tests/macho/hs1_macho_proxy.so" \
    --compare "$reference"
timeout 600 cmake --build "$arm_build" -j "$HS1_JOBS" --target hs1_lv2_run_tests
HS1_MACHO_MODULE="$lv2_binary" HS1_LV2_MODULE="$arm_build/tests/macho/hs1_macho_proxy.so" \
    timeout 300 "${qemu[@]}" "$arm_build/tests/lv2/hs1_lv2_run_tests"

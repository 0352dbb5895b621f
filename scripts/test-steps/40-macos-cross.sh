# Cross-builds the macOS bundle on Linux with clang and ld64.lld, without an
# Apple SDK, and checks what a Mac host would find: a Mach-O x86-64 bundle in
# the VST 3 layout that exports only its entry points and the text parser,
# loads nothing but libSystem, and carries the Info.plist and PkgInfo of the
# native build. The allowed imports are the names in
# cmake/macos-shim/libSystem.tbd: any other one fails the link.
# Then it runs the bundle's code here through our Mach-O loader (tests/macho)
# and compares what it computes with the Linux module, down to the bits.
source "$(dirname "$0")/../lib.sh"
ensure_packages clang lld llvm file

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
passed=0
failed=0
check() {
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok:   $what"
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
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

check "the executable is a Mach-O 64-bit x86_64 bundle" \
    same "$(file -b "$binary" | cut -d, -f1)" "Mach-O 64-bit x86_64 bundle"
check "it exports exactly the entry points, the factory and TCharToD" \
    same "$(llvm-nm -gU --format=just-symbols "$binary" | sort | tr '\n' ' ')" \
    "_GetPluginFactory _TCharToD _bundleEntry _bundleExit "
check "it loads no library but libSystem" \
    same "$(llvm-objdump --macho --dylibs-used --no-leading-headers "$binary" |
        sed 's/^[[:space:]]*//;s/ (.*//' | tr '\n' ' ')" "/usr/lib/libSystem.B.dylib "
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

echo "macOS bundle checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || exit 1

step "the macOS module run through our Mach-O loader"
linux_build="$HS1_ROOT/build"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    # Left by 10-linux-gcc.sh; configured as there when this step runs alone.
    timeout 120 cmake -S "$HS1_ROOT" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DHS1_WERROR=ON
fi
timeout 600 cmake --build "$linux_build" -j "$HS1_JOBS" \
    --target hs1_macho_tests hs1_macho_proxy render_reference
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

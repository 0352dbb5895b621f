# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM, cross-compiled with Debian's g++-aarch64-linux-gnu,
# warnings as errors. Its unit and host tests and the long render run under
# qemu-user, with the cross toolchain's libraries as the root of the emulated
# programs; GoogleTest is built from its sources for the target. The render
# is compared with the x86-64 Linux build's (step 10 writes
# build/render_reference.f32) bit for bit.
source "$(dirname "$0")/../lib.sh"
ensure_packages g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user googletest

build="$HS1_ROOT/build-aarch64"
reference="$HS1_ROOT/build/render_reference.f32"
if [ ! -f "$reference" ]; then
    echo "missing $reference: the Linux step (10-linux-gcc.sh) writes it"
    exit 1
fi

step "build"
timeout 120 cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/aarch64-linux.cmake" \
    -DHS1_RENDER_REFERENCE="$reference"
timeout 1200 cmake --build "$build" -j "$HS1_JOBS"

step "tests under qemu-aarch64"
timeout 900 ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 300

# GCC fuses a multiply and an add into one rounding on arm64 unless told not
# to, which changes bits: the module must hold no fused instruction at all.
step "no fused multiply-add in the modules"
# The VST 3, the LV2 and the CLAP binary.
modules=("$build/tl_example_fx_hs1.vst3/Contents/aarch64-linux/tl_example_fx_hs1.so"
    "$build/tl_example_fx_hs1.lv2/tl_example_fx_hs1.so" "$build/tl_example_fx_hs1.clap")
for module in "${modules[@]}"; do
    fused=$(aarch64-linux-gnu-objdump -d "$module" |
        grep -cE $'\t''(fn?madd|fn?msub|fmla|fmls)[[:space:]]' || true)
    if [ "$fused" -ne 0 ]; then
        echo "aarch64 module checks: 0 passed, 1 failed ($fused fused multiply-adds in $module)"
        exit 1
    fi
done
echo "aarch64 module checks: ${#modules[@]} passed, 0 failed"

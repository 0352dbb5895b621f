# Windows build, cross-compiled with MinGW-w64, warnings as errors. Its unit
# and host tests run under wine, headless, in a wine prefix of their own that
# lives only for this run. The bit-exact render is compared with the Linux
# build's (step 10 writes build/render_reference.f32).
source "$(dirname "$0")/../lib.sh"
ensure_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 \
    juce-modules-source-data

build="$HS1_ROOT/build-win"
reference="$HS1_ROOT/build/render_reference.f32"
if [ ! -f "$reference" ]; then
    echo "missing $reference: the Linux step (10-linux-gcc.sh) writes it"
    exit 1
fi

# A fresh prefix per run, no display, no wine diagnostics, and no offer to
# install Mono or Gecko.
run_dir="$(mktemp -d "${TMPDIR:-/tmp}/hs1-wine.XXXXXX")"
export WINEPREFIX="$run_dir/prefix" TMPDIR="$run_dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
    wineserver -k 2>/dev/null || true
    rm -rf "$run_dir"
}
trap stop_wine EXIT

step "wine prefix"
timeout 300 wineboot --init
timeout 120 wineserver -w
# One server for the whole run: without it every test program waits for the
# server that its own start left behind.
wineserver -p </dev/null >/dev/null 2>&1
# The first program on that server starts wine's services, which live as long
# as the server and keep its output open: start them here, on /dev/null, or
# the build and CTest wait for the end of output that never comes.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1

# The build runs Windows programs too (moduleinfo.json is written by one).
step "build"
cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHS1_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$HS1_ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$HS1_ROOT/tools/wine-exec.sh" \
    -DHS1_RENDER_REFERENCE="$reference"
timeout 1200 cmake --build "$build" -j "$HS1_JOBS"

step "tests under wine"
timeout 900 ctest --test-dir "$build" --output-on-failure -j "$HS1_JOBS" --timeout 120

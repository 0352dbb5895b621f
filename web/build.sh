#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page into build/web/ (or the folder given): the filter's
# dsp/ and params/ sources compiled by Debian's emscripten into one
# standalone WebAssembly module, beside the page's own files. Nothing is
# fetched; the module imports nothing the page has to provide.
source "$(dirname "$0")/../scripts/lib.sh"

out="${1:-$HS1_ROOT/build/web}"
web="$HS1_ROOT/web"
# Debian's emscripten runs its node tools with the system's modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Its cache of system libraries is writable only by root: a user's build
# keeps a copy of its own.
if [ ! -w /usr/share/emscripten/cache ]; then
    export EM_CACHE="${EM_CACHE:-$HS1_ROOT/build/emscripten-cache}"
fi

sources=(
    "$HS1_ROOT/dsp/dsp_adapter.cpp"
    "$HS1_ROOT/dsp/tl_hs1_glide_lanes.cpp"
    "$HS1_ROOT/dsp/tl_hs1_glide_lanes8.cpp"
    "$HS1_ROOT/params/parameter_mapping.cpp"
    "$HS1_ROOT/params/value_text.cpp"
    "$web/web_filter.cpp"
    "$web/web_entry.cpp"
    "$web/web_demo.cpp"
    "$HS1_ROOT/tools/hs1-render/demo_frames.cpp"
)
exports=(hs1_create hs1_destroy hs1_input hs1_output hs1_block_max hs1_set hs1_set_plain hs1_value hs1_reset
    hs1_process hs1_to_plain hs1_to_normalized hs1_preset_count hs1_preset_label
    hs1_preset_cutoff hs1_preset_gain hs1_demo_start hs1_demo_frames hs1_demo_read
    hs1_name hs1_unit hs1_range hs1_text hs1_text_capacity hs1_format hs1_read)
exported="$(printf '"_%s",' "${exports[@]}")"

# A fresh folder: nothing of an earlier build stays in the page. Only a
# folder that holds an earlier build (or nothing) is cleared, so that a
# mistyped argument can never empty another folder.
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -f "$out/hs1.wasm" ]; then
    echo "web: $out holds files but no earlier page build; name an empty or new folder" >&2
    exit 1
fi
rm -rf "$out"
mkdir -p "$out"
# Strict IEEE single precision as in the native build (WebAssembly has no
# fused multiply-add to contract into); 128-bit SIMD for the glide path's
# vectors; link-time optimisation across the sources (a third smaller); a
# fixed memory, so the page's views of it never go stale.
em++ -std=c++20 -O3 -flto -ffp-contract=off -fno-fast-math -fno-exceptions -fno-rtti \
    -fno-threadsafe-statics -msimd128 -Wall -Wextra -Wpedantic -Wshadow -Wconversion \
    -Wcast-align -Wold-style-cast -Werror \
    -isystem "$web/shim" -I"$HS1_ROOT/dsp" -I"$HS1_ROOT/params" \
    -I"$HS1_ROOT/tools/hs1-render" \
    "${sources[@]}" -o "$out/hs1.wasm" \
    --no-entry -sSTANDALONE_WASM=1 -sMALLOC=emmalloc -sINITIAL_MEMORY=262144 \
    -sTOTAL_STACK=65536 -sALLOW_MEMORY_GROWTH=0 -sFILESYSTEM=0 \
    -sERROR_ON_UNDEFINED_SYMBOLS=1 -sEXPORTED_FUNCTIONS="[${exported%,}]"
# The linker marks the module executable; it is data to a browser.
chmod a-x "$out/hs1.wasm"
cp "$web"/site/*.js "$web"/site/*.css "$out/"
# The page names the product as product/product_info.h does.
name="$(product_fact HS1_PLUGIN_NAME)"
version="$(product_fact HS1_VERSION)"
sed -e "s|@NAME@|$name|g" -e "s|@VERSION@|$version|g" "$web/site/index.html" >"$out/index.html"
echo "web: built $out ($(du -b "$out/hs1.wasm" | cut -f1) bytes of module)"

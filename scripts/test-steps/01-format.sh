# SPDX-License-Identifier: MIT
# Every tracked C++ source and header must already be in the repository's
# clang-format style (.clang-format). Fix with: clang-format -i FILE...
source "$(dirname "$0")/../lib.sh"
ensure_packages clang-format git

cd "$HS1_ROOT"
# Tracked files only, so build trees and work in progress never count; the
# macOS shim headers mimic the system's own and keep its layout.
mapfile -d '' files < <(git ls-files -z -- '*.h' '*.cpp' ':!:cmake/macos-shim/**' ':!:build*/**')
[ ${#files[@]} -gt 0 ] || { echo "no sources found"; exit 1; }
echo "clang-format $(clang-format --version | sed 's/.*version //'): ${#files[@]} files"
# Each file is a check: it fails when clang-format would change it.
format_rc=0
timeout 120 clang-format --dry-run --Werror "${files[@]}" 2>"$HS1_ROOT/build-format.log" || format_rc=$?
cat "$HS1_ROOT/build-format.log"
unformatted="$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
    "$HS1_ROOT/build-format.log" | sort -u | wc -l)"
rm -f "$HS1_ROOT/build-format.log"
[ "$format_rc" -eq 0 ] || [ "$unformatted" -gt 0 ] || unformatted=${#files[@]} # clang-format itself failed
echo "format: $((${#files[@]} - unformatted)) passed, $unformatted failed"
[ "$format_rc" -eq 0 ]

# Every source file, scripts and build files included, names its license
# (LICENSE) in an SPDX line within its first three lines.
mapfile -d '' sources < <(git ls-files -z -- '*.h' '*.cpp' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py' \
    '*.lua' '*.ttl.in' '*.1' '*.js' '*.mjs' '*.html' '*.css' .ci/run cmake/macos-shim/bin/lipo \
    cmake/macos-shim/include/bit web/shim/bit)
unlicensed=()
for file in "${sources[@]}"; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$file")
done
[ ${#unlicensed[@]} -eq 0 ] || printf 'no SPDX-License-Identifier line: %s\n' "${unlicensed[@]}"
echo "licence: $((${#sources[@]} - ${#unlicensed[@]})) passed, ${#unlicensed[@]} failed"
[ ${#unlicensed[@]} -eq 0 ]

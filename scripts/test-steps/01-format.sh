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
timeout 120 clang-format --dry-run --Werror "${files[@]}"
echo "format: all ${#files[@]} files formatted"

# Every source file, scripts and build files included, names its license
# (LICENSE) in an SPDX line within its first three lines.
mapfile -d '' sources < <(git ls-files -z -- '*.h' '*.cpp' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py' \
    '*.lua' '*.ttl.in' '*.1' '*.js' '*.mjs' '*.html' '*.css' .ci/run cmake/macos-shim/bin/lipo \
    cmake/macos-shim/include/bit web/shim/bit)
unlicensed=()
for file in "${sources[@]}"; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$file")
done
if [ ${#unlicensed[@]} -gt 0 ]; then
    printf 'no SPDX-License-Identifier line: %s\n' "${unlicensed[@]}"
    exit 1
fi
echo "licence: all ${#sources[@]} source files carry an SPDX-License-Identifier: MIT line"

# SPDX-License-Identifier: MIT
# Static analysis of the modules (vst3/, product/, dsp/, params/, wrapper/, lv2/, clap/) and a check of the
# compile flags every target gets.
#  1. Every source of the project (module, tests, tools, benchmarks) is
#     compiled with the shared warnings and -Werror, and none switches a
#     warning off; module sources also without exceptions, RTTI and guarded
#     statics.
#  2. clang-tidy with the repository's .clang-tidy over the module sources
#     of the Linux build, through the compile database.
#  3. cppcheck over the same sources, and over the Windows and macOS entry
#     units with their platform's macro defined.
# Only configures a build tree (build-analysis/); compiles nothing.
source "$(dirname "$0")/../lib.sh"
ensure_build_packages
ensure_packages clang clang-tidy cppcheck python3 git libgtest-dev libgmock-dev libbenchmark-dev \
    juce-modules-source-data

build="$HS1_ROOT/build-analysis"
mkdir -p "$build"
# Clang's own flags, so clang-tidy reads the database as the compiler did.
timeout 120 cmake -S "$HS1_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHS1_WERROR=ON -DHS1_BUILD_TESTS=ON -DHS1_BUILD_BENCH=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }

# Writes module-db/compile_commands.json (one entry per module source) and
# other-platforms.txt (module units the Linux build does not compile).
step "compile flags"
timeout 60 python3 - "$HS1_ROOT" "$build" <<'PY'
import json, os, shlex, subprocess, sys

root, build = (os.path.realpath(p) for p in sys.argv[1:3])
warnings = ["-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion", "-Wcast-align",
            "-Wold-style-cast", "-Werror"]
module_only = ["-fno-exceptions", "-fno-rtti", "-fno-threadsafe-statics"]
module_dirs = ("vst3", "product", "dsp", "params", "wrapper", "lv2", "clap")

entries = json.load(open(os.path.join(build, "compile_commands.json")))
problems, module_entries, seen = [], [], set()
for entry in entries:
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not path.startswith(root + os.sep) or path.startswith(build + os.sep):
        continue  # sources of other projects, e.g. GoogleTest in cross builds
    rel = os.path.relpath(path, root)
    args = entry.get("arguments") or shlex.split(entry["command"])
    is_module = rel.split(os.sep)[0] in module_dirs
    missing = [f for f in warnings + (module_only if is_module else []) if f not in args]
    if missing:
        problems.append(f"{rel}: compiled without {' '.join(missing)}")
    muted = [f for f in args if f == "-w" or f.startswith("-Wno-")]
    if muted:
        problems.append(f"{rel}: compiled with {' '.join(muted)}")
    if is_module and rel not in seen:
        seen.add(rel)
        module_entries.append(entry)

os.makedirs(os.path.join(build, "module-db"), exist_ok=True)
json.dump(module_entries, open(os.path.join(build, "module-db", "compile_commands.json"), "w"),
          indent=1)

tracked = subprocess.run(["git", "-C", root, "ls-files", "--"] +
                         [f"{d}/*.cpp" for d in module_dirs],
                         check=True, capture_output=True, text=True).stdout.split()
others = [f for f in tracked if f not in seen]
for f in others:
    if "windows" not in f and "macos" not in f:
        problems.append(f"{f}: a module source the Linux build does not compile")
with open(os.path.join(build, "other-platforms.txt"), "w") as out:
    out.writelines(f + "\n" for f in others)

for p in problems:
    print(p)
print(f"compile flags: {len(entries)} compile commands, {len(seen)} module sources, "
      f"{len(problems)} problems")
sys.exit(1 if problems else 0)
PY

mapfile -t sources < <(python3 -c 'import json,sys
for e in json.load(open(sys.argv[1])): print(e["file"])' "$build/module-db/compile_commands.json")

step "clang-tidy $(clang-tidy --version | sed -n 's/.*LLVM version //p') over ${#sources[@]} sources"
# One process per source, in parallel; .clang-tidy makes every finding an
# error. The counts of warnings it filtered out are noise here.
printf '%s\0' "${sources[@]}" |
    timeout 300 xargs -0 -n 1 -P "$HS1_JOBS" clang-tidy -p "$build/module-db" --quiet 2>&1 |
    sed '/^[0-9]* warnings\{0,1\} generated\.$/d'
echo "clang-tidy: no findings"

step "cppcheck $(cppcheck --version | sed 's/Cppcheck //')"
cppcheck_args=(--enable=warning,performance,portability --inline-suppr
    --suppress=missingIncludeSystem --error-exitcode=1 --quiet)
timeout 300 cppcheck "${cppcheck_args[@]}" -j "$HS1_JOBS" \
    --project="$build/module-db/compile_commands.json"
# Units for the other platforms, with their platform's macro and our include
# directories; system headers are not looked for.
cd "$HS1_ROOT"
while read -r unit; do
    case "$unit" in
        *windows*) platform=-D_WIN32 ;;
        *macos*) platform=-D__APPLE__ ;;
    esac
    timeout 120 cppcheck "${cppcheck_args[@]}" --language=c++ --std=c++20 "$platform" \
        -I vst3 -I product -I dsp -I params -I wrapper -I lv2 -I clap "$unit"
done <"$build/other-platforms.txt"
echo "cppcheck: no findings"

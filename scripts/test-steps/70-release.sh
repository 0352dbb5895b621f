# SPDX-License-Identifier: MIT
# The release command (scripts/release.sh) checked as a distribution would:
#   a. run twice from the committed tree, in two clones at different paths,
#      one after the other, under different time zones, locales and umasks:
#      the artefacts are byte-identical and hold no build path;
#   b. lintian reports no error and no warning on each package, and every
#      override it is given carries a one-line reason;
#   c. each package and archive holds what the README lists for it;
#   d. the amd64 package installs into a fresh debootstrap root, works there
#      and purges without a trace (tests/release/install.sh; skipped, saying
#      why, where debootstrap cannot run).
# The render in d is compared with the one of build/'s hs1-render when step
# 10 has built it.
source "$(dirname "$0")/../lib.sh"
ensure_packages git lintian debootstrap unzip sox dpkg-dev
source "$HS1_ROOT/scripts/checks.sh"

commit="$(git -C "$HS1_ROOT" rev-parse HEAD)"
echo "commit $commit"
if [ -n "$(git -C "$HS1_ROOT" status --porcelain --untracked-files=no)" ]; then
    echo "note: the release is built from the commit; uncommitted changes are not in it"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/hs1-release.XXXXXX")"
trap 'rm -rf "$work"' EXIT
first="$work/one/tl_example_fx_hs1"
second="$work/a/second/and/longer/path"

# release_run DIR TZ UMASK: a clone of the commit in DIR, released there.
release_run() {
    local dir="$1" zone="$2" mask="$3"
    (
        umask "$mask"
        git clone -q "$HS1_ROOT" "$dir" && git -C "$dir" checkout -q --detach "$commit" &&
            cd "$dir" && TZ="$zone" LC_ALL=C bash scripts/release.sh >"$dir.log" 2>&1
    ) || {
        tail -n 40 "$dir.log" 2>/dev/null
        return 1
    }
    echo "  $(date -u '+%T') UTC: released in $dir (TZ $zone, umask $mask)"
}

step "a. two release runs"
check "release run in $first" release_run "$first" UTC 022
check "release run in $second" release_run "$second" Asia/Kathmandu 077
# What the release left out, and why (the arm64 package without its build).
grep '^skipped' "$first.log" | sed 's/^/  release.sh: /' || true
mapfile -t artefacts < <(cd "$first/dist" 2>/dev/null && ls)
version="$(product_fact HS1_VERSION)"
amd64_deb="tl-example-fx-hs1_${version}_amd64.deb"
names() { (cd "$1" && ls); }
check "both runs wrote the same files: ${artefacts[*]}" \
    diff <(names "$first/dist") <(names "$second/dist")
for artefact in "${artefacts[@]}"; do
    check "$artefact is byte-identical in both runs" cmp "$first/dist/$artefact" "$second/dist/$artefact"
done
check "SHA256SUMS matches the artefacts" bash -c 'cd "$1" && sha256sum --quiet -c SHA256SUMS' _ "$first/dist"

# Every file of every artefact, unpacked, searched for the clones' paths.
unpacked="$work/unpacked"
no_build_paths() {
    local artefact rc=0
    for artefact in "$second"/dist/*.deb; do
        mkdir -p "$unpacked/$(basename "$artefact")"
        dpkg-deb -x "$artefact" "$unpacked/$(basename "$artefact")" || return 1
    done
    for artefact in "$second"/dist/*.zip; do
        unzip -q "$artefact" -d "$unpacked/$(basename "$artefact")" || return 1
    done
    # grep finds nothing: 1; a match or an error fails.
    grep -rlaF -e "$work" -e "$HS1_ROOT" "$unpacked" || rc=$?
    [ "$rc" -eq 1 ]
}
check "no artefact holds a path of the machine that built it" no_build_paths

# The package's modules, hardened and stripped, keep the build tree's ABI.
exports_of() {
    nm -D --defined-only --format=just-symbols "$1" | LC_ALL=C sort | tr '\n' ' '
}
libraries_of() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | LC_ALL=C sort | tr '\n' ' '
}
module="$unpacked/$amd64_deb/usr/lib/vst3/tl_example_fx_hs1.vst3/Contents/x86_64-linux/tl_example_fx_hs1.so"
check "the packaged module exports exactly GetPluginFactory, ModuleEntry, ModuleExit and TCharToD" \
    test "$(exports_of "$module")" = "GetPluginFactory ModuleEntry ModuleExit TCharToD "
check "the packaged module needs only the C and math libraries" \
    test "$(libraries_of "$module")" = "libc.so.6 libm.so.6 "
clap_file="$unpacked/$amd64_deb/usr/lib/clap/tl_example_fx_hs1.clap"
check "the packaged CLAP file exports exactly clap_entry" test "$(exports_of "$clap_file")" = "clap_entry "
check "the packaged CLAP file needs only the C and math libraries" \
    test "$(libraries_of "$clap_file")" = "libc.so.6 libm.so.6 "

step "b. lintian $(lintian --version | sed 's/^Lintian v//')"
overrides="$first/scripts/release/debian/lintian-overrides"
lintian_clean() {
    local out rc=0
    out="$(lintian --fail-on error,warning --info --show-overrides "$1" 2>&1)" || rc=$?
    # Its note on running as root is no finding.
    grep -v '^running with root privileges' <<<"$out" | sed 's/^/  /' || true
    return "$rc"
}
for deb in "$first"/dist/*.deb; do
    check "lintian: no error and no warning in $(basename "$deb")" lintian_clean "$deb"
done
# Comment lines, and each override right below its reason.
reasons_given() {
    awk '/^#/ { reason = 1; next }
        /^[[:space:]]*$/ { reason = 0; next }
        !reason { print "  no reason above: " $0; bad = 1 }
        { reason = 0 }
        END { exit bad }' "$overrides"
}
check "every lintian override has a one-line reason above it" reasons_given

summary release || failed_part=1

# The scripts of the commit, against its README; each prints its own counts.
step "c. listings against the README"
bash "$first/tests/release/listings.sh" "$first/dist" "$version" || failed_part=1

step "d. installed in a fresh Debian root"
reference_render="$HS1_ROOT/build/tools/hs1-render/hs1-render"
[ -x "$reference_render" ] || reference_render=""
bash "$first/tests/release/install.sh" "$first/dist/$amd64_deb" \
    ${reference_render:+"$reference_render"} || failed_part=1

[ -z "${failed_part:-}" ]

# SPDX-License-Identifier: MIT
# install.sh PACKAGE.deb [HS1_RENDER]
# Installs the package as a user would, into a Debian root of its own made by
# debootstrap (minbase, from the mirror apt uses here): apt-get install
# ./PACKAGE.deb, hs1-render --info finds the plug-in in /usr/lib/vst3, a
# render is written (and, given a build tree's hs1-render, holds the samples
# of that one's render of the same settings), then the purge leaves no file
# of the package behind. Skips, saying why, where debootstrap cannot run.
source "$(dirname "$0")/../../scripts/checks.sh"
set -uo pipefail
deb="$(realpath "$1")"
reference_render="${2:-}"
package=tl-example-fx-hs1
bundle=/usr/lib/vst3/tl_example_fx_hs1.vst3
render_args=(--float --set Cutoff=2000 --automate Gain=0s:-12,6s:12)

skip() {
    echo "skipped: the install in a fresh Debian root: $*"
    summary "release install"
    exit 0
}

# The first http(s) URI of a "deb" source for this release's own suite, from
# one-line (.list) and deb822 (.sources) files alike.
debian_mirror() {
    local suite="$1"
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v suite="$suite" '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                if ($(i + 1) == suite) print $i }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed '/^#/d' |
            awk -v suite="$suite" 'BEGIN { RS = "" }
                { types = uris = suites = ""
                  n = split($0, lines, "\n")
                  for (l = 1; l <= n; l++) {
                      if (lines[l] ~ /^Types:/) types = " " substr(lines[l], 7) " "
                      if (lines[l] ~ /^URIs:/) uris = substr(lines[l], 6)
                      if (lines[l] ~ /^Suites:/) suites = " " substr(lines[l], 8) " " }
                  if (types ~ / deb / && suites ~ " " suite " ") { split(uris, u, " "); print u[1] } }'
    } | grep -E '^https?://' | head -n 1
}

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$suite" ] || skip "/etc/os-release names no release"
mirror="$(debian_mirror "$suite")"
[ -n "$mirror" ] || skip "no apt source for $suite in /etc/apt/sources.list*"
chroot / true 2>/dev/null || skip "chroot is not permitted here"

work="$(mktemp -d "${TMPDIR:-/tmp}/hs1-debroot.XXXXXX")"
root="$work/root"
# Nothing is mounted inside the root, so removing it stays on this tree.
trap 'rm -rf --one-file-system "$work"' EXIT

echo "debootstrap --variant=minbase $suite from $mirror"
if ! timeout 900 debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log"
    skip "debootstrap could not make a root from $mirror (end of its log above)"
fi

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
apt_in_root() {
    local log="$work/apt.log"
    if ! timeout 600 chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >"$log" 2>&1; then
        tail -n 20 "$log"
        return 1
    fi
}

# The package's paths, and which of them the fresh root already has (/usr,
# /usr/bin, ...): those must stay, all others must go with the purge.
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$deb" | tar -tf - | sed 's|^\./|/|; s|/$||' | grep -v '^\.\?$')
own=()
for path in "${paths[@]}"; do
    [ -e "$root$path" ] || own+=("$path")
done

cp "$deb" "$root/tmp/"
installed() {
    apt_in_root update && apt_in_root install --no-install-recommends "/tmp/$(basename "$deb")"
}
check "apt-get install ./$(basename "$deb") in the fresh root, dependencies from $mirror" installed
check "dpkg has $package installed" \
    test "$(in_root dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed"

info="$(in_root hs1-render --info 2>&1)"
echo "$info" | sed -n '1p;/^Classes/,/^$/p' | sed 's/^/    /'
check "hs1-render --info loads the plug-in from $bundle" \
    grep -qx "Module     $bundle/Contents/x86_64-linux/tl_example_fx_hs1.so" <<<"$info"
check "hs1-render --info shows the effect class" \
    grep -q '^  Tamberlyn 1st-order high shelf example$' <<<"$info"

check "hs1-render --help names the bundle it loads" \
    grep -qF "(default: $bundle)" <<<"$(in_root hs1-render --help 2>&1)"
manual_page() {
    zcat "$root/usr/share/man/man1/hs1-render.1.gz" | grep -qF "\\-\\-in\\-place"
}
check "the manual page holds the options of --help" manual_page

rendered() {
    in_root hs1-render -o /tmp/render.wav "${render_args[@]}" && [ -s "$root/tmp/render.wav" ]
}
check "hs1-render renders the demo signal into a file" rendered
if [ -n "$reference_render" ] && [ -x "$reference_render" ]; then
    # float WAV headers hold the time of writing: compare the samples.
    same_samples() {
        "$reference_render" -o "$work/reference.wav" "${render_args[@]}" >/dev/null &&
            cmp <(sox "$work/reference.wav" -t f32 -) <(sox "$root/tmp/render.wav" -t f32 -)
    }
    check "the render holds the samples of the build tree's render, bit for bit" same_samples
else
    echo "skipped: the comparison with a build tree's render (no hs1-render given)"
fi

check "apt-get purge $package" apt_in_root purge "$package"
left() {
    local path found=0
    for path in "${own[@]}"; do
        if [ -e "$root$path" ] || [ -L "$root$path" ]; then
            echo "  left: $path"
            found=1
        fi
    done
    ls "$root/var/lib/dpkg/info/$package".* 2>/dev/null | sed 's/^/  left: /' && found=1
    return "$found"
}
check "the purge leaves none of the package's ${#own[@]} own paths, nor dpkg's records of it" left
summary "release install"

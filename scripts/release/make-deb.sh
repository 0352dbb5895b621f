# SPDX-License-Identifier: MIT
# make-deb.sh ARCH MODULE_DIR RESOURCES_DIR PRESETS_DIR LV2_BUNDLE CLAP_FILE WORK OUT [RENDER]
# Builds the Debian package of one architecture (amd64, arm64) into OUT:
#   /usr/lib/vst3/tl_example_fx_hs1.vst3/Contents/<MODULE_DIR's name>/ the module
#   /usr/lib/vst3/tl_example_fx_hs1.vst3/Contents/Resources/  RESOURCES_DIR's files
#   /usr/share/vst3/presets/<vendor>/<plug-in name>/  PRESETS_DIR's preset files
#                                      (PRESETS_DIR holds the <vendor> folder)
#   /usr/lib/lv2/tl_example_fx_hs1.lv2/  LV2_BUNDLE's Turtle and binary, when
#                                         LV2_BUNDLE is not empty
#   /usr/lib/clap/tl_example_fx_hs1.clap  CLAP_FILE, when it is not empty
#   /usr/bin/hs1-render and its man page, when RENDER is given
#   /usr/share/doc/tl-example-fx-hs1/ README.md, copyright, changelog.gz
# Its dependencies come from the binaries (dpkg-shlibdeps), its control file
# from dpkg-gencontrol, its times from SOURCE_DATE_EPOCH.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/release/common.sh"

arch="$1" module_dir="$2" resources="$3" presets="$4" lv2_bundle="$5" clap_file="$6" work="$7"
out="$8" render="${9:-}"
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"
package=tl-example-fx-hs1
here="$HS1_ROOT/scripts/release/debian"
version="$(release_version)"
triplet="$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)"

rm -rf "$work"
# Where dpkg-shlibdeps expects a package's files.
root="$work/debian/$package"
bundle="$root/usr/lib/vst3/tl_example_fx_hs1.vst3"
doc="$root/usr/share/doc/$package"
mkdir -p "$bundle/Contents/Resources" "$doc" "$work/debian"

# As dh_strip does: no symbol tables or compiler notes in what users get.
strip_binary() {
    "$triplet-strip" --remove-section=.comment --remove-section=.note "$@"
}

module_arch_dir="$bundle/Contents/$(basename "$module_dir")"
mkdir -p "$module_arch_dir"
# A module is loaded, never run: no executable bit, as for any shared object.
install -m 0644 "$module_dir"/tl_example_fx_hs1.so "$module_arch_dir/"
strip_binary --strip-unneeded "$module_arch_dir/tl_example_fx_hs1.so"
cp -R "$resources/." "$bundle/Contents/Resources/"
# The shared preset folder hosts search on Linux.
mkdir -p "$root/usr/share/vst3/presets"
cp -R "$presets/." "$root/usr/share/vst3/presets/"
binaries=("$module_arch_dir/tl_example_fx_hs1.so")
if [ -n "$lv2_bundle" ]; then
    lv2_dir="$root/usr/lib/lv2/tl_example_fx_hs1.lv2"
    mkdir -p "$lv2_dir"
    install -m 0644 "$lv2_bundle"/*.ttl "$lv2_bundle/tl_example_fx_hs1.so" "$lv2_dir/"
    strip_binary --strip-unneeded "$lv2_dir/tl_example_fx_hs1.so"
    binaries+=("$lv2_dir/tl_example_fx_hs1.so")
fi

if [ -n "$clap_file" ]; then
    clap_dir="$root/usr/lib/clap"
    mkdir -p "$clap_dir"
    install -m 0644 "$clap_file" "$clap_dir/"
    strip_binary --strip-unneeded "$clap_dir/tl_example_fx_hs1.clap"
    binaries+=("$clap_dir/tl_example_fx_hs1.clap")
fi
if [ -n "$render" ]; then
    install -D -m 0755 "$render" "$root/usr/bin/hs1-render"
    strip_binary --strip-all "$root/usr/bin/hs1-render"
    binaries+=("$root/usr/bin/hs1-render")
    # Written by the build beside the binary, from its --help.
    manual="$(dirname "$render")/hs1-render.1"
    [ -f "$manual" ] || { echo "no $manual: the build needs help2man"; exit 1; }
    mkdir -p "$root/usr/share/man/man1"
    gzip -9n <"$manual" >"$root/usr/share/man/man1/hs1-render.1.gz"
fi

install -m 0644 "$HS1_ROOT/README.md" "$here/copyright" "$doc/"
# The overrides, when the file holds one besides its comments.
if grep -qv '^#' "$here/lintian-overrides"; then
    install -D -m 0644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/$package"
fi

# The changelog of this release, dated by SOURCE_DATE_EPOCH, signed by the
# maintainer of the control file.
maintainer="$(sed -n 's/^Maintainer: //p' "$here/control")"
cat >"$work/debian/changelog" <<CHANGELOG
$package ($version) unstable; urgency=medium

  * Release $version of the plug-in and hs1-render.

 -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")
CHANGELOG
gzip -9n <"$work/debian/changelog" >"$doc/changelog.gz"
cp "$here/control" "$work/debian/control"

# The architecture's own settings for the tools below, also in a cross build.
eval "$(dpkg-architecture -a"$arch" -s 2>/dev/null)"
# A cross build's libraries lie in Debian's cross tree, not in the system's.
shlib_dirs=()
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    shlib_dirs+=(-l"/usr/$triplet/lib")
fi
# DEBIAN marks the package's root for dpkg-shlibdeps.
mkdir -p "$root/DEBIAN"
(
    cd "$work"
    dpkg-shlibdeps -Tdebian/substvars "${shlib_dirs[@]}" "${binaries[@]}"
    # Debian's cross libraries name their architecture (libc6:arm64); the
    # package itself is of that architecture.
    sed -i "s/:$arch\b//g" debian/substvars
    normalize_tree "$root"
    (cd "$root" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum) >"$root/DEBIAN/md5sums"
    dpkg-gencontrol -p"$package" -P"$root" -Tdebian/substvars -fdebian/files
    normalize_tree "$root"
)

mkdir -p "$out"
deb="$out/${package}_${version}_${arch}.deb"
# One compressor thread: xz cuts its output differently with more.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >/dev/null
echo "$deb"

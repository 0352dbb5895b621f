# SPDX-License-Identifier: MIT
# make-zip.sh ARCHIVE DIR: a zip of everything below DIR, with DIR's contents
# at the archive's root. Entries are sorted, directories included, times are
# SOURCE_DATE_EPOCH in UTC and the only attributes kept are the Unix modes,
# so the same tree gives the same bytes anywhere.
source "$(dirname "$0")/../lib.sh"
source "$HS1_ROOT/scripts/release/common.sh"

archive="$(realpath -m "$1")"
tree="$2"
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"

normalize_tree "$tree"
rm -f "$archive"
# zip writes local times: UTC makes them the same on every machine. -X drops
# the owner and the extra time fields; -D is left out so that directories,
# empty ones too, keep the layout.
(cd "$tree" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort |
    TZ=UTC zip -q -X -@ "$archive")

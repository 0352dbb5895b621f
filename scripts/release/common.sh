# SPDX-License-Identifier: MIT
# Shared by the release scripts: sourced after scripts/lib.sh, not run.

# The plug-in's version, from the product facts (product/product_info.h),
# the one place the build keeps it.
release_version() {
    product_fact HS1_VERSION
}

# Every file and directory below $1 gets the time SOURCE_DATE_EPOCH and a
# mode that depends on nothing but its executable bit, so that neither the
# umask nor the build's clock reaches an archive.
normalize_tree() {
    find "$1" -type d -exec chmod 0755 {} +
    find "$1" -type f -perm -u+x -exec chmod 0755 {} +
    find "$1" -type f ! -perm -u+x -exec chmod 0644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

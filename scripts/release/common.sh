# Shared by the release scripts: sourced after scripts/lib.sh, not run.

# The plug-in's version, from the project() call of the top CMakeLists.txt,
# the one place the build keeps it.
release_version() {
    local version
    version="$(sed -n 's/^project(tl_example_fx_hs1 VERSION \([0-9.]*\) .*/\1/p' \
        "$HS1_ROOT/CMakeLists.txt")"
    [ -n "$version" ] || { echo "no version in $HS1_ROOT/CMakeLists.txt" >&2; return 1; }
    echo "$version"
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

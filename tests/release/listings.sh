# SPDX-License-Identifier: MIT
# listings.sh DIST VERSION: every package and archive in DIST holds exactly
# the files the README lists for it, under its name with <version> for
# VERSION. A listing is the files, an executable marked with *, and the
# directories that hold nothing (with a trailing /). Modes are 0644, 0755 for
# executables and directories, and a package's files belong to root.
source "$(dirname "$0")/../../scripts/checks.sh"
dist="$1" version="$2"
readme="$(dirname "$0")/../../README.md"

# "MODE<tab>OWNER<tab>PATH" per entry, directories with a trailing /:
# absolute paths for a package, paths inside the archive for a zip. Paths
# may hold spaces (the presets' folders and labels): a path is every field
# from its first one on.
path_from='function path_from(k,   path) { path = $k; for (k++; k <= NF; k++) path = path " " $k; return path }'
entries() {
    case "$1" in
        *.deb) dpkg-deb --fsys-tarfile "$1" | tar -tvf - |
            awk "$path_from"'{ path = path_from(6); sub(/^\./, "", path)
                if (path != "/") print $1 "\t" $2 "\t" path }' ;;
        *.zip) zipinfo "$1" | awk "$path_from"'$1 ~ /^[-d][-r][-w][-x][-r][-w][-x][-r][-w][-x]$/ {
                print $1 "\t-\t" path_from(9) }' ;;
    esac
}

# The listing as the README writes it, from the entries on stdin.
listing() {
    awk -F'\t' '{ mode[$3] = $1 }
        END {
            for (p in mode) if (p ~ /\/$/) for (q in mode) if (q != p && index(q, p) == 1) { full[p] = 1; break }
            for (p in mode) {
                if (p ~ /\/$/) { if (!(p in full)) print p }
                else print p (mode[p] ~ /^-..x/ ? "*" : "")
            }
        }' | LC_ALL=C sort
}

# The lines indented by six below the README's line "    NAME".
readme_listing() {
    awk -v name="$1" '$0 == "    " name { inside = 1; next }
        inside && /^      [^ ]/ { sub(/^ +/, ""); print; next }
        inside { exit }' "$readme" | LC_ALL=C sort
}

same_listing() {
    diff -u --label README <(readme_listing "$2") --label "$(basename "$1")" <(entries "$1" | listing)
}

modes_and_owners() {
    entries "$1" | awk -F'\t' '$1 != "drwxr-xr-x" && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" ||
        ($2 != "-" && $2 != "root/root") { print "  unexpected:", $0; bad = 1 } END { exit bad }'
}

shopt -s nullglob
artefacts=("$dist"/*.deb "$dist"/*.zip)
check "dist holds packages and archives" test ${#artefacts[@]} -gt 0
for artefact in "${artefacts[@]}"; do
    file="$(basename "$artefact")"
    name="${file//$version/<version>}"
    if [ -z "$(readme_listing "$name")" ]; then
        check "the README lists $name" false
        continue
    fi
    check "$file holds what the README lists" same_listing "$artefact" "$name"
    check "$file: modes 0644 and 0755, owner root" modes_and_owners "$artefact"
done
summary "release listings"

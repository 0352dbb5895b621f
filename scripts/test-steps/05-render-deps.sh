# SPDX-License-Identifier: MIT
# What hs1-render and its tests need on top of the common packages:
# libsndfile and pkg-config to build it, sox for the speed comparison and
# for making test sounds by hand.
source "$(dirname "$0")/../lib.sh"

packages=(libsndfile1-dev libcli11-dev pkg-config sox libsoxr-dev help2man liblilv-dev)
ensure_packages "${packages[@]}"
# Each package counts as a check: installed, as dpkg sees it.
installed=0
for package in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        installed=$((installed + 1))
    else
        echo "FAIL: $package is not installed"
    fi
done
echo "render packages: $installed passed, $((${#packages[@]} - installed)) failed"
[ "$installed" -eq ${#packages[@]} ]

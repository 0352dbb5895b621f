# Shared by the build and test scripts: sourced, not run.
set -euo pipefail

HS1_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HS1_JOBS="${HS1_JOBS:-$(nproc)}"
export HS1_ROOT HS1_JOBS

# Installs the Debian packages that are missing; does nothing when all are there.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "== installing: ${missing[*]}"
    # Several builds may install at once: wait for dpkg's lock rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
}

# The packages every build needs (nlohmann-json: hs1-moduleinfo writes the
# bundle's moduleinfo.json with it).
ensure_build_packages() {
    ensure_packages build-essential cmake g++ ninja-build nlohmann-json3-dev
}

# The packages the Linux tests need on top.
ensure_test_packages() {
    ensure_build_packages
    ensure_packages googletest libgtest-dev libgmock-dev libbenchmark-dev clang lld llvm \
        libclang-rt-14-dev valgrind binutils file
}

step() {
    echo
    echo "==== $*"
}

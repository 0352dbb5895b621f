# SPDX-License-Identifier: MIT
# Shared by the build and test scripts: sourced, not run.
set -euo pipefail

HS1_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HS1_JOBS="${HS1_JOBS:-$(nproc)}"
export HS1_ROOT HS1_JOBS

# Installs the Debian packages that are missing; does nothing when all are
# there. apt's own output goes to a log; a failure prints its end and names
# the packages on the terminal, and stops the calling script.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${missing[*]}"
    local apt_log
    apt_log="$(mktemp "${TMPDIR:-/tmp}/hs1-apt.XXXXXX")"
    # Several builds may install at once: wait for dpkg's lock rather than fail.
    if ! { $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
            --no-install-recommends "${missing[@]}"; } >"$apt_log" 2>&1; then
        tail -n 20 "$apt_log" >&2
        rm -f "$apt_log"
        echo "cannot install the Debian packages ${missing[*]} (apt-get's last lines above);" \
            "install them and run again" >&2
        exit 1
    fi
    rm -f "$apt_log"
}

# The packages every build needs (nlohmann-json: hs1-moduleinfo writes the
# bundle's moduleinfo.json with it; lv2-dev: the LV2 plug-in's headers).
ensure_build_packages() {
    ensure_packages build-essential cmake g++ ninja-build nlohmann-json3-dev lv2-dev
}

# The packages the Linux tests need on top.
ensure_test_packages() {
    ensure_build_packages
    ensure_packages googletest libgtest-dev libgmock-dev libbenchmark-dev clang lld llvm \
        libclang-rt-14-dev valgrind binutils file juce-modules-source-data liblilv-dev pkg-config
}

# A wine prefix of its own for the rest of the calling script, removed when it
# exits (this sets the EXIT trap): no display, no wine diagnostics, no offer to
# install Mono or Gecko, and no crash dialog, so that a Windows program that
# crashes ends with a failure code instead of waiting in the debugger. One
# wineserver serves the whole run.
start_wine_prefix() {
    wine_run_dir="$(mktemp -d "${TMPDIR:-/tmp}/hs1-wine.XXXXXX")"
    export WINEPREFIX="$wine_run_dir/prefix" TMPDIR="$wine_run_dir" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY WAYLAND_DISPLAY
    trap stop_wine_prefix EXIT
    timeout 300 wineboot --init
    timeout 120 wineserver -w
    # One server for the whole run: without it every program waits for the
    # server that its own start left behind.
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program on that server starts wine's services, which live as
    # long as the server and keep its output open: start them here, on
    # /dev/null, or whatever reads a later program's output waits for an end
    # that never comes.
    timeout 120 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /d '' /f </dev/null >/dev/null 2>&1
}

stop_wine_prefix() {
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_run_dir"
}

# A text of product/product_info.h, the one place the product facts are
# written: product_fact HS1_VENDOR prints Kelvaran.
product_fact() {
    local value
    value="$(sed -n "s/^#define $1 \"\([^\"]*\)\"$/\1/p" "$HS1_ROOT/product/product_info.h")"
    [ -n "$value" ] || { echo "no $1 in product/product_info.h" >&2; return 1; }
    echo "$value"
}

# The factory presets of params/factory_presets.h, one "label|cutoff|gain"
# line each.
factory_presets() {
    sed -n 's/.*HS1_PRESET("\([^"]*\)", \([-0-9.]*\), \([-0-9.]*\)).*/\1|\2|\3/p' \
        "$HS1_ROOT/params/factory_presets.h"
}

step() {
    echo
    echo "==== $*"
}

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine: CTest's CMAKE_CROSSCOMPILING_EMULATOR
# for the Windows build. The Windows console ends lines in CR LF; the CR is
# dropped so CTest and GoogleTest's test lister read plain lines. The exit
# status is the program's. WINEPREFIX, WINEDEBUG and a running wineserver
# come from the caller (scripts/test-steps/30-windows.sh).
set -o pipefail
wine "$@" | tr -d '\r'

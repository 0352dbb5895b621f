#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows module's PE tables: a DLL that imports from the system's
# KERNEL32 and msvcrt only (the compiler runtime is linked in) and exports
# its format's entry point and nothing else: GetPluginFactory, or the one
# EXPORT names.
# Usage: check_module_tables.sh OBJDUMP MODULE [EXPORT]
objdump="$1"
module="$2"
entry="${3:-GetPluginFactory}"
headers="$("$objdump" -p "$module")" || exit 1

dlls="$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')"
exports="$(printf '%s\n' "$headers" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"

status=0
expect() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: got '$2', want '$3'"
        status=1
    else
        echo "ok: $1: $2"
    fi
}
is_dll="$(printf '%s\n' "$headers" | sed -n '/^Characteristics/,/^$/p' | grep -c '^[[:space:]]*DLL$')"
expect "DLL characteristic" "$is_dll" "1"
expect "imported DLLs" "$dlls" "KERNEL32.dll msvcrt.dll "
expect "exported names" "$exports" "$entry "
exit $status

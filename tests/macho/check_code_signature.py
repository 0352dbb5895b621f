#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the ad-hoc code signature of a thin Mach-O file as the system would
before running it: the LC_CODE_SIGNATURE blob holds a code directory whose
page hashes are recomputed here from the file and compared, one by one.

    check_code_signature.py SLICE     exit 0 when signed and every hash matches

The layouts are those of Apple's code signing format; every blob field is
big-endian, the Mach-O header and load commands little-endian."""
import hashlib
import struct
import sys

LC_CODE_SIGNATURE = 0x1D
SUPERBLOB_MAGIC = 0xFADE0CC0
CODEDIRECTORY_MAGIC = 0xFADE0C02
SLOT_CODEDIRECTORY = 0
FLAG_ADHOC = 0x2
HASH_SHA256 = 2


def fail(message):
    print(f"code signature: {message}")
    sys.exit(1)


def signature_range(data):
    magic, _, _, _, ncmds, _, _, _ = struct.unpack_from("<8I", data, 0)
    if magic != 0xFEEDFACF:
        fail("not a thin 64-bit Mach-O file")
    at = 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<2I", data, at)
        if cmd == LC_CODE_SIGNATURE:
            return struct.unpack_from("<2I", data, at + 8)
        at += size
    fail("no LC_CODE_SIGNATURE load command")


def code_directory(data, offset, size):
    if offset + size > len(data):
        fail("the signature runs past the file")
    magic, _, count = struct.unpack_from(">3I", data, offset)
    if magic != SUPERBLOB_MAGIC:
        fail(f"no signature super blob (magic {magic:#x})")
    for i in range(count):
        slot, blob = struct.unpack_from(">2I", data, offset + 12 + 8 * i)
        if slot == SLOT_CODEDIRECTORY:
            return offset + blob
    fail("no code directory in the signature")


def main():
    data = open(sys.argv[1], "rb").read()
    sig_offset, sig_size = signature_range(data)
    cd = code_directory(data, sig_offset, sig_size)
    (magic, _, version, flags, hash_offset, ident_offset, _, code_slots, code_limit, hash_size,
     hash_type, _, page_shift) = struct.unpack_from(">9I4B", data, cd)
    if magic != CODEDIRECTORY_MAGIC:
        fail(f"bad code directory magic {magic:#x}")
    if not flags & FLAG_ADHOC:
        fail(f"not an ad-hoc signature (flags {flags:#x})")
    if hash_type != HASH_SHA256 or hash_size != 32:
        fail(f"hash type {hash_type} of {hash_size} bytes, not SHA-256")
    if code_limit != sig_offset:
        fail(f"the hashed code ends at {code_limit}, the signature starts at {sig_offset}")
    page = 1 << page_shift
    if code_slots != (code_limit + page - 1) // page:
        fail(f"{code_slots} page hashes for {code_limit} bytes in pages of {page}")
    for i in range(code_slots):
        start = i * page
        computed = hashlib.sha256(data[start:min(start + page, code_limit)]).digest()
        stored = data[cd + hash_offset + 32 * i:cd + hash_offset + 32 * (i + 1)]
        if computed != stored:
            fail(f"page {i} (bytes {start} on) does not match its hash")
    identifier = data[cd + ident_offset:data.index(b"\0", cd + ident_offset)].decode()
    print(f"code signature: version {version:#x}, {code_slots} pages of {page} bytes match, "
          f"identifier {identifier}")


main()

// SPDX-License-Identifier: MIT
// The parts of the 64-bit Mach-O file format that our loader reads, declared
// here since a Linux host has no Mach-O headers. Field order and widths are
// those of the file; every record is naturally aligned.
#pragma once

#include <stdint.h>

namespace macho {

constexpr uint32_t magic64 = 0xFEEDFACF;
constexpr uint32_t cpuTypeX86_64 = 0x01000007;
constexpr uint32_t cpuTypeArm64 = 0x0100000C;
constexpr uint32_t fileTypeBundle = 8;

constexpr uint32_t lcSymtab = 0x2;
constexpr uint32_t lcLoadDylib = 0xC;
constexpr uint32_t lcSegment64 = 0x19;
constexpr uint32_t lcDyldInfo = 0x22;
constexpr uint32_t lcDyldInfoOnly = 0x80000022;
constexpr uint32_t lcDyldExportsTrie = 0x80000033;
constexpr uint32_t lcDyldChainedFixups = 0x80000034;

struct Header {
    uint32_t magic;
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint32_t fileType;
    uint32_t commandCount;
    uint32_t commandsSize;
    uint32_t flags;
    uint32_t reserved;
};

// A universal file: this header, then one FatArch per slice, every field
// big-endian; each slice is a whole Mach-O file at its offset.
constexpr uint32_t fatMagic = 0xCAFEBABE;

struct FatHeader {
    uint32_t magic;
    uint32_t archCount;
};

struct FatArch {
    uint32_t cpuType;
    uint32_t cpuSubtype;
    uint32_t offset;
    uint32_t size;
    uint32_t alignShift;
};

struct LoadCommand {
    uint32_t cmd;
    uint32_t cmdSize;
};

struct SegmentCommand {
    uint32_t cmd;
    uint32_t cmdSize;
    char name[16];
    uint64_t vmAddr;
    uint64_t vmSize;
    uint64_t fileOffset;
    uint64_t fileSize;
    int32_t maxProt;
    int32_t initProt;
    uint32_t sectionCount;
    uint32_t flags;
};

struct Section {
    char name[16];
    char segmentName[16];
    uint64_t addr;
    uint64_t size;
    uint32_t offset;
    uint32_t align;
    uint32_t relocOffset;
    uint32_t relocCount;
    uint32_t flags;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t reserved3;
};
// The section type in the low byte of Section::flags that lists
// initialiser functions to run after loading.
constexpr uint32_t sectionTypeMask = 0xFF;
constexpr uint32_t sectionModInitFuncPointers = 0x9;

struct DylibCommand {
    uint32_t cmd;
    uint32_t cmdSize;
    uint32_t nameOffset; // from the start of the command
    uint32_t timestamp;
    uint32_t currentVersion;
    uint32_t compatibilityVersion;
};

struct DyldInfoCommand {
    uint32_t cmd;
    uint32_t cmdSize;
    uint32_t rebaseOffset;
    uint32_t rebaseSize;
    uint32_t bindOffset;
    uint32_t bindSize;
    uint32_t weakBindOffset;
    uint32_t weakBindSize;
    uint32_t lazyBindOffset;
    uint32_t lazyBindSize;
    uint32_t exportOffset;
    uint32_t exportSize;
};

struct SymtabCommand {
    uint32_t cmd;
    uint32_t cmdSize;
    uint32_t symbolOffset;
    uint32_t symbolCount;
    uint32_t stringOffset;
    uint32_t stringSize;
};

struct Symbol {
    uint32_t nameOffset;
    uint8_t type;
    uint8_t section;
    uint16_t desc;
    uint64_t value;
};
constexpr uint8_t symbolStab = 0xE0;     // debugger entries, not symbols
constexpr uint8_t symbolTypeMask = 0x0E; // what the symbol is
constexpr uint8_t symbolDefinedInSection = 0xE;

// Rebase and bind opcode streams: the high nibble is the opcode, the low
// nibble an immediate operand.
constexpr uint8_t opcodeMask = 0xF0;
constexpr uint8_t immediateMask = 0x0F;

constexpr uint8_t rebaseDone = 0x00;
constexpr uint8_t rebaseSetTypeImm = 0x10;
constexpr uint8_t rebaseSetSegmentAndOffsetUleb = 0x20;
constexpr uint8_t rebaseAddAddrUleb = 0x30;
constexpr uint8_t rebaseAddAddrImmScaled = 0x40;
constexpr uint8_t rebaseDoRebaseImmTimes = 0x50;
constexpr uint8_t rebaseDoRebaseUlebTimes = 0x60;
constexpr uint8_t rebaseDoRebaseAddAddrUleb = 0x70;
constexpr uint8_t rebaseDoRebaseUlebTimesSkippingUleb = 0x80;
constexpr uint8_t rebaseTypePointer = 1;

constexpr uint8_t bindDone = 0x00;
constexpr uint8_t bindSetDylibOrdinalImm = 0x10;
constexpr uint8_t bindSetDylibOrdinalUleb = 0x20;
constexpr uint8_t bindSetDylibSpecialImm = 0x30;
constexpr uint8_t bindSetSymbolTrailingFlagsImm = 0x40;
constexpr uint8_t bindSetTypeImm = 0x50;
constexpr uint8_t bindSetAddendSleb = 0x60;
constexpr uint8_t bindSetSegmentAndOffsetUleb = 0x70;
constexpr uint8_t bindAddAddrUleb = 0x80;
constexpr uint8_t bindDoBind = 0x90;
constexpr uint8_t bindDoBindAddAddrUleb = 0xA0;
constexpr uint8_t bindDoBindAddAddrImmScaled = 0xB0;
constexpr uint8_t bindDoBindUlebTimesSkippingUleb = 0xC0;
constexpr uint8_t bindTypePointer = 1;

// Export trie entries: the kind in the low two bits of the flags.
constexpr uint64_t exportKindMask = 0x3;
constexpr uint64_t exportKindRegular = 0x0;
constexpr uint64_t exportReexport = 0x8;
constexpr uint64_t exportStubAndResolver = 0x10;

} // namespace macho

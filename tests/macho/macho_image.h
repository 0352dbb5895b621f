// SPDX-License-Identifier: MIT
// A small loader for 64-bit Mach-O bundles of the processor it runs on, so
// that a Linux test can run the code of the cross-built macOS module: on
// x86-64 both systems call functions the System V way, and on arm64 they
// differ only where libsystem_imports.cpp adapts. It takes the matching
// slice of a universal file, maps the segments, applies the rebases and binds
// of the dyld info with imports from a resolver, runs the initialisers and
// finds exports through the export trie. It binds lazy imports at load time,
// so dyld_stub_binder is never reached.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

namespace macho {
// The Mach-O CPU type of the processor this code runs on.
uint32_t hostCpuType();
// Where the slice for a CPU type lies in a file: the whole file when it is
// a thin one. False with the reason when a universal file has no such slice
// or its table or the slice runs past the file.
bool findSlice(const std::vector<uint8_t>& file, uint32_t cpuType, size_t* offset, size_t* size,
               std::string* error);
} // namespace macho

class MachOImage {
  public:
    // The address for an imported symbol of a dylib; null when unknown.
    using ImportResolver = std::function<void*(const std::string& dylib, const std::string& name)>;

    MachOImage() = default;
    MachOImage(const MachOImage&) = delete;
    MachOImage& operator=(const MachOImage&) = delete;
    ~MachOImage() { unload(); }

    // False with error() when the file holds no bundle for this processor,
    // uses a feature the loader lacks, or imports a name the resolver does
    // not know.
    bool load(const std::string& path, const ImportResolver& resolve);
    void unload();

    // An exported symbol by its Mach-O name (with the leading underscore).
    void* exported(const std::string& name) const;
    // Any symbol of the symbol table, the module's private ones included.
    void* symbol(const std::string& name) const;

    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& dylibs() const { return dylibs_; }
    uint8_t* base() const { return base_; }
    bool contains(const void* address) const;

    // The loaded image that holds an address, as dyld's dladdr finds it.
    static const MachOImage* containing(const void* address);

  private:
    struct Segment {
        uint64_t vmAddr;
        uint64_t vmSize;
        uint64_t fileOffset;
        uint64_t fileSize;
        int32_t initProt;
    };
    struct Range {
        uint32_t offset;
        uint32_t size;
    };

    bool fail(const std::string& message);
    bool readCommands();
    bool mapSegments();
    bool rebase();
    bool bind(Range stream, bool lazy, const ImportResolver& resolve);
    bool protect();
    bool runInitialisers();
    // Where segment index plus offset lies in the image, or null outside it.
    uint64_t* slot(uint64_t segment, uint64_t offset, size_t size = 8);
    const uint8_t* fileAt(Range range) const;

    std::string path_;
    std::string error_;
    std::vector<uint8_t> file_;
    std::vector<Segment> segments_;
    std::vector<uint64_t> initialiserSections_; // vm address and size pairs
    std::vector<std::string> dylibs_;
    Range rebases_{}, binds_{}, lazyBinds_{}, exports_{}, symbols_{}, strings_{};
    uint32_t symbolCount_ = 0;
    uint64_t lowest_ = 0; // vm address that base_ holds
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
};

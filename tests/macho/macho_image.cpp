// SPDX-License-Identifier: MIT
#include "macho_image.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "byte_reader.h"
#include "macho_format.h"

namespace {

// Loads a Mach-O bundle into this Linux process and finds addresses in it by name. load() cuts out
// the slice for this processor, reads its load commands, copies the segments into one mapping,
// adjusts the pointers in it, sets the page protections and then runs the initialisers. Each step
// relies on the one before, and a failing step goes through fail(), which records the reason and
// unmaps everything. Addresses in the file are the linked ones; subtracting lowest_ gives an
// offset from base_. The list kept here holds the images past the protection step, so that
// containing() can tell which image an address lies in; unload() takes them out again.
std::vector<const MachOImage*>& loadedImages() {
    static std::vector<const MachOImage*> images;
    return images;
}

// Copies a record out, because nothing guarantees its alignment in the byte vector. The offset is
// compared with the size first so that the subtraction cannot wrap; on failure the output is
// untouched.
template <class Record> bool readRecord(const std::vector<uint8_t>& file, size_t at, Record* out) {
    if (at > file.size() || file.size() - at < sizeof(Record)) {
        return false;
    }
    memcpy(out, file.data() + at, sizeof(Record));
    return true;
}

// With 4096-byte pages, 1 becomes 4096, 4096 stays and 4097 becomes 8192. The page size is asked
// for at run time because arm64 systems differ in it.
uint64_t pageRoundUp(uint64_t value) {
    uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    return (value + page - 1) / page * page;
}

// Swaps without looking at the host's byte order, so it gives the right value on a little-endian
// host.
uint32_t bigEndian(uint32_t value) {
    return __builtin_bswap32(value);
}

} // namespace

// Fixed when the loader is compiled. findSlice() is given this value and readCommands() checks the
// header against it, so a slice labelled for one processor but holding code for another is
// refused.
uint32_t macho::hostCpuType() {
#if defined(__x86_64__)
    return cpuTypeX86_64;
#elif defined(__aarch64__)
    return cpuTypeArm64;
#else
#error "no Mach-O CPU type for this processor"
#endif
}

bool macho::findSlice(const std::vector<uint8_t>& file, uint32_t cpuType, size_t* offset,
                      size_t* size, std::string* error) {
    FatHeader header;
    // A file that is not universal, or is too short for the header, counts as one slice covering
    // the whole file; readCommands() then judges whether it is Mach-O.
    if (!readRecord(file, 0, &header) || bigEndian(header.magic) != fatMagic) {
        *offset = 0;
        *size = file.size();
        return true;
    }
    uint32_t count = bigEndian(header.archCount);
    for (uint32_t i = 0; i < count; ++i) {
        FatArch arch;
        // The count comes from the file, but the loop ends at the first table entry that does not
        // fit, however large the count is.
        if (!readRecord(file, sizeof header + i * sizeof arch, &arch)) {
            *error = "universal file's slice table runs past the file";
            return false;
        }
        if (bigEndian(arch.cpuType) != cpuType) {
            continue;
        }
        *offset = bigEndian(arch.offset);
        *size = bigEndian(arch.size);
        // Offset first, then size against what remains, so that the sum is never formed and cannot
        // overflow.
        if (*offset > file.size() || file.size() - *offset < *size) {
            *error = "universal file's slice runs past the file";
            return false;
        }
        return true;
    }
    *error = "universal file without a slice for this processor";
    return false;
}

// Returns false in every case, so a step can end with "return fail(...)". The message outlives the
// unload and stays until the next load().
bool MachOImage::fail(const std::string& message) {
    error_ = path_ + ": " + message;
    unload();
    return false;
}

// Null only when the range leaves the file. An empty range at a valid offset passes, which is what
// an absent opcode stream with offset and size 0 looks like.
const uint8_t* MachOImage::fileAt(Range range) const {
    if (range.offset > file_.size() || file_.size() - range.offset < range.size) {
        return nullptr;
    }
    return file_.data() + range.offset;
}

// Can be called again on the same object: the earlier image is unmapped first, which makes all
// addresses taken from it invalid.
bool MachOImage::load(const std::string& path, const ImportResolver& resolve) {
    unload();
    path_ = path;
    error_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail("cannot open");
    }
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // From here on the file is the slice alone: its offsets count from its start.
    size_t sliceOffset = 0;
    size_t sliceSize = 0;
    std::string problem;
    if (!macho::findSlice(file_, macho::hostCpuType(), &sliceOffset, &sliceSize, &problem)) {
        return fail(problem);
    }
    // The tail goes before the front, because removing the front would shift the slice. For a
    // slice at 16384 of 50000 bytes, everything from 66384 on is erased, then the first 16384
    // bytes.
    file_.erase(file_.begin() + static_cast<ptrdiff_t>(sliceOffset + sliceSize), file_.end());
    file_.erase(file_.begin(), file_.begin() + static_cast<ptrdiff_t>(sliceOffset));
    // The order matters. Rebasing adds to what a slot holds while binding overwrites it, and a
    // lazy pointer usually has both, so rebasing after binding would shift the import's address.
    // Protection comes last because the steps before it write into segments that may end up
    // read-only.
    if (!readCommands() || !mapSegments() || !rebase() || !bind(binds_, false, resolve) ||
        !bind(lazyBinds_, true, resolve) || !protect()) {
        return false;
    }
    // Weak binds only let another image's definition override ours; with
    // this one image there is no other, so they change nothing.
    loadedImages().push_back(this);
    // The image is already listed here, so an initialiser that asks dladdr about its own address
    // gets an answer. If an initialiser section is bad, fail() takes the image off the list again.
    return runInitialisers();
}

// Does nothing harmful when no image is mapped, so load() and fail() call it at any stage. It
// leaves file_, path_ and error_ alone; a null base_ is what tells the lookups that nothing is
// loaded.
void MachOImage::unload() {
    auto& images = loadedImages();
    images.erase(std::remove(images.begin(), images.end(), this), images.end());
    if (base_) {
        munmap(base_, size_);
    }
    base_ = nullptr;
    size_ = 0;
    segments_.clear();
    initialiserSections_.clear();
    dylibs_.clear();
}

// Collects what the later steps need and maps nothing yet.
bool MachOImage::readCommands() {
    macho::Header header;
    if (!readRecord(file_, 0, &header) || header.magic != macho::magic64) {
        return fail("not a 64-bit Mach-O file");
    }
    if (header.cpuType != macho::hostCpuType() || header.fileType != macho::fileTypeBundle) {
        return fail("not a bundle for this processor");
    }
    bool haveDyldInfo = false;
    size_t at = sizeof header;
    for (uint32_t i = 0; i < header.commandCount; ++i) {
        macho::LoadCommand command;
        // A command is at least its own 8-byte head, so each round moves forward and a size of 0
        // cannot hold the loop in place.
        if (!readRecord(file_, at, &command) || command.cmdSize < sizeof command) {
            return fail("load commands run past the file");
        }
        switch (command.cmd) {
            case macho::lcSegment64: {
                macho::SegmentCommand seg;
                if (!readRecord(file_, at, &seg)) {
                    return fail("truncated segment command");
                }
                // Every segment is kept, even an empty one, because the opcode streams name
                // segments by their position among these commands.
                segments_.push_back(
                    {seg.vmAddr, seg.vmSize, seg.fileOffset, seg.fileSize, seg.initProt});
                for (uint32_t s = 0; s < seg.sectionCount; ++s) {
                    macho::Section section;
                    if (!readRecord(file_, at + sizeof seg + s * sizeof section, &section)) {
                        return fail("truncated section");
                    }
                    if ((section.flags & macho::sectionTypeMask) ==
                        macho::sectionModInitFuncPointers) {
                        // Stored as pairs, address then size; runInitialisers() walks the list two
                        // at a time.
                        initialiserSections_.push_back(section.addr);
                        initialiserSections_.push_back(section.size);
                    }
                }
                break;
            }
            // Both commands have the same layout. The second one's high bit tells a loader that it
            // must understand the command.
            case macho::lcDyldInfo:
            case macho::lcDyldInfoOnly: {
                macho::DyldInfoCommand info;
                if (!readRecord(file_, at, &info)) {
                    return fail("truncated dyld info");
                }
                rebases_ = {info.rebaseOffset, info.rebaseSize};
                binds_ = {info.bindOffset, info.bindSize};
                lazyBinds_ = {info.lazyBindOffset, info.lazyBindSize};
                exports_ = {info.exportOffset, info.exportSize};
                haveDyldInfo = true;
                break;
            }
            // Images linked this way keep their fixups in another format, so the opcode streams
            // read here would be missing.
            case macho::lcDyldExportsTrie:
            case macho::lcDyldChainedFixups:
                return fail("chained fixups are not supported; link for macOS 10.13");
            case macho::lcSymtab: {
                macho::SymtabCommand symtab;
                if (!readRecord(file_, at, &symtab)) {
                    return fail("truncated symbol table command");
                }
                // A symbol takes 16 bytes and the range holds a 32-bit size, so more than
                // 268435455 symbols would wrap the product below.
                if (symtab.symbolCount > UINT32_MAX / sizeof(macho::Symbol)) {
                    return fail("symbol table too large");
                }
                symbols_ = {symtab.symbolOffset,
                            static_cast<uint32_t>(symtab.symbolCount * sizeof(macho::Symbol))};
                symbolCount_ = symtab.symbolCount;
                strings_ = {symtab.stringOffset, symtab.stringSize};
                break;
            }
            case macho::lcLoadDylib: {
                macho::DylibCommand dylib;
                if (!readRecord(file_, at, &dylib) || dylib.nameOffset >= command.cmdSize) {
                    return fail("truncated dylib command");
                }
                const char* name =
                    reinterpret_cast<const char*>(file_.data() + at + dylib.nameOffset);
                // The name is padded with zeros to the end of the command; the limit keeps a name
                // without a terminator inside it. Bind ordinals count these entries from 1, so
                // their order must stay that of the file.
                dylibs_.emplace_back(name, strnlen(name, command.cmdSize - dylib.nameOffset));
                break;
            }
            default:
                break; // UUID, version, function starts: nothing to load
        }
        at += command.cmdSize;
    }
    if (!haveDyldInfo) {
        return fail("no dyld info");
    }
    if (segments_.empty()) {
        return fail("no segments");
    }
    // From here on fileAt() gives a pointer for each of these ranges, and rebase(), bind(),
    // exported() and symbol() use it without a check. That holds as long as file_ keeps its
    // contents, so it must not be dropped after loading.
    if (!fileAt(rebases_) || !fileAt(binds_) || !fileAt(lazyBinds_) || !fileAt(exports_) ||
        !fileAt(symbols_) || !fileAt(strings_)) {
        return fail("dyld info or symbol table runs past the file");
    }
    return true;
}

bool MachOImage::mapSegments() {
    lowest_ = UINT64_MAX;
    uint64_t highest = 0;
    for (const Segment& seg : segments_) {
        // An empty segment takes no address space and must not stretch the image.
        if (seg.vmSize == 0) {
            continue;
        }
        lowest_ = std::min(lowest_, seg.vmAddr);
        highest = std::max(highest, seg.vmAddr + seg.vmSize);
    }
    if (lowest_ >= highest) {
        return fail("empty image");
    }
    // One mapping for the whole span keeps the segments at their linked distances, which the
    // code's relative addressing depends on. Segments at 0 and 0x4000, the second 0x1000 long,
    // need 0x5000 bytes.
    size_ = static_cast<size_t>(pageRoundUp(highest - lowest_));
    // Writable for now; protect() sets the final rights.
    void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        size_ = 0;
        return fail("cannot map the image");
    }
    base_ = static_cast<uint8_t*>(map);
    for (const Segment& seg : segments_) {
        if (seg.fileSize > seg.vmSize || seg.fileOffset > file_.size() ||
            file_.size() - seg.fileOffset < seg.fileSize) {
            return fail("segment runs past the file");
        }
        // The mapping starts as zeros, so the part of a segment beyond its file size, where
        // zero-initialised data lives, needs no work.
        memcpy(base_ + (seg.vmAddr - lowest_), file_.data() + seg.fileOffset, seg.fileSize);
    }
    return true;
}

// Turns a segment number and offset from an opcode stream into an address in the mapping, or null
// when the bytes would leave that segment. With a segment of 0x1000 bytes, 8 bytes fit at 0xFF8
// but not at 0xFF9.
uint64_t* MachOImage::slot(uint64_t segment, uint64_t offset, size_t size) {
    if (segment >= segments_.size()) {
        return nullptr;
    }
    const Segment& seg = segments_[segment];
    if (offset > seg.vmSize || seg.vmSize - offset < size) {
        return nullptr;
    }
    return reinterpret_cast<uint64_t*>(base_ + (seg.vmAddr - lowest_) + offset);
}

// Runs the rebase opcodes as a small state machine: some set the type, segment and offset, others
// slide pointers there and move on. The state carries over from one opcode to the next.
bool MachOImage::rebase() {
    const uint8_t* begin = fileAt(rebases_);
    ByteReader in(begin, begin + rebases_.size);
    // If the image was linked at 0 and mapped at 0x7F0000000000, a stored pointer 0x1234 becomes
    // 0x7F0000001234. Unsigned arithmetic keeps this right even when the mapping is below the
    // linked address.
    const uint64_t slide = reinterpret_cast<uint64_t>(base_) - lowest_;
    uint64_t segment = 0;
    uint64_t offset = 0;
    // Not a valid type, so a stream that rebases before setting one is refused.
    uint8_t type = 0;
    // Slides the pointer at the current place, then steps past it and skip.
    auto rebaseAndStep = [&](uint64_t times, uint64_t skip) {
        // A huge count from the file ends at the first place outside the segment, where slot()
        // gives null.
        for (uint64_t i = 0; i < times; ++i) {
            uint64_t* at = slot(segment, offset);
            if (!at || type != macho::rebaseTypePointer) {
                return false;
            }
            *at += slide;
            offset += 8 + skip;
        }
        return true;
    };
    while (!in.atEnd()) {
        uint8_t byte = in.byte();
        uint8_t imm = byte & macho::immediateMask;
        bool ok = true;
        switch (byte & macho::opcodeMask) {
            case macho::rebaseDone:
                // Streams are padded with zeros, which read as this opcode, so what follows it is
                // ignored.
                return true;
            case macho::rebaseSetTypeImm:
                type = imm;
                break;
            case macho::rebaseSetSegmentAndOffsetUleb:
                segment = imm;
                offset = in.uleb();
                break;
            case macho::rebaseAddAddrUleb:
                offset += in.uleb();
                break;
            case macho::rebaseAddAddrImmScaled:
                // The operand counts pointers, not bytes: 3 moves the place by 24.
                offset += imm * 8u;
                break;
            case macho::rebaseDoRebaseImmTimes:
                ok = rebaseAndStep(imm, 0);
                break;
            case macho::rebaseDoRebaseUlebTimes:
                ok = rebaseAndStep(in.uleb(), 0);
                break;
            case macho::rebaseDoRebaseAddAddrUleb:
                ok = rebaseAndStep(1, in.uleb());
                break;
            case macho::rebaseDoRebaseUlebTimesSkippingUleb: {
                // Read in its own statement because C++ does not fix the order in which arguments
                // are evaluated, and the count comes before the skip in the stream.
                uint64_t times = in.uleb();
                ok = rebaseAndStep(times, in.uleb());
                break;
            }
            default:
                return fail("unknown rebase opcode");
        }
        if (!ok || !in.ok()) {
            return fail("rebase outside the image or of an unsupported type");
        }
    }
    return true;
}

// Same scheme as rebase(), with the library, symbol name and addend as further state. Lazy binds
// are resolved here too, so a missing function stops the load instead of the first call to it.
bool MachOImage::bind(Range stream, bool lazy, const ImportResolver& resolve) {
    const uint8_t* begin = fileAt(stream);
    ByteReader in(begin, begin + stream.size);
    int64_t ordinal = 0;
    const char* name = nullptr;
    uint8_t type = macho::bindTypePointer; // lazy binds never set it
    int64_t addend = 0;
    uint64_t segment = 0;
    uint64_t offset = 0;
    std::string problem;
    // Writes the import's address at the current place, then steps past it and skip.
    auto bindAndStep = [&](uint64_t times, uint64_t skip) {
        // Ordinals from 1 name a library of the load commands. Those of 0 and below stand for
        // special lookups, such as the image itself, which are not supported.
        if (ordinal < 1 || static_cast<uint64_t>(ordinal) > dylibs_.size() || !name) {
            problem = "bind to a special or unknown dylib ordinal";
            return false;
        }
        const std::string& dylib = dylibs_[static_cast<size_t>(ordinal - 1)];
        // Looked up once per opcode, even when the address goes into many slots.
        void* address = resolve(dylib, name);
        if (!address) {
            problem = std::string("unresolved import ") + name + " from " + dylib;
            return false;
        }
        for (uint64_t i = 0; i < times; ++i) {
            uint64_t* at = slot(segment, offset);
            if (!at || type != macho::bindTypePointer) {
                problem = "bind outside the image or of an unsupported type";
                return false;
            }
            *at = reinterpret_cast<uint64_t>(address) + static_cast<uint64_t>(addend);
            offset += 8 + skip;
        }
        return true;
    };
    while (!in.atEnd()) {
        uint8_t byte = in.byte();
        uint8_t imm = byte & macho::immediateMask;
        bool ok = true;
        switch (byte & macho::opcodeMask) {
            case macho::bindDone:
                // In the lazy stream this ends one entry and not the whole, so reading goes on;
                // the zero padding at the end passes as further empty entries.
                if (!lazy) {
                    return true;
                }
                break; // each lazy entry ends with its own DONE
            case macho::bindSetDylibOrdinalImm:
                ordinal = imm;
                break;
            case macho::bindSetDylibOrdinalUleb:
                ordinal = static_cast<int64_t>(in.uleb());
                break;
            case macho::bindSetDylibSpecialImm:
                // The four bits are the low end of a negative number: 15 gives -1 and 14 gives -2.
                // bindAndStep() then refuses them if a bind uses them.
                ordinal = imm ? -static_cast<int64_t>(16 - imm) : 0;
                break;
            case macho::bindSetSymbolTrailingFlagsImm:
                // The name points into file_ and stays current for later binds. The flags in the
                // immediate are not read, so a weak import that cannot be resolved fails the load
                // like any other.
                name = in.cstring();
                break;
            case macho::bindSetTypeImm:
                type = imm;
                break;
            case macho::bindSetAddendSleb:
                addend = in.sleb();
                break;
            case macho::bindSetSegmentAndOffsetUleb:
                segment = imm;
                offset = in.uleb();
                break;
            case macho::bindAddAddrUleb:
                offset += in.uleb();
                break;
            case macho::bindDoBind:
                ok = bindAndStep(1, 0);
                break;
            case macho::bindDoBindAddAddrUleb:
                ok = bindAndStep(1, in.uleb());
                break;
            case macho::bindDoBindAddAddrImmScaled:
                ok = bindAndStep(1, imm * 8u);
                break;
            case macho::bindDoBindUlebTimesSkippingUleb: {
                // Count before skip, in a separate statement for the same reason as in rebase().
                uint64_t times = in.uleb();
                ok = bindAndStep(times, in.uleb());
                break;
            }
            default:
                return fail("unknown bind opcode");
        }
        if (!ok) {
            return fail(problem);
        }
        // An operand cut off by the end reads as zeros, so the opcode has already run by now;
        // slot() has kept its writes inside the segment.
        if (!in.ok()) {
            return fail("bind opcodes run past their stream");
        }
    }
    return true;
}

// After this, writing to a segment without write permission crashes, so any further patching
// belongs before it.
bool MachOImage::protect() {
    // Code written through the data cache must reach the instruction cache
    // before it runs (a no-op on x86-64).
    __builtin___clear_cache(reinterpret_cast<char*>(base_), reinterpret_cast<char*>(base_ + size_));
    for (const Segment& seg : segments_) {
        if (seg.vmSize == 0) {
            continue;
        }
        // Mach-O's VM_PROT read, write and execute bits are Linux's PROT_ bits.
        int prot = seg.initProt & (PROT_READ | PROT_WRITE | PROT_EXEC);
        // mprotect() takes whole pages, so a segment that does not begin on a page of this host
        // makes the load fail.
        if (mprotect(base_ + (seg.vmAddr - lowest_), pageRoundUp(seg.vmSize), prot) != 0) {
            return fail("cannot protect a segment");
        }
    }
    return true;
}

// Runs the functions in the order of the file. Their pointers were slid by rebase(), so they can
// be called as they stand.
bool MachOImage::runInitialisers() {
    for (size_t i = 0; i < initialiserSections_.size(); i += 2) {
        // A section below the image's lowest address wraps to a huge start and fails the check
        // that follows.
        uint64_t start = initialiserSections_[i] - lowest_;
        uint64_t size = initialiserSections_[i + 1];
        if (start > size_ || size_ - start < size) {
            return fail("initialiser section outside the image");
        }
        // Whole pointers only: a section of 20 bytes runs the two at 0 and 8 and ignores the last
        // 4 bytes.
        for (uint64_t at = 0; at + 8 <= size; at += 8) {
            void (*initialiser)();
            memcpy(&initialiser, base_ + start + at, sizeof initialiser);
            initialiser(); // dyld passes argc, argv and more: nothing here reads them
        }
    }
    return true;
}

// Walks the export trie from its root, using up part of the name on each edge. The name must be
// the Mach-O one, with its leading underscore. For "_ab" with edges "_a" and then "b", matched
// goes from 0 to 2 to 3, and the node reached there holds the address.
void* MachOImage::exported(const std::string& name) const {
    if (!base_ || exports_.size == 0) {
        return nullptr;
    }
    const uint8_t* begin = fileAt(exports_);
    ByteReader trie(begin, begin + exports_.size);
    size_t matched = 0;
    // Each node: its terminal information (if a name ends here), then its
    // edges, each a label and the offset of the node it leads to.
    while (trie.ok()) {
        uint64_t terminalSize = trie.uleb();
        // Taken before the terminal information is read, so the edges are found whatever that
        // information holds.
        size_t children = trie.offset() + terminalSize;
        if (matched == name.size() && terminalSize != 0) {
            uint64_t flags = trie.uleb();
            uint64_t address = trie.uleb();
            // Re-exports, resolver stubs, thread-local and absolute symbols are not plain offsets
            // into this image, so they count as not found.
            bool plain = (flags & macho::exportKindMask) == macho::exportKindRegular &&
                         !(flags & (macho::exportReexport | macho::exportStubAndResolver));
            if (!trie.ok() || !plain || address >= size_) {
                return nullptr;
            }
            // The trie holds offsets from the start of the image, not linked addresses, so lowest_
            // is not subtracted as in symbol().
            return base_ + address;
        }
        if (!trie.seek(children)) {
            return nullptr;
        }
        uint8_t count = trie.byte();
        bool followed = false;
        for (uint8_t i = 0; i < count && trie.ok(); ++i) {
            const char* label = trie.cstring();
            uint64_t node = trie.uleb();
            if (!label) {
                return nullptr;
            }
            size_t length = strlen(label);
            // The name is compared over at most its remaining characters, so a label longer than
            // those does not match. Edges of one node start with different characters, so the
            // first match is the only one and no way back is needed.
            if (name.compare(matched, length, label) == 0) {
                matched += length;
                followed = trie.seek(node);
                break;
            }
        }
        if (!followed) {
            return nullptr;
        }
    }
    return nullptr;
}

// Searches the symbol table from front to back and returns the first match. Unlike exported(), it
// also finds symbols the bundle keeps to itself, provided they were not stripped.
void* MachOImage::symbol(const std::string& name) const {
    if (!base_) {
        return nullptr;
    }
    const uint8_t* table = fileAt(symbols_);
    const char* strings = reinterpret_cast<const char*>(fileAt(strings_));
    for (uint32_t i = 0; i < symbolCount_; ++i) {
        macho::Symbol sym;
        memcpy(&sym, table + i * sizeof sym, sizeof sym);
        // Skips debugger entries, imports and other symbols without a place in a section, whose
        // values are not addresses in this image.
        if ((sym.type & macho::symbolStab) ||
            (sym.type & macho::symbolTypeMask) != macho::symbolDefinedInSection ||
            sym.nameOffset >= strings_.size) {
            continue;
        }
        const char* symName = strings + sym.nameOffset;
        if (strnlen(symName, strings_.size - sym.nameOffset) == name.size() && name == symName &&
            sym.value >= lowest_ && sym.value - lowest_ < size_) {
            // Symbol values are linked addresses, so the offset from lowest_ is what counts from
            // base_.
            return base_ + (sym.value - lowest_);
        }
    }
    return nullptr;
}

// True for the whole mapping, including gaps between segments and the rounding to a full page; the
// address just past the end is outside.
bool MachOImage::contains(const void* address) const {
    const uint8_t* at = static_cast<const uint8_t*>(address);
    return base_ && at >= base_ && at < base_ + size_;
}

// Mappings do not overlap, so at most one image can match and the order of the list does not
// matter.
const MachOImage* MachOImage::containing(const void* address) {
    for (const MachOImage* image : loadedImages()) {
        if (image->contains(address)) {
            return image;
        }
    }
    return nullptr;
}

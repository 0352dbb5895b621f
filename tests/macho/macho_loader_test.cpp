// SPDX-License-Identifier: MIT
// Our Mach-O loader on the cross-built bundle: what it maps and finds, and
// the files and imports it refuses without touching memory it did not map.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "libsystem_imports.h"
#include "macho_format.h"
#include "macho_image.h"
#include "macos_bundle.h"

namespace fs = std::filesystem;

namespace {

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MachOLoader, MapsTheBundleAndFindsItsSymbols) {
    MachOImage image;
    ASSERT_TRUE(image.load(macosBinary(), libSystemImport)) << image.error();
    EXPECT_EQ(image.dylibs(), std::vector<std::string>{"/usr/lib/libSystem.B.dylib"});
    for (const char* name : {"_GetPluginFactory", "_bundleEntry", "_bundleExit", "_TCharToD"}) {
        void* exported = image.exported(name);
        EXPECT_TRUE(exported && image.contains(exported)) << name;
        EXPECT_EQ(exported, image.symbol(name)) << name;
    }
    // Private symbols are in the symbol table but not in the export trie,
    // and a name must match a whole path through the trie.
    EXPECT_NE(image.symbol("_bindir"), nullptr);
    EXPECT_EQ(image.exported("_bindir"), nullptr);
    EXPECT_EQ(image.exported("_GetPluginFactor"), nullptr);
    EXPECT_EQ(image.exported("_GetPluginFactoryX"), nullptr);
    EXPECT_EQ(image.exported(""), nullptr);

    void* entry = image.exported("_bundleEntry");
    EXPECT_EQ(MachOImage::containing(entry), &image);
    image.unload();
    EXPECT_EQ(MachOImage::containing(entry), nullptr);
    EXPECT_EQ(image.exported("_bundleEntry"), nullptr);
}

class MachOLoaderRefuses : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/hs1-macho-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The first bytes of one slice of the universal file (or of the whole
    // file, for CPU type 0) as a file of their own.
    std::string copyOf(uint32_t cpuType, size_t bytes = SIZE_MAX) {
        std::vector<uint8_t> whole = readBytes(macosBinary());
        size_t offset = 0;
        size_t size = whole.size();
        std::string error;
        if (cpuType != 0) {
            EXPECT_TRUE(macho::findSlice(whole, cpuType, &offset, &size, &error)) << error;
        }
        std::vector<uint8_t> cut(whole.begin() + static_cast<ptrdiff_t>(offset),
                                 whole.begin() +
                                     static_cast<ptrdiff_t>(offset + std::min(bytes, size)));
        return write("copy-" + std::to_string(cpuType) + "-" + std::to_string(cut.size()), cut);
    }
    std::string truncatedCopy(size_t bytes) { return copyOf(macho::hostCpuType(), bytes); }

    // The universal file with this processor's slice entry naming another
    // processor (PowerPC), so no slice is left for this one.
    std::string withoutTheHostSlice() {
        std::vector<uint8_t> file = readBytes(macosBinary());
        const uint8_t host[4] = {uint8_t(macho::hostCpuType() >> 24), 0, 0,
                                 uint8_t(macho::hostCpuType())};
        for (size_t at = 8; at + 20 <= file.size() && at < 8 + 4 * 20; at += 20) {
            if (memcmp(&file[at], host, 4) == 0) {
                file[at + 3] = 0x12;
            }
        }
        return write("other-processors-only", file);
    }

    static std::vector<uint8_t> readBytes(const std::string& path) {
        std::vector<char> bytes = readFile(path);
        return {bytes.begin(), bytes.end()};
    }

    fs::path root;
};

TEST_F(MachOLoaderRefuses, FilesItCannotLoad) {
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {(root / "missing").string(), "cannot open"},
        {HS1_BUNDLE_BINARY, "not a 64-bit Mach-O file"},
        {truncatedCopy(16), "not a 64-bit Mach-O file"},
        {truncatedCopy(64), "truncated segment command"},
        {truncatedCopy(8192), "past the file"},
        {copyOf(0, 16), "slice table runs past the file"},
        {copyOf(0, 8192), "slice runs past the file"},
        {withoutTheHostSlice(), "without a slice for this processor"},
        {copyOf(macho::hostCpuType() == macho::cpuTypeArm64 ? macho::cpuTypeX86_64
                                                            : macho::cpuTypeArm64),
         "not a bundle for this processor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MachOImage image;
        EXPECT_FALSE(image.load(c.path, libSystemImport));
        EXPECT_NE(image.error().find(c.error), std::string::npos) << image.error();
        EXPECT_EQ(image.base(), nullptr);
    }
}

TEST_F(MachOLoaderRefuses, ImportsNoOneProvides) {
    const struct {
        const char* what;
        MachOImage::ImportResolver resolve;
        const char* error;
    } cases[] = {
        {"no malloc",
         [](const std::string& dylib, const std::string& name) {
             return name == "_malloc" ? nullptr : libSystemImport(dylib, name);
         },
         "unresolved import _malloc from /usr/lib/libSystem.B.dylib"},
        {"no lazy binder",
         [](const std::string& dylib, const std::string& name) {
             return name == "dyld_stub_binder" ? nullptr : libSystemImport(dylib, name);
         },
         "unresolved import dyld_stub_binder"},
        {"nothing at all", [](const std::string&, const std::string&) -> void* { return nullptr; },
         "unresolved import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MachOImage image;
        EXPECT_FALSE(image.load(macosBinary(), c.resolve));
        EXPECT_NE(image.error().find(c.error), std::string::npos) << image.error();
        EXPECT_EQ(image.base(), nullptr);
    }
}

// The link allows exactly the names of our libSystem stub, in each of its
// lists (one per set of architectures); the loader must have a host function
// for each, and for nothing else.
TEST(LibSystemImports, AnswerEveryNameTheLinkAllows) {
    std::vector<char> bytes = readFile(HS1_LIBSYSTEM_STUB);
    std::string stub(bytes.begin(), bytes.end());
    int count = 0;
    for (size_t at = stub.find("symbols:"); at != std::string::npos;
         at = stub.find("symbols:", at + 1)) {
        size_t open = stub.find('[', at);
        size_t close = stub.find(']', open);
        ASSERT_NE(close, std::string::npos);
        // A flow list: names, some quoted, between commas and white space.
        std::istringstream list(stub.substr(open + 1, close - open - 1));
        for (std::string name; std::getline(list, name, ',');) {
            name.erase(std::remove_if(name.begin(), name.end(),
                                      [](char c) { return isspace(c) || c == '\''; }),
                       name.end());
            EXPECT_NE(libSystemImport("/usr/lib/libSystem.B.dylib", name), nullptr) << name;
            ++count;
        }
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(libSystemImport("/usr/lib/libSystem.B.dylib", "_printf"), nullptr);
    EXPECT_EQ(libSystemImport("/usr/lib/libc++.1.dylib", "_malloc"), nullptr);
}

} // namespace

// Our Mach-O loader on the cross-built bundle: what it maps and finds, and
// the files and imports it refuses without touching memory it did not map.
#include <gtest/gtest.h>

#include <stdlib.h>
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

    // The bundle's first bytes only, as a file of its own.
    std::string truncatedCopy(size_t bytes) {
        std::vector<char> whole = readFile(macosBinary());
        std::string path = (root / ("cut-" + std::to_string(bytes))).string();
        std::ofstream(path, std::ios::binary)
            .write(whole.data(), static_cast<std::streamsize>(std::min(bytes, whole.size())));
        return path;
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

// The link allows exactly the names of our libSystem stub; the loader must
// have a host function for each, and for nothing else.
TEST(LibSystemImports, AnswerEveryNameTheLinkAllows) {
    std::vector<char> bytes = readFile(HS1_LIBSYSTEM_STUB);
    std::string stub(bytes.begin(), bytes.end());
    size_t open = stub.find('[', stub.find("symbols:"));
    size_t close = stub.find(']', open);
    ASSERT_NE(close, std::string::npos);
    // A flow list: names, some quoted, between commas and white space.
    std::istringstream list(stub.substr(open + 1, close - open - 1));
    int count = 0;
    for (std::string name; std::getline(list, name, ',');) {
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return isspace(c) || c == '\''; }),
                   name.end());
        EXPECT_NE(libSystemImport("/usr/lib/libSystem.B.dylib", name), nullptr) << name;
        ++count;
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(libSystemImport("/usr/lib/libSystem.B.dylib", "_printf"), nullptr);
    EXPECT_EQ(libSystemImport("/usr/lib/libc++.1.dylib", "_malloc"), nullptr);
}

} // namespace

// SPDX-License-Identifier: MIT
// The module entry as a host sees it: the bundle's directories wherever the
// bundle lies, counted entries and exits. A probe module built from the same
// entry sources shows what the entry computed.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "interface_calls.h"
#include "plugin_module.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary bundle with a copy of the probe module inside. A test opens
// that copy through Probe, whose accessors call functions the module exports, so the values
// compared are the module's own and not the test's.
class ProbeBundle : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place and root is then read from
        // it.
        char pattern[] = "/tmp/hs1-entry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = fs::path(pattern);
        binaryDir = root / "Probe.vst3" / "Contents" / "x86_64-linux";
        fs::create_directories(binaryDir);
        fs::copy_file(HS1_ENTRY_PROBE, binaryDir / "probe.so");
    }
    void TearDown() override { fs::remove_all(root); }

    struct Probe {
        PluginModule module;
        const char* bindir() { return call<const char*>("hs1ProbeBindir"); }
        const char* datadir() { return call<const char*>("hs1ProbeDatadir"); }
        int32 refs() { return call<int32>("hs1ProbeRefs"); }
        // T must be the exported function's exact return type, since the cast hides a mismatch.
        // The name must exist in the opened module, because the pointer is called unchecked.
        template <class T> T call(const char* name) {
            return reinterpret_cast<T (*)()>(module.symbol(name))();
        }
    };

    fs::path root;
    fs::path binaryDir;
};

TEST_F(ProbeBundle, DirectoriesComeFromTheModulesOwnLocation) {
    Probe probe;
    ASSERT_TRUE(probe.module.open((binaryDir / "probe.so").string())) << probe.module.error();
    // The temporary directory may itself lie behind a symbolic link, so the expected paths start
    // from its resolved form.
    fs::path bundle = fs::canonical(root) / "Probe.vst3";
    EXPECT_EQ(std::string(probe.bindir()), (bundle / "Contents" / "x86_64-linux").string());
    EXPECT_EQ(std::string(probe.datadir()), (bundle / "Contents" / "Resources").string());
    // Opening has already counted one entry.
    EXPECT_EQ(probe.refs(), 1);
}

TEST_F(ProbeBundle, SymbolicLinksResolveToTheTarget) {
    fs::create_directory_symlink(root / "Probe.vst3", root / "Linked.vst3");
    // This link lies outside the bundle, so going up from the link's own path would never reach
    // Contents/Resources.
    fs::create_symlink(binaryDir / "probe.so", root / "probe-link.so");
    fs::path bundle = fs::canonical(root) / "Probe.vst3";
    for (fs::path through :
         {root / "Linked.vst3/Contents/x86_64-linux/probe.so", root / "probe-link.so"}) {
        SCOPED_TRACE(through.string());
        Probe probe;
        ASSERT_TRUE(probe.module.open(through.string())) << probe.module.error();
        EXPECT_EQ(std::string(probe.bindir()), (bundle / "Contents" / "x86_64-linux").string());
        EXPECT_EQ(std::string(probe.datadir()), (bundle / "Contents" / "Resources").string());
    }
}

TEST_F(ProbeBundle, TwoEntriesNeedTwoExits) {
    Probe probe;
    ASSERT_TRUE(probe.module.open((binaryDir / "probe.so").string()));
    ASSERT_TRUE(probe.module.enter());
    EXPECT_EQ(probe.refs(), 2);
    // Copied into a string, because the module's buffer does not outlive the last exit.
    std::string before = probe.bindir();

    EXPECT_TRUE(probe.module.exit());
    EXPECT_EQ(probe.refs(), 1);
    // Stops the test here on null, from which a std::string must not be built.
    ASSERT_NE(probe.bindir(), nullptr);
    EXPECT_EQ(std::string(probe.bindir()), before);

    // The last exit frees the directories and, having done so, reports success.
    EXPECT_TRUE(probe.module.exit());
    // These calls still go into the module, so it has to stay loaded after its last exit.
    EXPECT_EQ(probe.refs(), 0);
    EXPECT_EQ(probe.bindir(), nullptr);
    EXPECT_EQ(probe.datadir(), nullptr);

    // A later entry computes them afresh.
    ASSERT_TRUE(probe.module.enter());
    EXPECT_EQ(std::string(probe.bindir()), before);
}

} // namespace

// SPDX-License-Identifier: MIT
// Where the Windows build puts the module: a DLL named like the bundle, one
// directory below Contents, with Contents/Resources beside it.
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(WindowsBundleLayout, LaysOutTheStandardDirectories) {
    namespace fs = std::filesystem;
    fs::path binary(HS1_BUNDLE_BINARY);
    EXPECT_EQ(binary.filename(), "tl_example_fx_hs1.vst3");
    EXPECT_EQ(binary.parent_path().filename(), "x86_64-win");
    EXPECT_EQ(binary.parent_path().parent_path().filename(), "Contents");
    EXPECT_TRUE(fs::is_directory(binary.parent_path().parent_path() / "Resources"));
    EXPECT_EQ(binary.parent_path().parent_path().parent_path().filename(),
              "tl_example_fx_hs1.vst3");
}

} // namespace

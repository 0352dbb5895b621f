// SPDX-License-Identifier: MIT
// The directories the Windows entry derives from the module's file name.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "entry_windows_dirs.h"

namespace {

struct DirectoriesCase {
    const char* name;
    const char* bindir;
    const char* datadir;
};

TEST(WindowsModuleDirectories, FollowTheBundleLayout) {
    const DirectoriesCase cases[] = {
        {"C:\\Plug-Ins\\tl_example_fx_hs1.vst3\\Contents\\x86_64-win\\tl_example_fx_hs1.vst3",
         "C:\\Plug-Ins\\tl_example_fx_hs1.vst3\\Contents\\x86_64-win",
         "C:\\Plug-Ins\\tl_example_fx_hs1.vst3\\Contents\\Resources"},
        {"\\\\server\\share\\VST3\\x.vst3\\Contents\\x86_64-win\\x.vst3",
         "\\\\server\\share\\VST3\\x.vst3\\Contents\\x86_64-win",
         "\\\\server\\share\\VST3\\x.vst3\\Contents\\Resources"},
        // One level below the root: the parent is the drive.
        {"D:\\lib\\x.vst3", "D:\\lib", "D:\\Resources"},
        // In the root: the root itself, not the drive's current directory.
        {"D:\\x.vst3", "D:\\", "D:\\Resources"},
        {"\\x.vst3", "\\", "\\Resources"},
    };
    for (const DirectoriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        char* bin = nullptr;
        char* data = nullptr;
        ASSERT_TRUE(windowsModuleDirectories(name.data(), &bin, &data));
        EXPECT_STREQ(bin, c.bindir);
        EXPECT_STREQ(data, c.datadir);
        free(bin);
        free(data);
    }
}

TEST(WindowsModuleDirectories, RefuseANameWithoutAPath) {
    for (const char* name : {"x.vst3", ""}) {
        SCOPED_TRACE(name);
        std::string text = name;
        char* bin = nullptr;
        char* data = nullptr;
        EXPECT_FALSE(windowsModuleDirectories(text.data(), &bin, &data));
        EXPECT_EQ(bin, nullptr);
        EXPECT_EQ(data, nullptr);
    }
}

} // namespace

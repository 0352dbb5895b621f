// SPDX-License-Identifier: MIT
// How the POSIX entry cuts the module's resolved path into its directories.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "entry_posix.h"

namespace {

struct Case {
    const char* path;
    const char* bindir;
    const char* datadir;
};

TEST(EntryDirectories, CutTheModulePathTwice) {
    const Case cases[] = {
        {"/home/u/.vst3/tl_example_fx_hs1.vst3/Contents/x86_64-linux/tl_example_fx_hs1.so",
         "/home/u/.vst3/tl_example_fx_hs1.vst3/Contents/x86_64-linux",
         "/home/u/.vst3/tl_example_fx_hs1.vst3/Contents/Resources"},
        {"/b.vst3/Contents/MacOS/tl_example_fx_hs1", "/b.vst3/Contents/MacOS",
         "/b.vst3/Contents/Resources"},
        // One level below the root: the parent is the root itself.
        {"/lib/x.so", "/lib", "/Resources"},
        // Directly in the root there is no second separator: both are the root.
        {"/x.so", "/", "/Resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        ASSERT_TRUE(entryDirectoriesFromPath(path.data()));
        EXPECT_STREQ(bindir, c.bindir);
        EXPECT_STREQ(datadir, c.datadir);
        free(bindir);
        free(datadir);
        bindir = datadir = nullptr;
    }
}

TEST(EntryDirectories, RefuseAPathWithoutSeparator) {
    std::string path = "module.so";
    EXPECT_FALSE(entryDirectoriesFromPath(path.data()));
    EXPECT_EQ(bindir, nullptr);
    EXPECT_EQ(datadir, nullptr);
}

TEST(EntryDirectories, SizeTheFormattedTextExactly) {
    char* text = x_asprintf("%s/Resources", "/a/b");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "/a/b/Resources");
    free(text);
}

} // namespace

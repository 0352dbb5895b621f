// SPDX-License-Identifier: MIT
// hs1-render's manual page is written from its --help at build time: every
// option the help names is in it, with the help's words; --version and the
// default plug-in the help names are the build's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "product_info.h"
#include "render_runner.h"
#include "temp_dir.h"

namespace {

// roff writes each '-' of an option as "\-".
std::string roffDashes(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return out;
}

TEST(RenderManual, HoldsEveryOptionOfTheHelp) {
#if !defined(HS1_RENDER_MANUAL)
    GTEST_SKIP() << "help2man is not installed here: the build wrote no manual page";
#else
    TempDir scratch;
    RunResult help = runRender({"--help"}, scratch);
    ASSERT_EQ(help.exitCode, 0);
    const std::string manual = fileText(HS1_RENDER_MANUAL);
    ASSERT_FALSE(manual.empty()) << HS1_RENDER_MANUAL;
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) {
        options.insert(it->str());
    }
    EXPECT_GE(options.size(), 15u);
    for (const std::string& name : options) {
        EXPECT_NE(manual.find(roffDashes(name)), std::string::npos) << name;
    }
    // A sentence of the help's own, and the version the program prints.
    EXPECT_NE(manual.find("reach the plug\\-in as they"), std::string::npos);
    EXPECT_NE(manual.find("hs1-render " HS1_VERSION), std::string::npos);
#endif
}

TEST(RenderManual, VersionAndDefaultPlugInAreTheBuildsOwn) {
    TempDir scratch;
    RunResult version = runRender({"--version"}, scratch);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "hs1-render " HS1_VERSION "\n");
    // This tree's build: the bundle around the module the tests load.
    const std::string bundle =
        std::filesystem::path(HS1_BUNDLE_BINARY).parent_path().parent_path().parent_path().string();
    RunResult help = runRender({"--help"}, scratch);
    EXPECT_NE(help.out.find("(default: " + bundle + ")"), std::string::npos) << help.out;
}

} // namespace

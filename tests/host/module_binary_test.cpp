// SPDX-License-Identifier: MIT
// What a built module file exposes: its exported names and the libraries
// it needs. Built for the VST 3 and the LV2 binary.
#include <gtest/gtest.h>

#include <stdio.h>

#include <set>
#include <sstream>
#include <string>

namespace {

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

std::set<std::string> words(const std::string& text) {
    std::set<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        result.insert(word);
    }
    return result;
}

// HS1_MODULE_EXPORTS: the entry points of the binary's plug-in format.
TEST(ModuleBinary, ExportsExactlyTheEntryPoints) {
    std::string names = run("nm -D --defined-only --format=just-symbols '" HS1_BUNDLE_BINARY "'");
    EXPECT_EQ(words(names), words(HS1_MODULE_EXPORTS)) << names;
}

// The module's processor is the one the tests were compiled for, so a
// cross build that picked the build machine's compiler shows here.
TEST(ModuleBinary, IsCodeForThisProcessor) {
#if defined(__x86_64__)
    const std::string expected = "Advanced Micro Devices X86-64";
#elif defined(__aarch64__)
    const std::string expected = "AArch64";
#endif
    std::string machine = run("readelf -h '" HS1_BUNDLE_BINARY "' | sed -n 's/^ *Machine: *//p'");
    EXPECT_EQ(machine, expected + "\n");
}

#if defined(__x86_64__)
// The audio call switches the floating-point mode with one write of MXCSR on
// the way in and one on the way out (each write stalls the pipeline); the
// module has no other reason to write it.
TEST(ModuleBinary, WritesMxcsrOnceOnEntryAndOnceOnExit) {
    std::string writes = run("objdump -d '" HS1_BUNDLE_BINARY "' | grep -c 'ldmxcsr'");
    EXPECT_EQ(writes, "2\n");
}
#endif

#if !defined(HS1_SANITIZED)
TEST(ModuleBinary, NeedsOnlyTheCAndMathLibraries) {
    std::string needed =
        run("readelf -d '" HS1_BUNDLE_BINARY "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
    EXPECT_EQ(words(needed), (std::set<std::string>{"libc.so.6", "libm.so.6"})) << needed;
}
#endif

} // namespace

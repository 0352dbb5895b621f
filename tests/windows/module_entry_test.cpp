// SPDX-License-Identifier: MIT
// DllMain as the system calls it: the bundle's directories wherever the
// bundle lies, one entry per load of the process however often the module
// is loaded, thread notifications that change nothing, and names longer than
// the entry's buffer. A probe DLL built from the entry sources shows what
// the entry computed.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>

#include "shared_library.h"
#include "vst3_abi.h"

namespace fs = std::filesystem;

namespace {

// The probe loaded from one path, with its exports at hand.
class Probe {
  public:
    explicit Probe(const fs::path& file) { library_.open(file); }

    bool loaded() const { return library_.isOpen(); }
    // The loader's reason when it failed.
    const std::string& error() const { return library_.error(); }
    void unload() { library_.close(); }
    const char* bindir() const { return call<const char*>("hs1ProbeBindir"); }
    const char* datadir() const { return call<const char*>("hs1ProbeDatadir"); }
    int32 refs() const { return call<int32>("hs1ProbeRefs"); }
    BOOL dllMain(DWORD reason) const { return call<BOOL>("hs1ProbeDllMain", reason); }

  private:
    template <class T, class... Args> T call(const char* name, Args... args) const {
        return library_.function<T (*)(Args...)>(name)(args...);
    }
    SharedLibrary library_;
};

bool isLoaded(const fs::path& file) {
    HMODULE handle = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, file.c_str(), &handle);
}

class ProbeBundle : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("hs1 entry " + std::to_string(GetCurrentProcessId()) + " " + test->name());
        fs::remove_all(root);
        binaryDir = root / "Nested Dir" / "Probe.vst3" / "Contents" / "x86_64-win";
        module = install(binaryDir);
    }
    void TearDown() override { fs::remove_all(root); }

    // The probe under the plug-in's file name in the directory given.
    static fs::path install(const fs::path& directory) {
        fs::create_directories(directory);
        fs::path file = directory / "tl_example_fx_hs1.vst3";
        fs::copy_file(HS1_ENTRY_PROBE, file);
        return file;
    }

    fs::path root;
    fs::path binaryDir;
    fs::path module;
};

TEST_F(ProbeBundle, DirectoriesComeFromTheModulesOwnLocation) {
    Probe probe(module);
    ASSERT_TRUE(probe.loaded()) << probe.error();
    EXPECT_EQ(probe.refs(), 1);
    EXPECT_EQ(std::string(probe.bindir()), binaryDir.string());
    EXPECT_EQ(std::string(probe.datadir()),
              (root / "Nested Dir" / "Probe.vst3" / "Contents" / "Resources").string());
}

// The system attaches once per process: a second load only counts in the
// loader, and the module stays until the last FreeLibrary.
TEST_F(ProbeBundle, LoadingTwiceAttachesOnce) {
    Probe first(module);
    ASSERT_TRUE(first.loaded());
    const char* directory = first.bindir();
    {
        Probe second(module);
        ASSERT_TRUE(second.loaded());
        EXPECT_EQ(second.refs(), 1);
        EXPECT_EQ(second.bindir(), directory);
    }
    ASSERT_TRUE(isLoaded(module));
    EXPECT_EQ(first.refs(), 1);
    EXPECT_EQ(first.bindir(), directory);
    EXPECT_EQ(std::string(first.bindir()), binaryDir.string());

    first.unload();
    EXPECT_FALSE(isLoaded(module));

    Probe again(module);
    ASSERT_TRUE(again.loaded());
    EXPECT_EQ(again.refs(), 1);
    EXPECT_EQ(std::string(again.bindir()), binaryDir.string());
}

TEST_F(ProbeBundle, DllMainCountsEntriesAndExits) {
    Probe probe(module);
    ASSERT_TRUE(probe.loaded());
    const std::string directory = probe.bindir();
    struct Step {
        DWORD reason;
        int32 refs;
        bool held;
    };
    const Step steps[] = {
        {DLL_PROCESS_ATTACH, 2, true},
        {DLL_THREAD_ATTACH, 2, true},
        {DLL_THREAD_DETACH, 2, true},
        {DLL_PROCESS_DETACH, 1, true},
        {DLL_PROCESS_DETACH, 0, false},
        // As after an attach that failed: nothing to give back.
        {DLL_PROCESS_DETACH, 0, false},
        // Computed afresh.
        {DLL_PROCESS_ATTACH, 1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "reason " << step.reason << " to refs " << step.refs);
        EXPECT_TRUE(probe.dllMain(step.reason));
        EXPECT_EQ(probe.refs(), step.refs);
        if (step.held) {
            ASSERT_NE(probe.bindir(), nullptr);
            ASSERT_NE(probe.datadir(), nullptr);
            EXPECT_EQ(std::string(probe.bindir()), directory);
        } else {
            EXPECT_EQ(probe.bindir(), nullptr);
            EXPECT_EQ(probe.datadir(), nullptr);
        }
    }
}

TEST_F(ProbeBundle, ThreadsStartingAndEndingChangeNothing) {
    Probe probe(module);
    ASSERT_TRUE(probe.loaded());
    const char* directory = probe.bindir();
    for (int i = 0; i < 4; ++i) {
        std::thread([] {}).join();
    }
    EXPECT_EQ(probe.refs(), 1);
    EXPECT_EQ(probe.bindir(), directory);
    EXPECT_EQ(std::string(probe.bindir()), binaryDir.string());
}

// The entry reads the name into MAX_PATH characters. A longer name is cut
// there (older systems and wine leave it unterminated) and the directories
// come from what fits; the module still loads.
TEST_F(ProbeBundle, NamesOfMaxPathOrMoreAreCutNotOverrun) {
    const std::string file = "\\tl_example_fx_hs1.vst3";
    for (size_t length : {size_t{MAX_PATH - 1}, size_t{MAX_PATH}, size_t{MAX_PATH + 60}}) {
        SCOPED_TRACE(length);
        // root\<padding>\tl_example_fx_hs1.vst3, exactly length characters,
        // the padding in directory names short enough for any file system.
        const size_t fixed = root.string().size() + 1 + file.size();
        ASSERT_LT(fixed, length);
        size_t remaining = length - fixed;
        fs::path directory = root;
        for (; remaining > 100; remaining -= 100) {
            directory /= std::string(99, 'p');
        }
        directory /= std::string(remaining, 'q');
        fs::path name = install(directory);
        ASSERT_EQ(name.string().size(), length);

        Probe probe(name);
        ASSERT_TRUE(probe.loaded()) << probe.error();
        std::string seen = name.string().substr(0, MAX_PATH - 1);
        std::string bin = seen.substr(0, seen.rfind('\\'));
        std::string parent = bin.substr(0, bin.rfind('\\'));
        EXPECT_EQ(probe.refs(), 1);
        EXPECT_EQ(std::string(probe.bindir()), bin);
        EXPECT_EQ(std::string(probe.datadir()), parent + "\\Resources");
        if (length < MAX_PATH) {
            EXPECT_EQ(bin, directory.string());
        }
        probe.unload();
        // The library's tree removal stops at MAX_PATH; the chain is known.
        fs::remove(name);
        for (fs::path level = directory; level != root; level = level.parent_path()) {
            std::error_code stillInUse;
            fs::remove(level, stillInUse);
        }
    }
}

} // namespace

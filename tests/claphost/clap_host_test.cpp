// SPDX-License-Identifier: MIT
// Our CLAP host against a module of the tests' own that writes down every
// call: what it refuses to load, the entry's init and deinit, and an
// instance's whole sequence (layout selected while inactive, values flushed
// before activation, value events at their frames, channels kept apart).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clap_instance.h"
#include "clap_module.h"
#include "shared_library.h"

namespace {

// The fixture's journal, read through a load of its own, which also keeps
// the module (and its journal) in memory across the host's close.
class Journal {
  public:
    explicit Journal(const char* path) { library_.open(path); }
    std::string text() const {
        auto journal = library_.function<const char* (*)()>("hs1FixtureJournal");
        return journal ? journal() : "(no journal)";
    }
    void clear() const { library_.function<void (*)()>("hs1FixtureClear")(); }

  private:
    SharedLibrary library_;
};

struct Refusal {
    const char* what;
    std::string path;
    const char* error; // a part of the error text
};

TEST(ClapModule, RefusesWhatNoHostTakes) {
    const Refusal refusals[] = {
        {"no file", std::string(HS1_CLAP_FIXTURE) + ".missing", "no CLAP module at"},
        {"no clap_entry", HS1_CLAP_FIXTURE_NO_ENTRY, "exports no clap_entry"},
        {"a development version", HS1_CLAP_FIXTURE_OLD, "built for CLAP 0.9.0"},
        {"an init that fails", HS1_CLAP_FIXTURE_INIT_FAILS, "the init of"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        ClapModule module;
        EXPECT_FALSE(module.open(refusal.path));
        EXPECT_NE(module.error().find(refusal.error), std::string::npos) << module.error();
        EXPECT_EQ(module.factory(), nullptr);
    }
}

// A module whose init failed gets no other call, deinit included; one
// whose init was refused for its version gets none at all.
TEST(ClapModule, CallsNothingAfterAFailedInit) {
    Journal failing(HS1_CLAP_FIXTURE_INIT_FAILS);
    Journal old(HS1_CLAP_FIXTURE_OLD);
    ClapModule module;
    EXPECT_FALSE(module.open(HS1_CLAP_FIXTURE_INIT_FAILS));
    EXPECT_FALSE(module.open(HS1_CLAP_FIXTURE_OLD));
    module.close();
    const std::string path = std::filesystem::absolute(HS1_CLAP_FIXTURE_INIT_FAILS).string();
    EXPECT_EQ(failing.text(), "init " + path + "\n");
    EXPECT_EQ(old.text(), "");
}

TEST(ClapModule, InitsWithTheAbsolutePathAndDeinitsOnce) {
    Journal journal(HS1_CLAP_FIXTURE);
    journal.clear();
    const std::filesystem::path path = HS1_CLAP_FIXTURE;
    {
        ClapModule module;
        ASSERT_TRUE(module.open(path.lexically_relative(std::filesystem::current_path()).string()))
            << module.error();
        ASSERT_EQ(module.descriptors().size(), 1u);
        EXPECT_STREQ(module.descriptors()[0]->id, "org.example.fixture");
        EXPECT_EQ(module.path(), std::filesystem::absolute(path).string());
        module.close();
        module.close();
    }
    EXPECT_EQ(journal.text(), "init " + std::filesystem::absolute(path).string() + "\ndeinit\n");
}

class ClapSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module.open(HS1_CLAP_FIXTURE)) << module.error();
        journal.clear();
        std::string error;
        ASSERT_TRUE(instance.create(module, "", error)) << error;
    }

    Journal journal{HS1_CLAP_FIXTURE};
    ClapModule module;
    ClapInstance instance;
};

TEST_F(ClapSession, ReadsTheParametersAndTheirTexts) {
    const std::vector<ClapParameter>& parameters = instance.parameters();
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[0].id, 7u);
    EXPECT_EQ(parameters[0].name, "Alpha");
    EXPECT_EQ(parameters[1].id, 9u);
    EXPECT_EQ(parameters[1].min, -5.0);
    EXPECT_EQ(parameters[1].max, 5.0);
    EXPECT_EQ(parameters[1].flags, CLAP_PARAM_IS_AUTOMATABLE);
    std::string text;
    ASSERT_TRUE(instance.textOf(9, -2.5, text));
    EXPECT_EQ(text, "-2.50 dB");
    EXPECT_FALSE(instance.textOf(8, 1, text));
    double value = 0;
    ASSERT_TRUE(instance.valueOfText(7, "3.25 Hz", value));
    EXPECT_EQ(value, 3.25);
    EXPECT_FALSE(instance.valueOfText(7, "Hz", value));
}

// The whole sequence, as the journal shows it: mono selected while
// inactive, the settings flushed then, activation with the block sizes,
// events in the order added at their frames, and the undoing in reverse.
TEST_F(ClapSession, RunsTheHostSequence) {
    ASSERT_EQ(instance.configurations().size(), 2u);
    EXPECT_EQ(instance.configurations()[1].inputChannels, 1u);
    EXPECT_EQ(instance.ports(true).at(0).channels, 2u);
    ASSERT_TRUE(instance.select(1));
    EXPECT_EQ(instance.ports(true).at(0).channels, 1u);
    EXPECT_EQ(instance.ports(false).at(0).type, "mono");
    ClapInputEvents events;
    events.addValue(0, 7, 4);
    events.addValue(0, 9, -1.5);
    instance.flush(events);
    std::string error;
    ASSERT_TRUE(instance.start(44100, 1, 64, error)) << error;
    EXPECT_FALSE(instance.select(0)); // not while active: the plug-in never sees it

    float input[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float output[8] = {};
    float* ins[1] = {input};
    float* outs[1] = {output};
    events.clear();
    events.addValue(0, 9, 2);
    events.addValue(5, 7, 0.5);
    events.addValue(5, 9, 3);
    EXPECT_EQ(instance.process(ins, outs, 1, 8, events), CLAP_PROCESS_CONTINUE);
    events.clear();
    instance.process(ins, outs, 1, 3, events);
    instance.stop();
    EXPECT_EQ(journal.text(), "create org.example.fixture for hs1 host\n"
                              "plugin init\n"
                              "select 1\n"
                              "flush 0:7=4 0:9=-1.5\n"
                              "activate 44100 1 64\n"
                              "start processing\n"
                              "process 8 frames at 0, 1 in 1 out of 1: 0:9=2 5:7=0.5 5:9=3\n"
                              "process 3 frames at 8, 1 in 1 out of 1:\n"
                              "stop processing\n"
                              "deactivate\n");
}

// Stereo by default: each channel's buffers reach the plug-in as its own.
TEST_F(ClapSession, KeepsTheChannelsApart) {
    std::string error;
    ASSERT_TRUE(instance.start(48000, 1, 4, error)) << error;
    float left[4] = {1, 2, 3, 4};
    float right[4] = {10, 20, 30, 40};
    float outLeft[4] = {};
    float outRight[4] = {};
    float* ins[2] = {left, right};
    float* outs[2] = {outLeft, outRight};
    ClapInputEvents none;
    instance.process(ins, outs, 2, 4, none);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(outLeft[i], left[i]);
        EXPECT_EQ(outRight[i], 2 * right[i]);
    }
}

} // namespace

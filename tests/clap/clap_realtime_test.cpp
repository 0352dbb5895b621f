// SPDX-License-Identifier: MIT
// What the CLAP plug-in promises the audio thread, on the built file: no
// allocation in process, flush or reset (this executable's heap sees every
// call the plug-in makes), whatever the block brings; and a heap that runs
// dry on the main thread only ever means no instance or no provider.
#include <gtest/gtest.h>

#include <vector>

#include "clap_host.h"
#include "failing_malloc.h"

namespace {

// One process call's records, made before the watch opens: the test host's
// own helpers allocate.
struct Block {
    std::vector<float> left = std::vector<float>(4096, 0.25f);
    std::vector<float> right = std::vector<float>(4096, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    clap_audio_buffer_t in = {channels, nullptr, 2, 0, 0};
    clap_audio_buffer_t out = {channels, nullptr, 2, 0, 0};
    clap_process_t call = {};
    explicit Block(const EventList& events) {
        call.steady_time = -1;
        call.audio_inputs = &in;
        call.audio_outputs = &out;
        call.audio_inputs_count = 1;
        call.audio_outputs_count = 1;
        call.in_events = events.list();
    }
    void run(const clap_plugin_t* plugin, uint32_t frames) {
        call.frames_count = frames;
        plugin->process(plugin, &call);
    }
};

// Every kind of block a host sends: the first after activate, events inside
// and past the end, a loaded state taken over, a glide in progress, a reset,
// an empty block; and a flush between two.
TEST(ClapRealtime, ProcessFlushAndResetAllocateNothing) {
    ClapBinary binary;
    ClapPlugin instance(binary);
    ASSERT_NE(instance.plugin(), nullptr);
    ASSERT_TRUE(instance.start());
    EventList events;
    events.value(17, cutoffId, 5000.0);
    events.value(300, gainId, -12.0);
    events.value(9000, cutoffId, 200.0);
    EventList none;
    Block withEvents(events), without(none);
    TestStream state;
    state.bytes = {0, 0, 0x7A, 0x44, 0, 0, 0x40, 0x40}; // 1000 Hz, 3 dB
    const clap_plugin_t* plugin = instance.plugin();
    size_t calls = 0;
    failingMalloc::watched(0, [&] {
        withEvents.run(plugin, 4096);
        without.run(plugin, 16);
        instance.state()->load(plugin, &state.in);
        without.run(plugin, 4096);
        plugin->reset(plugin);
        without.run(plugin, 0);
        instance.params()->flush(plugin, events.list(), nullptr);
        withEvents.run(plugin, 64);
        calls = failingMalloc::calls();
    });
    EXPECT_EQ(calls, 0u);
}

TEST(ClapRealtime, NoMemoryMeansNoInstanceAndNoProvider) {
    ClapBinary binary;
    const clap_plugin_factory_t* factory = binary.factory();
    ASSERT_NE(factory, nullptr);
    clap_host_t host = {};
    const clap_plugin_t* plugin = nullptr;
    failingMalloc::watched(1, [&] {
        plugin = factory->create_plugin(factory, &host, "com.kelvaran.tl_example_fx_hs1");
    });
    EXPECT_EQ(plugin, nullptr);
    EXPECT_TRUE(failingMalloc::injected());

    auto* discovery = static_cast<const clap_preset_discovery_factory_t*>(
        binary.entry()->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    ASSERT_NE(discovery, nullptr);
    clap_preset_discovery_indexer_t indexer = {};
    const clap_preset_discovery_provider_t* provider = nullptr;
    failingMalloc::watched(1, [&] {
        provider =
            discovery->create(discovery, &indexer, discovery->get_descriptor(discovery, 0)->id);
    });
    EXPECT_EQ(provider, nullptr);
    EXPECT_TRUE(failingMalloc::injected());
}

} // namespace

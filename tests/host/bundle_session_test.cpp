// SPDX-License-Identifier: MIT
// A host's whole session with the built bundle: processor and controller
// through their tables, automation, state saved from another thread and
// handed to the controller, then the orderly shutdown.
#include <gtest/gtest.h>

#include <string.h>

#include <bit>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"

namespace {

constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;

// One loaded module and one processor object, held through two interface pointers that each own a
// reference. A test calls open() first and close() itself, after its last use of either pointer.
struct Session {
    PluginModule module;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    // A member and not a local of open(), so the address given to initialize() stays valid until
    // terminate().
    FUnknown context{};

    void open() {
        ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error();
        component =
            hostCreate<IComponent>(module.factory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        ASSERT_NE(processor, nullptr);
        // The order follows the VST 3 life cycle: initialize, agree on the buses, set up
        // processing, and activate last, because arrangements and setup may change only while the
        // component is inactive.
        ASSERT_EQ(component->vtbl->initialize(component, &context), kResultOk);
        // An arrangement is a mask with one bit per speaker. A single bit is set here, hence one
        // channel, and the same value serves the input and the output bus.
        SpeakerArrangement mono = 0x80000;
        ASSERT_EQ(processor->vtbl->setBusArrangements(processor, &mono, 1, &mono, 1), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
        // Blocks must stay within the 512 samples announced here; the longest in these tests has
        // 256. The output bits pinned further down belong to this sample rate.
        ProcessSetup setup{0, kSample32, 512, 48000.0};
        ASSERT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
        ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);
    }

    // Undoes open() in reverse. The module exits last, because both releases still run its code;
    // they return 1 and 0 for the references taken by the query and the creation.
    void close() {
        EXPECT_EQ(component->vtbl->setActive(component, 0), kResultOk);
        EXPECT_EQ(component->vtbl->terminate(component), kResultOk);
        EXPECT_EQ(processor->vtbl->release(processor), 1u);
        EXPECT_EQ(component->vtbl->release(component), 0u);
        EXPECT_TRUE(module.exit());
    }

    // Takes the samples by value and processes that copy in place, input and output being the same
    // buffer. The caller's vector stays as it was, so a test can send the same signal again.
    std::vector<float> process(std::vector<float> samples, IParameterChanges* changes) {
        EXPECT_EQ(processMono(processor, samples.data(), samples.data(),
                              static_cast<int32>(samples.size()), changes),
                  kResultOk);
        return samples;
    }

    std::vector<uint8_t> saveState() {
        ByteStream stream;
        EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
        return stream.bytes();
    }
};

std::u16string textOf(IEditController* controller, ParamID id) {
    // Zeroed, so that a failed call yields an empty text instead of stray units. The return
    // converts up to the terminator into a string of its own.
    String128 text = {};
    double normalized = controller->vtbl->getParamNormalized(controller, id);
    EXPECT_EQ(controller->vtbl->getParamStringByValue(controller, id, normalized, text), kResultOk);
    return text;
}

TEST(BundleSession, RunsAHostsFullSequence) {
    Session session;
    session.open();

    // The host restores a project from its own thread: 1000 Hz, +6 dB.
    std::vector<uint8_t> project(8);
    // The state's layout: cutoff in Hz first, then gain in dB, as two floats of 4 bytes each.
    const float saved[2] = {1000.0f, 6.0f};
    memcpy(project.data(), saved, 8);
    // Joined at once, so the state crosses threads but never overlaps a process() call.
    std::thread([&] {
        ByteStream stream(project);
        EXPECT_EQ(session.component->vtbl->setState(session.component, stream.iface()), kResultOk);
    }).join();

    // The first block takes it before its audio; re-activation settles the glide.
    session.process(std::vector<float>(16, 0.0f), nullptr);
    session.component->vtbl->setActive(session.component, 0);
    session.component->vtbl->setActive(session.component, 1);

    std::vector<float> pulse(5, 0.0f);
    pulse[0] = 1.0f;
    std::vector<float> out = session.process(pulse, nullptr);
    // The response to a single 1.0, pinned as bit patterns without tolerance, so even a changed
    // rounding in the audio path shows. It relies on the re-activation above for settled
    // parameters and a cleared filter.
    const uint32_t expected[5] = {0x3FF4A14D, 0xBE1DA995, 0xBE030566, 0xBDD9C35A, 0xBDB4F755};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), expected[i]) << "sample " << i;
    }

    // Automation, then a save from another thread.
    ParamValueQueue gain(gainId);
    // Gain maps linearly, -20 + 40 * normalized, so 0.75 becomes the 10 dB expected in the saved
    // state.
    gain.add(0, 0.75);
    ParamChanges changes;
    changes.addQueue(&gain);
    session.process(std::vector<float>(64, 0.0f), changes.iface());
    std::vector<uint8_t> state;
    std::thread([&] { state = session.saveState(); }).join();
    float values[2];
    ASSERT_EQ(state.size(), 8u);
    memcpy(values, state.data(), 8);
    // Only the gain was automated, so the cutoff is still the restored one. Both numbers are exact
    // as floats, which allows a plain comparison.
    EXPECT_EQ(values[0], 1000.0f);
    EXPECT_EQ(values[1], 10.0f);
    session.close();
}

TEST(BundleSession, TheControllerShowsTheProcessorsSavedState) {
    Session session;
    session.open();
    ParamValueQueue cutoff(cutoffId), gain(gainId);
    cutoff.add(0, 1.0);
    gain.add(0, 0.4125);
    ParamChanges changes;
    changes.addQueue(&cutoff);
    changes.addQueue(&gain);
    session.process(std::vector<float>(32, 0.0f), changes.iface());
    std::vector<uint8_t> state = session.saveState();

    auto* controller = hostCreate<IEditController>(session.module.factory(), dataControllerCID,
                                                   Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    FUnknown context{};
    ASSERT_EQ(controller->vtbl->initialize(controller, &context), kResultOk);
    // Shown through the normalized value, so the truncated texts read a hair low.
    EXPECT_EQ(textOf(controller, cutoffId), u"999.99");
    ByteStream stream(state);
    ASSERT_EQ(controller->vtbl->setComponentState(controller, stream.iface()), kResultOk);
    EXPECT_EQ(textOf(controller, cutoffId), u"19999.99");
    // The gain was automated to 0.4125, and -20 + 40 * 0.4125 is -3.5.
    EXPECT_EQ(textOf(controller, gainId), u"-3.50");
    EXPECT_EQ(controller->vtbl->terminate(controller), kResultOk);
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
    session.close();
}

// One bad sample from upstream, as a host hands it over: the block it is in
// is lost from there on, the next one is as if the filter had started from
// silence, at any gain.
TEST(BundleSession, RecoversFromANonFiniteSampleAtTheNextBlock) {
    std::vector<float> noise(256);
    uint32_t r = 7;
    for (float& v : noise) {
        r = r * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly; scaled by 2^-23 and shifted they lie in [-1, 1).
        // The first step gives r = 1025555898, r >> 8 = 4006077 and a sample of about -0.5224.
        v = static_cast<float>(r >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        for (double gainNormalized : {0.5, 0.65}) { // 0 dB, +6 dB
            SCOPED_TRACE(testing::Message() << bad << " at gain " << gainNormalized);
            Session session;
            session.open();
            ParamValueQueue gain(gainId);
            gain.add(0, gainNormalized);
            ParamChanges changes;
            changes.addQueue(&gain);
            // Settles the gain, then restarts from silence.
            session.process(std::vector<float>(16, 0.0f), changes.iface());
            session.component->vtbl->setActive(session.component, 0);
            session.component->vtbl->setActive(session.component, 1);
            const std::vector<float> fromSilence = session.process(noise, nullptr);

            // Puts the filter back to silence, so this run starts exactly where the reference run
            // did.
            session.component->vtbl->setActive(session.component, 0);
            session.component->vtbl->setActive(session.component, 1);
            std::vector<float> withBad = noise;
            withBad[100] = bad;
            std::vector<float> out = session.process(withBad, nullptr);
            // Samples 0 to 99 come before the bad one and must match bit for bit. From 100 on the
            // block is not checked.
            for (size_t i = 0; i < 100; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(fromSilence[i]));
            }
            // No re-activation in between: process() itself has to drop the spoiled filter memory
            // before this block.
            out = session.process(noise, nullptr);
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(fromSilence[i]))
                    << "sample " << i << " of the next block";
            }
            session.close();
        }
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// The threading contract as hosts use it: the audio thread processes while
// other threads restore and save the state, convert values on the
// controller, and take and drop references, each pair of overlapping calls
// the contract allows. Every saved stream must hold exactly the eight bytes
// of its own call, every saved pair must be one some writer set, and every
// conversion must answer as it does on one thread. All loops are counted,
// so a run ends in bounded time.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "contract_factory.h"
#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"
#include "state_bytes.h"

namespace {

constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;

constexpr int audioBlocks = 20000;
constexpr int blockLength = 32;
constexpr int automationSteps = 97;
constexpr int minimumStateCalls = 2000;

// Automation the audio thread sends, as normalized values: about 40 to 80 Hz
// and -16 to +8 dB, apart from every pair a restore writes.
double automationCutoff(int step) {
    return 0.10 + 0.001 * step;
}
double automationGain(int step) {
    return 0.10 + 0.005 * step;
}

struct StatePair {
    float cutoff;
    float gain;
};

// What restoring thread `writer` writes at `step`: pairs no other writer
// writes, whichever half is compared, so a torn mix of two is never valid.
StatePair writerPair(int writer, int step) {
    int k = step % 40;
    return {2000.0f + 1000.0f * static_cast<float>(writer) + static_cast<float>(k),
            -20.0f + 0.5f * static_cast<float>(k) + 0.25f * static_cast<float>(writer)};
}

StatePair pairOf(const std::vector<uint8_t>& bytes) {
    StatePair pair{};
    memcpy(&pair.cutoff, bytes.data(), 4);
    memcpy(&pair.gain, bytes.data() + 4, 4);
    return pair;
}

// The controller's answers to one input, compared as whole records.
struct ConversionAnswers {
    std::u16string text;
    ParamValue plain;
    ParamValue normalizedOfPlain;
    tresult textResult;
    ParamValue normalizedOfText;
    bool operator==(const ConversionAnswers&) const = default;
};

// Which threads run at once in one case.
struct ContractCase {
    const char* name;
    bool audio;
    int restorers;
    int savers;
    bool conversions;
};

// Test listings show a case by its name.
void PrintTo(const ContractCase& c, std::ostream* out) {
    *out << c.name;
}

class ThreadingContract : public ::testing::TestWithParam<ContractCase> {
  protected:
    void SetUp() override {
        IPluginFactory3* factory = contractFactory();
        ASSERT_NE(factory, nullptr);
        component = hostCreate<IComponent>(factory, dataPluginCID, Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        ASSERT_NE(processor, nullptr);
        ASSERT_EQ(component->vtbl->initialize(component, &context), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
        ASSERT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
        ProcessSetup setup{0, kSample32, 4096, 48000.0};
        ASSERT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
        ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);

        controller = hostCreate<IEditController>(factory, dataControllerCID,
                                                 Steinberg_Vst_IEditController_iid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->vtbl->initialize(controller, &context), kResultOk);
    }

    void TearDown() override {
        if (controller) {
            EXPECT_EQ(controller->vtbl->terminate(controller), kResultOk);
            EXPECT_EQ(controller->vtbl->release(controller), 0u);
        }
        if (component) {
            EXPECT_EQ(component->vtbl->setActive(component, 0), kResultOk);
            EXPECT_EQ(component->vtbl->terminate(component), kResultOk);
            EXPECT_EQ(processor->vtbl->release(processor), 1u);
            EXPECT_EQ(component->vtbl->release(component), 0u);
        }
    }

    // The audio side of a host: blocks of automation on its own queues and
    // buffer, processed in place from a fresh constant input each time, so
    // no block's output feeds the next.
    class AudioThread {
      public:
        AudioThread(IAudioProcessor* processor, float level)
            : processor_(processor), level_(level), samples_(blockLength) {
            changes_.addQueue(&cutoff_);
            changes_.addQueue(&gain_);
        }

        // One block with both parameters at offset 0 as at `step`; false
        // when the block's output is not finite.
        bool processStep(int step) {
            cutoff_.clear();
            gain_.clear();
            cutoff_.add(0, automationCutoff(step));
            gain_.add(0, automationGain(step));
            std::fill(samples_.begin(), samples_.end(), level_);
            block_.fill(samples_.data(), samples_.data(), blockLength, changes_.iface());
            EXPECT_EQ(block_.run(processor_), kResultOk);
            return std::isfinite(samples_[blockLength - 1]);
        }

      private:
        IAudioProcessor* processor_;
        float level_;
        ParamValueQueue cutoff_{cutoffId};
        ParamValueQueue gain_{gainId};
        ParamChanges changes_;
        MonoBlock block_;
        std::vector<float> samples_;
    };

    std::vector<uint8_t> save() {
        ByteStream stream;
        EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
        EXPECT_EQ(stream.count(ByteStream::Op::Write), 1u);
        return stream.bytes();
    }

    // Every pair a save may hold, keyed by its cutoff: the defaults, what
    // each automation step leaves (read back on this thread first), and what
    // every restoring thread writes.
    std::map<float, float> validPairs(const ContractCase& c) {
        std::map<float, float> pairs = {{1000.0f, 0.0f}};
        if (c.audio) {
            AudioThread audio(processor, 0.0f);
            for (int step = 0; step < automationSteps; ++step) {
                audio.processStep(step);
                StatePair pair = pairOf(save());
                pairs[pair.cutoff] = pair.gain;
            }
        }
        for (int writer = 0; writer < c.restorers; ++writer) {
            for (int step = 0; step < 40; ++step) {
                pairs[writerPair(writer, step).cutoff] = writerPair(writer, step).gain;
            }
        }
        return pairs;
    }

    ConversionAnswers convert(ParamID id, ParamValue normalized, ParamValue plain,
                              const std::u16string& text) {
        ConversionAnswers answers{};
        String128 shown = {};
        EXPECT_EQ(controller->vtbl->getParamStringByValue(controller, id, normalized, shown),
                  kResultOk);
        answers.text = shown;
        answers.plain = controller->vtbl->normalizedParamToPlain(controller, id, normalized);
        answers.normalizedOfPlain = controller->vtbl->plainParamToNormalized(controller, id, plain);
        std::u16string typed = text;
        answers.normalizedOfText = -1.0;
        answers.textResult = controller->vtbl->getParamValueByString(controller, id, typed.data(),
                                                                     &answers.normalizedOfText);
        return answers;
    }

    struct ConversionCase {
        ParamID id;
        ParamValue normalized;
        ParamValue plain;
        std::u16string text;
    };
    const std::vector<ConversionCase> conversionCases = {
        {cutoffId, 0.0, 20.0, u"20"},       {cutoffId, 0.5, 1000.0, u"1000"},
        {cutoffId, 1.0, 20000.0, u"20000"}, {cutoffId, 0.3, 150.0, u"0"},
        {gainId, 0.0, -20.0, u"-20"},       {gainId, 0.625, 5.0, u"5.00"},
        {gainId, 1.0, 20.0, u"40"},
    };

    FUnknown context{};
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
};

TEST_P(ThreadingContract, OverlappingCallsKeepEveryAnswer) {
    const ContractCase& c = GetParam();
    const std::map<float, float> pairs = validPairs(c);
    std::vector<ConversionAnswers> expected;
    for (const ConversionCase& conversion : conversionCases) {
        expected.push_back(
            convert(conversion.id, conversion.normalized, conversion.plain, conversion.text));
    }

    std::atomic<int> waiting{0};
    std::atomic<bool> audioDone{!c.audio};
    std::vector<std::function<void()>> roles;
    // Threads start together, and each state or conversion thread goes on
    // for as long as the audio thread runs, at least minimumStateCalls times.
    auto startTogether = [&waiting] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
            std::this_thread::yield();
        }
    };
    auto goOn = [&audioDone](int done) { return done < minimumStateCalls || !audioDone.load(); };

    if (c.audio) {
        roles.push_back([&] {
            AudioThread audio(processor, 0.25f);
            bool finite = true;
            startTogether();
            for (int i = 0; i < audioBlocks; ++i) {
                finite = audio.processStep(i % automationSteps) && finite;
            }
            audioDone = true;
            EXPECT_TRUE(finite);
        });
    }
    for (int writer = 0; writer < c.restorers; ++writer) {
        roles.push_back([&, writer] {
            startTogether();
            for (int i = 0; goOn(i); ++i) {
                const StatePair pair = writerPair(writer, i);
                ByteStream stream(blobOf(pair.cutoff, pair.gain));
                ASSERT_EQ(component->vtbl->setState(component, stream.iface()), kResultOk);
            }
        });
    }
    for (int saver = 0; saver < c.savers; ++saver) {
        roles.push_back([&] {
            startTogether();
            for (int i = 0; goOn(i); ++i) {
                std::vector<uint8_t> bytes = save();
                ASSERT_EQ(bytes.size(), 8u) << "a save wrote another call's bytes";
                StatePair pair = pairOf(bytes);
                auto valid = pairs.find(pair.cutoff);
                ASSERT_NE(valid, pairs.end()) << "saved cutoff " << pair.cutoff;
                ASSERT_EQ(valid->second, pair.gain)
                    << "cutoff " << pair.cutoff << " with gain " << pair.gain << ": a torn pair";
            }
        });
    }
    if (c.conversions) {
        roles.push_back([&] {
            startTogether();
            for (int i = 0; goOn(i); ++i) {
                const size_t k = static_cast<size_t>(i) % conversionCases.size();
                const ConversionCase& conversion = conversionCases[k];
                ASSERT_EQ(convert(conversion.id, conversion.normalized, conversion.plain,
                                  conversion.text),
                          expected[k])
                    << "conversion case " << k;
            }
        });
    }

    waiting = static_cast<int>(roles.size());
    std::vector<std::thread> threads;
    for (auto& role : roles) {
        threads.emplace_back(role);
    }
    for (auto& thread : threads) {
        thread.join();
    }

    // Whatever the race left, a last restore is taken and saved as written.
    ByteStream last(blobOf(1234.0f, -3.0f));
    ASSERT_EQ(component->vtbl->setState(component, last.iface()), kResultOk);
    StatePair saved = pairOf(save());
    EXPECT_EQ(saved.cutoff, 1234.0f);
    EXPECT_EQ(saved.gain, -3.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ThreadingContract,
    ::testing::Values(ContractCase{"ProcessWithSetState", true, 1, 0, false},
                      ContractCase{"ProcessWithGetState", true, 0, 1, false},
                      ContractCase{"SetStateWithSetState", false, 2, 0, false},
                      ContractCase{"GetStateWithGetState", false, 0, 2, false},
                      ContractCase{"SetStateWithGetState", false, 1, 1, false},
                      ContractCase{"ConversionsWhileProcessing", true, 0, 0, true},
                      ContractCase{"EverythingAtOnce", true, 2, 2, true}),
    [](const ::testing::TestParamInfo<ContractCase>& param) { return param.param.name; });

// Three threads take and drop references in pairs, each through its own
// interface of one object; the count must come out exact.
constexpr int referencePairs = 100000;

template <class Interface> void churnReferences(Interface* object) {
    for (int i = 0; i < referencePairs; ++i) {
        object->vtbl->addRef(object);
        object->vtbl->release(object);
    }
}

TEST_F(ThreadingContract, ReferenceCountsStayExactAcrossThreads) {
    auto* requirements = hostQuery<IProcessContextRequirements>(
        component, Steinberg_Vst_IProcessContextRequirements_iid);
    ASSERT_NE(requirements, nullptr);
    auto* mapping = hostQuery<IMidiMapping>(controller, Steinberg_Vst_IMidiMapping_iid);
    ASSERT_NE(mapping, nullptr);
    {
        std::thread a([&] { churnReferences(component); });
        std::thread b([&] { churnReferences(processor); });
        std::thread c([&] { churnReferences(requirements); });
        std::thread d([&] { churnReferences(controller); });
        std::thread e([&] { churnReferences(mapping); });
        std::thread f([&] { churnReferences(controller); });
        for (std::thread* t : {&a, &b, &c, &d, &e, &f}) {
            t->join();
        }
    }
    // The component, the processor and the requirements hold the processor;
    // the edit controller and the mapping hold the controller.
    EXPECT_EQ(component->vtbl->addRef(component), 4u);
    EXPECT_EQ(component->vtbl->release(component), 3u);
    EXPECT_EQ(requirements->vtbl->release(requirements), 2u);
    EXPECT_EQ(controller->vtbl->addRef(controller), 3u);
    EXPECT_EQ(controller->vtbl->release(controller), 2u);
    EXPECT_EQ(mapping->vtbl->release(mapping), 1u);
}

} // namespace

// SPDX-License-Identifier: MIT
// Every heap allocation the built bundle makes, failed in turn: the module
// entry's directory strings, the records of both classes, the state read
// buffer and the save staging buffer. Each failure must give the documented
// answer, change nothing and leave nothing allocated, and the same call must
// succeed once the heap gives again.
#include <gtest/gtest.h>

#include <bit>
#include <utility>
#include <vector>

#include "failing_malloc.h"
#include "byte_stream.h"
#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "state_bytes.h"

namespace {

// Drives the plug-in binary through its entry points and interfaces while one chosen heap call
// fails. All tests but the one with the claimed length hand a call and a check to one loop, which
// reruns the call with a later allocation failing each time. It returns the number of failing
// runs, so a test can demand that its failure branch was used. The watch in failingMalloc is
// shared: arming restarts its call counter but not its record of live blocks, so a block left over
// from one run would show in the next.
constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;

// A host stream over at most 64 bytes that never allocates once made, so
// that the only heap calls inside a watched call are the plug-in's own.
struct FixedSizeStream : ByteStream {
    explicit FixedSizeStream(std::vector<uint8_t> bytes = {}) : ByteStream(std::move(bytes)) {
        limitSize(64);
    }
};

// Runs `call` with its first allocation failing, then its second, and so on,
// until a run gets every allocation it asks for; `check(failed)` judges each
// run outside the watch. Returns how many allocations the last run made.
template <class Call, class Check> size_t failEachAllocationInTurn(Call call, Check check) {
    constexpr size_t limit = 32;
    // Starts at one because the watch numbers calls from one. A call making two allocations runs
    // three times: it fails at n = 1 and n = 2, and the undisturbed third run returns 2. The call
    // must therefore bear being repeated.
    for (size_t n = 1; n <= limit; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
        failingMalloc::arm(n);
        call();
        failingMalloc::disarm();
        // Copied before the check, which may arm the watch again and so reset the answer.
        // Disarming leaves it intact.
        bool failed = failingMalloc::injected();
        check(failed);
        if (!failed) {
            return n - 1;
        }
    }
    ADD_FAILURE() << "still allocating after " << limit << " allocations";
    return limit;
}

// Works for any interface the factory hands out, as their method tables all begin with the
// FUnknown methods. Returns the references left; zero means the object is gone.
uint32 releaseAny(void* obj) {
    auto* unknown = static_cast<FUnknown*>(obj);
    return unknown->vtbl->release(unknown);
}

class AllocationFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY)) << module.error();
        factory = module.factory();
    }

    // Returns a processor holding one reference, or null with a test failure recorded, so callers
    // have to test the pointer before use and hand it to dispose at the end.
    IComponent* newProcessor() {
        auto* component =
            hostCreate<IComponent>(factory, dataPluginCID, Steinberg_Vst_IComponent_iid);
        EXPECT_NE(component, nullptr);
        if (component) {
            EXPECT_EQ(component->vtbl->initialize(component, &context), kResultOk);
        }
        return component;
    }
    IEditController* newController() {
        auto* controller = hostCreate<IEditController>(factory, dataControllerCID,
                                                       Steinberg_Vst_IEditController_iid);
        EXPECT_NE(controller, nullptr);
        if (controller) {
            EXPECT_EQ(controller->vtbl->initialize(controller, &context), kResultOk);
        }
        return controller;
    }
    // Terminate undoes initialize and so goes before the last release. A count other than zero
    // means that someone still holds a reference.
    static void dispose(IComponent* component) {
        component->vtbl->terminate(component);
        EXPECT_EQ(component->vtbl->release(component), 0u);
    }
    static void dispose(IEditController* controller) {
        controller->vtbl->terminate(controller);
        EXPECT_EQ(controller->vtbl->release(controller), 0u);
    }

    // Reads the values back through the plug-in's own save. It belongs outside the watch, as its
    // stream and vector may allocate and would be counted with the plug-in's blocks.
    static std::vector<uint8_t> saved(IComponent* component) {
        FixedSizeStream stream;
        EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
        return stream.bytes();
    }
    // Taken as bits, so that even a difference in the last place of a double shows up.
    static std::vector<uint64_t> normalizedBits(IEditController* controller) {
        std::vector<uint64_t> bits;
        for (ParamID id : {cutoffId, gainId}) {
            bits.push_back(
                std::bit_cast<uint64_t>(controller->vtbl->getParamNormalized(controller, id)));
        }
        return bits;
    }

    PluginModule module;
    IPluginFactory3* factory = nullptr;
    // Value-initialised, so its method table is null: the plug-in may be handed this context, but
    // a call through it during initialize would crash the test.
    FUnknown context{};
};

struct Creation {
    const char* what;
    const char* cid;
    const char* iid;
};

TEST_F(AllocationFailure, CreateInstanceAnswersOutOfMemoryAndWritesNothing) {
    const Creation creations[] = {
        {"processor as IComponent", dataPluginCID, Steinberg_Vst_IComponent_iid},
        {"processor as IAudioProcessor", dataPluginCID, Steinberg_Vst_IAudioProcessor_iid},
        {"processor as FUnknown", dataPluginCID, Steinberg_FUnknown_iid},
        {"controller as IEditController", dataControllerCID, Steinberg_Vst_IEditController_iid},
        {"controller as IPluginBase", dataControllerCID, Steinberg_IPluginBase_iid},
    };
    for (const Creation& creation : creations) {
        SCOPED_TRACE(creation.what);
        // Its address marks an untouched out pointer. No object of the plug-in can share it, so
        // finding it after a refusal proves that nothing was written.
        int sentinel = 0;
        void* obj = nullptr;
        tresult result = kResultOk;
        size_t allocations = failEachAllocationInTurn(
            [&] {
                obj = &sentinel;
                result = factory->vtbl->createInstance(factory, creation.cid, creation.iid, &obj);
            },
            [&](bool failed) {
                if (failed) {
                    EXPECT_EQ(result, kOutOfMemory);
                    EXPECT_EQ(obj, &sentinel);
                    EXPECT_EQ(failingMalloc::live(), 0u);
                    return;
                }
                ASSERT_EQ(result, kResultOk);
                ASSERT_NE(obj, &sentinel);
                // A free outside the watch is still taken off the record, so a complete release
                // brings the live count back to zero and the next creation starts from there.
                EXPECT_EQ(releaseAny(obj), 0u);
                EXPECT_EQ(failingMalloc::live(), 0u);
            });
        // Without this, a creation that never reached the watched heap would pass with its failure
        // branch unused.
        EXPECT_GE(allocations, 1u);
    }
}

TEST_F(AllocationFailure, ProcessorSetStateRefusesAndKeepsItsValues) {
    IComponent* component = newProcessor();
    ASSERT_NE(component, nullptr);
    FixedSizeStream earlier(blobOf(1234.0f, -6.0f));
    ASSERT_EQ(component->vtbl->setState(component, earlier.iface()), kResultOk);
    const std::vector<uint8_t> before = saved(component);

    // One stream serves every run and is not rewound here, so the last run succeeds only if the
    // state can still be read in full after the refusals.
    FixedSizeStream stream(blobOf(5000.0f, 3.0f));
    tresult result = kResultOk;
    size_t allocations = failEachAllocationInTurn(
        [&] { result = component->vtbl->setState(component, stream.iface()); },
        [&](bool failed) {
            EXPECT_EQ(failingMalloc::live(), 0u);
            if (failed) {
                // A refused read answers kResultFalse, not the kOutOfMemory of createInstance. The
                // earlier values have to survive it, so no new value may stay applied when the
                // read fails.
                EXPECT_EQ(result, kResultFalse);
                EXPECT_EQ(saved(component), before);
            } else {
                EXPECT_EQ(result, kResultOk);
                EXPECT_EQ(saved(component), blobOf(5000.0f, 3.0f));
            }
        });
    EXPECT_GE(allocations, 1u);
    dispose(component);
}

TEST_F(AllocationFailure, ProcessorGetStateRefusesWithoutWriting) {
    IComponent* component = newProcessor();
    ASSERT_NE(component, nullptr);
    FixedSizeStream earlier(blobOf(1234.0f, -6.0f));
    ASSERT_EQ(component->vtbl->setState(component, earlier.iface()), kResultOk);

    tresult result = kResultOk;
    std::vector<uint8_t> written;
    size_t writeCalls = 0;
    FixedSizeStream stream;
    size_t allocations = failEachAllocationInTurn(
        [&] {
            // Drops what an earlier run left, so that the bytes copied below are this run's alone.
            stream.clear();
            result = component->vtbl->getState(component, stream.iface());
            writeCalls = stream.count(ByteStream::Op::Write);
            // Copied after the watch: the copy allocates.
            failingMalloc::disarm();
            written = stream.bytes();
        },
        [&](bool failed) {
            EXPECT_EQ(failingMalloc::live(), 0u);
            if (failed) {
                EXPECT_EQ(result, kResultFalse);
                // Not even a partial write is accepted: the allocations have to succeed before the
                // host's stream is written to.
                EXPECT_EQ(writeCalls, 0u);
            } else {
                EXPECT_EQ(result, kResultOk);
                EXPECT_EQ(written, blobOf(1234.0f, -6.0f));
            }
            // A refused save changes nothing either.
            EXPECT_EQ(saved(component), blobOf(1234.0f, -6.0f));
        });
    EXPECT_GE(allocations, 1u);
    dispose(component);
}

TEST_F(AllocationFailure, ControllerSetComponentStateRefusesAndKeepsItsValues) {
    IEditController* controller = newController();
    ASSERT_NE(controller, nullptr);
    FixedSizeStream earlier(blobOf(1234.0f, -6.0f));
    ASSERT_EQ(controller->vtbl->setComponentState(controller, earlier.iface()), kResultOk);
    const std::vector<uint64_t> before = normalizedBits(controller);

    FixedSizeStream stream(blobOf(5000.0f, 3.0f));
    tresult result = kResultOk;
    size_t allocations = failEachAllocationInTurn(
        [&] { result = controller->vtbl->setComponentState(controller, stream.iface()); },
        [&](bool failed) {
            EXPECT_EQ(failingMalloc::live(), 0u);
            if (failed) {
                EXPECT_EQ(result, kResultFalse);
                EXPECT_EQ(normalizedBits(controller), before);
            } else {
                EXPECT_EQ(result, kResultOk);
                // Asks only for a change, which either parameter can supply. Exact values would
                // tie this test to the mapping onto the normalised range.
                EXPECT_NE(normalizedBits(controller), before);
            }
        });
    EXPECT_GE(allocations, 1u);
    dispose(controller);
}

// A stream that claims far more bytes than the heap can give: the real
// allocator refuses, and both readers must treat that like any failed read.
TEST_F(AllocationFailure, AStreamClaimingAnImpossibleLengthIsRefused) {
    IComponent* component = newProcessor();
    IEditController* controller = newController();
    ASSERT_NE(component, nullptr);
    ASSERT_NE(controller, nullptr);
    const std::vector<uint8_t> before = saved(component);
    const std::vector<uint64_t> controllerBefore = normalizedBits(controller);

    // INT64_MAX is the extreme of the type, where adding anything to the length would overflow.
    // The other value is built from an int64 because a 32-bit int cannot be shifted by 62.
    for (int64 claimed : {int64{1} << 62, INT64_MAX}) {
        SCOPED_TRACE(claimed);
        FixedSizeStream stream(blobOf(5000.0f, 3.0f));
        stream.reportTell(claimed);
        // Zero matches no call number, so no failure is injected and the watch only records blocks
        // for the live count.
        failingMalloc::arm(0);
        tresult processorResult = component->vtbl->setState(component, stream.iface());
        tresult controllerResult = controller->vtbl->setComponentState(controller, stream.iface());
        failingMalloc::disarm();
        EXPECT_EQ(processorResult, kResultFalse);
        EXPECT_EQ(controllerResult, kResultFalse);
        EXPECT_EQ(failingMalloc::live(), 0u);
        EXPECT_EQ(saved(component), before);
        EXPECT_EQ(normalizedBits(controller), controllerBefore);
    }
    dispose(component);
    dispose(controller);
}

// A failed entry holds nothing and leaves the count at zero, so a later
// entry starts afresh and its one exit gives everything back.
TEST(ModuleEntryAllocationFailure, FailsCleanlyAndALaterEntrySucceeds) {
    PluginModule module;
    // Entry is skipped on opening, so that the first ModuleEntry call, with its allocations,
    // happens inside the watch.
    ASSERT_TRUE(module.open(HS1_BUNDLE_BINARY, PluginModule::Entry::skip)) << module.error();
    auto entry = reinterpret_cast<bool (*)(void*)>(module.symbol("ModuleEntry"));
    auto exit = reinterpret_cast<bool (*)()>(module.symbol("ModuleExit"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(exit, nullptr);

    bool entered = false;
    size_t allocations = failEachAllocationInTurn([&] { entered = entry(nullptr); },
                                                  [&](bool failed) {
                                                      if (failed) {
                                                          EXPECT_FALSE(entered);
                                                          EXPECT_EQ(failingMalloc::live(), 0u);
                                                          // The retry runs under a watch that injects no
                                                          // failure, so its blocks are recorded. After it both
                                                          // branches hold exactly one successful entry, which
                                                          // the single exit below balances.
                                                          failingMalloc::arm(0);
                                                          bool later = entry(nullptr);
                                                          failingMalloc::disarm();
                                                          EXPECT_TRUE(later);
                                                      } else {
                                                          EXPECT_TRUE(entered);
                                                      }
                                                      // The directories are held until the exit
                                                      // that ends the last entry.
                                                      EXPECT_GE(failingMalloc::live(), 2u);
                                                      exit();
                                                      EXPECT_EQ(failingMalloc::live(), 0u);
                                                  });
    // With two or more, at least one run fails after an earlier allocation has succeeded, which
    // tests that the earlier block is given back.
    EXPECT_GE(allocations, 2u);
}

} // namespace

// SPDX-License-Identifier: MIT
// queryInterface, addRef and release on the processor and controller records.
#include <gtest/gtest.h>

#include "factory.h"
#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"

namespace {

// Asks through `from` for iid; returns what came back and the count change.
template <class From> void* query(From* from, const char* iid, tresult* result) {
    // A non-null marker that is never dereferenced: if a refused query leaves the out pointer
    // alone, the caller sees 1 instead of the null it expects.
    void* obj = reinterpret_cast<void*>(1);
    *result = from->vtbl->queryInterface(from, iid, &obj);
    return obj;
}

// Reads the count from what release returns and leaves it unchanged. The caller must hold a
// reference, or the release here would be the last one.
template <class From> uint32 countOf(From* from) {
    from->vtbl->addRef(from);
    return from->vtbl->release(from);
}

// The fixture owns one reference, held through component; the other two pointers are borrowed
// views of the same record. The counts in the tests start from that 1.
class Processor : public ::testing::Test {
  protected:
    void SetUp() override {
        component =
            hostCreate<IComponent>(GetPluginFactory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
        ASSERT_NE(component, nullptr);
        processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
        requirements = hostQuery<IProcessContextRequirements>(
            component, Steinberg_Vst_IProcessContextRequirements_iid);
        ASSERT_NE(processor, nullptr);
        ASSERT_NE(requirements, nullptr);
        // Both queries added a reference. Giving them back at once leaves the pointers usable,
        // because the reference in component keeps the record alive.
        processor->vtbl->release(processor);
        requirements->vtbl->release(requirements);
    }
    // Reaches 0 only if the test gave back exactly the references it took, so a leak or an extra
    // release shows here.
    void TearDown() override { EXPECT_EQ(component->vtbl->release(component), 0u); }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IProcessContextRequirements* requirements = nullptr;
};

TEST_F(Processor, EveryInterfaceGivesTheSameAnswers) {
    struct Row {
        const char* iid;
        // FUnknown and IPluginBase lead to the component pointer whichever interface is asked,
        // which keeps the COM rule that one object has one FUnknown identity.
        void* expected;
    };
    const Row rows[] = {
        {Steinberg_FUnknown_iid, component},
        {Steinberg_IPluginBase_iid, component},
        {Steinberg_Vst_IComponent_iid, component},
        {Steinberg_Vst_IAudioProcessor_iid, processor},
        {Steinberg_Vst_IProcessContextRequirements_iid, requirements},
    };
    // Generic because the three pointers have different types, each with its own method table, and
    // query is instantiated for each.
    auto check = [&](auto* from) {
        for (const Row& row : rows) {
            tresult result;
            void* obj = query(from, row.iid, &result);
            EXPECT_EQ(result, kResultOk);
            EXPECT_EQ(obj, row.expected);
            // One reference is the fixture's and one was just taken by query, whichever table it
            // went through.
            EXPECT_EQ(countOf(component), 2u) << "one shared count";
            // Gives back the reference from query; without this the next row would count 3.
            component->vtbl->release(component);
        }
    };
    check(component);
    check(processor);
    check(requirements);
}

TEST_F(Processor, RefusesForeignInterfacesWithNullAndNoCount) {
#if defined(_WIN32)
    // These are the IComponent words, an interface the record does answer, in the byte order this
    // platform does not use. Only the order can cause the refusal.
    const TUID otherOrder = VST3_UID_PLAIN(0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u);
#else
    const TUID otherOrder = VST3_UID_COM(0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u);
#endif
    for (const char* iid : {Steinberg_Vst_IEditController_iid, Steinberg_Vst_IMidiMapping_iid,
                            Steinberg_Vst_IConnectionPoint_iid, Steinberg_IPluginFactory_iid,
                            static_cast<const char*>(otherOrder)}) {
        tresult result;
        EXPECT_EQ(query(requirements, iid, &result), nullptr);
        EXPECT_EQ(result, kNoInterface);
        // A refusal that still counted would give 2 here and keep the record alive after TearDown.
        EXPECT_EQ(countOf(component), 1u);
    }
}

// The count goes 1, 2, 3, 2, 1. The references are dropped through other interfaces than those
// that took them, and the end value of 1 is what TearDown needs.
TEST_F(Processor, CountsOnceAcrossInterfaces) {
    EXPECT_EQ(processor->vtbl->addRef(processor), 2u);
    EXPECT_EQ(requirements->vtbl->addRef(requirements), 3u);
    EXPECT_EQ(component->vtbl->release(component), 2u);
    EXPECT_EQ(processor->vtbl->release(processor), 1u);
}

TEST(ProcessorRelease, TheLastReleaseThroughAnyInterfaceFreesTheRecord) {
    for (const char* iid : {Steinberg_Vst_IComponent_iid, Steinberg_Vst_IAudioProcessor_iid,
                            Steinberg_Vst_IProcessContextRequirements_iid}) {
        // VST3 method tables begin with the three FUnknown entries, so release can be called
        // through this type for any of the ids. The sole reference is held through the interface
        // under test.
        auto* unknown = hostCreate<FUnknown>(GetPluginFactory(), dataPluginCID, iid);
        ASSERT_NE(unknown, nullptr);
        // Under the leak checker a record left behind fails the run.
        EXPECT_EQ(unknown->vtbl->release(unknown), 0u);
    }
}

TEST(ControllerInterfaces, AnswersItsTwoInterfacesOnly) {
    auto* controller = hostCreate<IEditController>(GetPluginFactory(), dataControllerCID,
                                                   Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    auto* mapping = hostQuery<IMidiMapping>(controller, Steinberg_Vst_IMidiMapping_iid);
    ASSERT_NE(mapping, nullptr);
    // One reference comes from hostCreate and one from hostQuery. Unlike in the Processor fixture,
    // the second is kept until the end, so the resting count here is 2.
    EXPECT_EQ(countOf(controller), 2u);

    struct Row {
        const char* iid;
        // Null marks an interface that has to be refused.
        void* expected;
    };
    const Row rows[] = {
        {Steinberg_FUnknown_iid, controller},
        {Steinberg_IPluginBase_iid, controller},
        {Steinberg_Vst_IEditController_iid, controller},
        {Steinberg_Vst_IMidiMapping_iid, mapping},
        {Steinberg_Vst_IComponent_iid, nullptr},
        {Steinberg_Vst_IAudioProcessor_iid, nullptr},
        {Steinberg_Vst_IConnectionPoint_iid, nullptr},
    };
    for (const Row& row : rows) {
        for (int through = 0; through < 2; ++through) {
            tresult result;
            void* obj =
                through ? query(mapping, row.iid, &result) : query(controller, row.iid, &result);
            EXPECT_EQ(obj, row.expected);
            EXPECT_EQ(result, row.expected ? kResultOk : kNoInterface);
            // Only a successful query added a reference; releasing after a refusal would drop one
            // of the two still held.
            if (row.expected) {
                controller->vtbl->release(controller);
            }
            EXPECT_EQ(countOf(controller), 2u);
        }
    }
    // The controller pointer goes first, so the mapping pointer alone keeps the record alive and
    // performs the last release.
    EXPECT_EQ(controller->vtbl->release(controller), 1u);
    EXPECT_EQ(mapping->vtbl->release(mapping), 0u);
}

} // namespace

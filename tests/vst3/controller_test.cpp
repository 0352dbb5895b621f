// SPDX-License-Identifier: MIT
// The edit controller through its method tables.
#include <gtest/gtest.h>

#include <string.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controller.h"
#include "factory.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "ids.h"
#include "byte_stream.h"
#include "state_bytes.h"

namespace {

// Drives the edit controller as a host does, through function pointers in its vtbl, with values
// going in normalized and the stored plain values read straight from the record behind the
// interface. The fixture creates and initializes one controller per test, then terminates and
// releases it, and that last release must bring the count to 0. Tests that need a controller
// without initialize create their own and skip the fixture. A counting handler and a recording
// stream stand in for the host's side, so references held and streams touched can be checked.
constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A host component handler that only counts its references.
struct CountingHandler {
    // Iface extends the C-style interface with a pointer back to its owner, which is how the
    // static table functions find the counter. A copied CountingHandler would still point at the
    // original's count, so pass it by address.
    CountingHandler() { iface.vtbl = &vtbl; }
    struct Iface : IComponentHandler {
        CountingHandler* owner;
    } iface{{}, this};
    int refs = 1; // the host's own reference

    // The downcast holds only because each IComponentHandler given to the controller here is the
    // iface member of a CountingHandler.
    static CountingHandler* self(IComponentHandler* h) { return static_cast<Iface*>(h)->owner; }
    static tresult queryInterface(IComponentHandler*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IComponentHandler* h) { return static_cast<uint32>(++self(h)->refs); }
    // Nothing is freed at 0: the handlers are locals of the tests, and the count is there only to
    // be compared.
    static uint32 release(IComponentHandler* h) { return static_cast<uint32>(--self(h)->refs); }
    // Serves as both beginEdit and endEdit. The failure is non-fatal and the call still answers
    // kResultOk, so the controller carries on and the test reports whatever else goes wrong.
    static tresult edit(IComponentHandler*, ParamID) {
        ADD_FAILURE() << "the controller reports no edits";
        return kResultOk;
    }
    static tresult performEdit(IComponentHandler*, ParamID, ParamValue) {
        ADD_FAILURE() << "the controller reports no edits";
        return kResultOk;
    }
    static tresult restart(IComponentHandler*, int32) {
        ADD_FAILURE() << "the controller asks for no restart";
        return kResultOk;
    }
    static constexpr IComponentHandlerVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .beginEdit = edit,
        .performEdit = performEdit,
        .endEdit = edit,
        .restartComponent = restart,
    };
};

class Controller : public ::testing::Test {
  protected:
    void SetUp() override {
        controller = hostCreate<IEditController>(GetPluginFactory(), dataControllerCID,
                                                 Steinberg_Vst_IEditController_iid);
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->vtbl->initialize(controller, context()), kResultOk);
    }
    // gtest runs TearDown even after a fatal failure in SetUp, hence the null check. The expected
    // 0 makes each test give back the references it took; one left over fails here and not in the
    // test body.
    void TearDown() override {
        if (controller) {
            controller->vtbl->terminate(controller);
            EXPECT_EQ(controller->vtbl->release(controller), 0u);
        }
    }
    static FUnknown* context() {
        // Zero-initialized, so its vtbl is null: initialize may keep or compare this pointer, but
        // a call through it would crash. The tests need only a context that is not null.
        static FUnknown host{};
        return &host;
    }

    double normalized(ParamID id) { return controller->vtbl->getParamNormalized(controller, id); }
    // Steps from the interface pointer back to the record that contains it and reads the plain
    // value, before any mapping: index 0 is the cutoff in Hz, index 1 the gain in dB.
    double stored(size_t j) {
        return HS1_RECORD_OF(controllerObject, vtblIEditController, controller)->values[j];
    }

    tresult setComponentState(std::vector<uint8_t> bytes) {
        // The stream lives only for this call, so the controller must have read what it needs
        // before returning.
        ByteStream stream(std::move(bytes));
        return controller->vtbl->setComponentState(controller, stream.iface());
    }
    std::u16string text(ParamID id, double value) {
        String128 string = {};
        EXPECT_EQ(controller->vtbl->getParamStringByValue(controller, id, value, string),
                  kResultOk);
        return string;
    }

    IEditController* controller = nullptr;
};

TEST_F(Controller, StartsAtTheDefaults) {
    // The cutoff runs logarithmically from 20 to 20000 Hz, so 1000 Hz sits at ln(1000/20) /
    // ln(20000/20) = 3.912 / 6.908 = 0.5663. The gain runs linearly from -20 to 20 dB, which puts
    // 0 dB at 0.5.
    EXPECT_EQ(normalized(cutoffId), 0.5663233347786729);
    EXPECT_EQ(normalized(gainId), 0.5);
    EXPECT_EQ(controller->vtbl->getParameterCount(controller), 2);
}

// With no initialize there is no terminate either; the release alone has to end the object.
TEST(ControllerCreation, AnswersTheDefaultsEvenBeforeInitialize) {
    auto* controller = hostCreate<IEditController>(GetPluginFactory(), dataControllerCID,
                                                   Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->vtbl->getParamNormalized(controller, cutoffId), 0.5663233347786729);
    EXPECT_EQ(controller->vtbl->getParamNormalized(controller, gainId), 0.5);
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
}

TEST_F(Controller, InitializeOnceUntilTerminate) {
    // Normalized 1.0 is 20 dB, away from the default 0 dB, so the checks below can tell values
    // that were kept from values that were reset.
    controller->vtbl->setParamNormalized(controller, gainId, 1.0);
    EXPECT_EQ(controller->vtbl->initialize(controller, context()), kResultFalse);
    EXPECT_EQ(stored(1), 20.0) << "a refused initialize keeps the values";
    EXPECT_EQ(controller->vtbl->terminate(controller), kResultOk);
    EXPECT_EQ(controller->vtbl->initialize(controller, context()), kResultOk);
    EXPECT_EQ(stored(1), 0.0);
    // A null context is recorded as null: still not initialised.
    controller->vtbl->terminate(controller);
    EXPECT_EQ(controller->vtbl->initialize(controller, nullptr), kResultOk);
    EXPECT_EQ(controller->vtbl->initialize(controller, context()), kResultOk);
}

TEST_F(Controller, SetParamNormalizedStoresTheAdjustedPlainValue) {
    struct Case {
        ParamID id;
        double value;
        double plain;
        double normalizedAfter;
    };
    // The clamp works on the plain value, after the mapping. Cutoff 1.5 maps to 632455.53 Hz and
    // is cut to exactly 20000.0, while 1.0 maps to 19999.999999999996 and is in range, so it
    // stays. Clamping the normalized value first would give the same result for both.
    const Case cases[] = {
        {cutoffId, 1.0, 19999.999999999996, 1.0},
        {cutoffId, 1.5, 20000.0, 1.0},
        {gainId, -0.5, -20.0, 0.0},
        {gainId, 0.75, 10.0, 0.75},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(controller->vtbl->setParamNormalized(controller, c.id, c.value), kResultOk);
        EXPECT_EQ(stored(c.id == cutoffId ? 0 : 1), c.plain);
        EXPECT_EQ(normalized(c.id), c.normalizedAfter);
    }
    // NaN passes through the adjustment and is stored, unlike in a state blob, where it is
    // refused.
    ASSERT_EQ(controller->vtbl->setParamNormalized(controller, cutoffId, nan), kResultOk);
    EXPECT_TRUE(std::isnan(stored(0)));
    EXPECT_TRUE(std::isnan(normalized(cutoffId)));
}

TEST_F(Controller, IdsThatNameNoParameterChangeNothing) {
    const ParamID unknown = 0x12345678;
    EXPECT_EQ(controller->vtbl->setParamNormalized(controller, unknown, 0.1), kResultFalse);
    EXPECT_EQ(stored(0), 1000.0);
    EXPECT_EQ(stored(1), 0.0);
    // These three methods return a double and have no result code, so 0.0 is the answer for an
    // unknown id.
    EXPECT_EQ(controller->vtbl->getParamNormalized(controller, unknown), 0.0);
    EXPECT_EQ(controller->vtbl->normalizedParamToPlain(controller, unknown, 0.3), 0.0);
    EXPECT_EQ(controller->vtbl->plainParamToNormalized(controller, unknown, 3.0), 0.0);
    String128 string;
    string[0] = u'x';
    EXPECT_EQ(controller->vtbl->getParamStringByValue(controller, unknown, 0.5, string),
              kResultFalse);
    EXPECT_EQ(string[0], u'x');
}

// The conversion methods only map, where setParamNormalized also limits. Gain 1.5 becomes -20 + 40
// * 1.5 = 40 dB, and 40000 Hz becomes ln(2000) / ln(1000) = 1.1003.
TEST_F(Controller, ConvertsWithoutClamping) {
    EXPECT_EQ(controller->vtbl->normalizedParamToPlain(controller, cutoffId, 1.0),
              19999.999999999996);
    EXPECT_EQ(controller->vtbl->normalizedParamToPlain(controller, gainId, 1.5), 40.0);
    EXPECT_EQ(controller->vtbl->plainParamToNormalized(controller, cutoffId, 40000.0),
              1.1003433318879938);
    EXPECT_EQ(controller->vtbl->plainParamToNormalized(controller, gainId, -3.5), 0.4125);
}

TEST_F(Controller, TakesTheProcessorsStateBlob) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        tresult result;
        double cutoff, gain; // what is stored afterwards
    };
    std::vector<uint8_t> twelve = blobOf(1000.0f, 0.0f);
    // Appends 0xFF bytes behind a valid blob; the row that uses it expects them to be ignored.
    twelve.resize(12, 0xFF);
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    // The rows run in order on one controller. The refused ones expect 5000 and 6 because the last
    // accepted row before them stored those values, so moving a row changes what its neighbours
    // must expect. Either value being NaN refuses the whole blob: 3000 is not stored when the gain
    // beside it is NaN. Infinities are clamped like other values out of range.
    const Case cases[] = {
        {"in range", blobOf(2000.0f, 3.0f), kResultOk, 2000.0, 3.0},
        {"defaults", blobOf(1000.0f, 0.0f), kResultOk, 1000.0, 0.0},
        {"out of range", blobOf(50000.0f, -30.0f), kResultOk, 20000.0, -20.0},
        {"infinities", blobOf(inf, -inf), kResultOk, 20000.0, -20.0},
        {"longer blob", blobOf(5000.0f, 6.0f), kResultOk, 5000.0, 6.0},
        {"NaN second", blobOf(3000.0f, fnan), kResultFalse, 5000.0, 6.0},
        {"NaN first", blobOf(fnan, 1.0f), kResultFalse, 5000.0, 6.0},
        {"empty", {}, kResultFalse, 5000.0, 6.0},
        {"four bytes", {0, 0, 0x7A, 0x44}, kResultFalse, 5000.0, 6.0},
        {"twelve bytes", twelve, kResultOk, 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(setComponentState(c.bytes), c.result);
        EXPECT_EQ(stored(0), c.cutoff);
        EXPECT_EQ(stored(1), c.gain);
    }
    EXPECT_EQ(controller->vtbl->setComponentState(controller, nullptr), kResultFalse);
}

TEST_F(Controller, HasNoStateOfItsOwn) {
    ByteStream stream(blobOf(2000.0f, 3.0f));
    EXPECT_EQ(controller->vtbl->setState(controller, stream.iface()), kNotImplemented);
    EXPECT_EQ(controller->vtbl->getState(controller, stream.iface()), kNotImplemented);
    // Refusing is not enough: the stream must not have been read, written or moved.
    EXPECT_TRUE(stream.calls().empty());
}

TEST_F(Controller, DescribesEachParameterWhole) {
    ParameterInfo info;
    // The fill gives each byte a known non-zero value, so a refused index can be shown to write
    // nothing, and the zeros found later in the title must come from the call itself.
    memset(&info, 0xAB, sizeof info);
    ParameterInfo before = info;
    for (int32 index : {-1, 2, 0x7FFFFFFF}) {
        EXPECT_EQ(controller->vtbl->getParameterInfo(controller, index, &info), kResultFalse);
        EXPECT_EQ(memcmp(&info, &before, sizeof info), 0);
    }
    ASSERT_EQ(controller->vtbl->getParameterInfo(controller, 1, &info), kResultOk);
    EXPECT_EQ(info.id, gainId);
    EXPECT_EQ(std::u16string(info.title), u"Gain");
    EXPECT_EQ(std::u16string(info.shortTitle), u"Gain");
    EXPECT_EQ(std::u16string(info.units), u"dB");
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, 1);
    // "Gain" takes units 0 to 3 and its terminator unit 4, so the padding starts at 5.
    for (size_t i = 5; i < 128; ++i) {
        ASSERT_EQ(info.title[i], 0) << "zero-filled after the text";
    }
    ASSERT_EQ(controller->vtbl->getParameterInfo(controller, 0, &info), kResultOk);
    EXPECT_EQ(info.id, cutoffId);
    EXPECT_EQ(std::u16string(info.units), u"Hz");
}

TEST_F(Controller, ShowsAndReadsText) {
    // The default maps back to slightly less than 1000 Hz, and the text cuts the digits after the
    // second decimal instead of rounding, so 999.99 is shown.
    EXPECT_EQ(text(cutoffId, 0.5663233347786729), u"999.99");
    EXPECT_EQ(text(gainId, 0.4125), u"-3.50");
    double value = -1;
    TChar typed[] = u"1000";
    ASSERT_EQ(controller->vtbl->getParamValueByString(controller, cutoffId, typed, &value),
              kResultOk);
    EXPECT_EQ(value, 0.5663233347786729);
}

TEST_F(Controller, HasNoViewAndNoMidiMapping) {
    EXPECT_EQ(controller->vtbl->createView(controller, "editor"), nullptr);
    EXPECT_EQ(controller->vtbl->createView(controller, nullptr), nullptr);
    auto* mapping = hostQuery<IMidiMapping>(controller, Steinberg_Vst_IMidiMapping_iid);
    ASSERT_NE(mapping, nullptr);
    for (CtrlNumber number : {CtrlNumber{0}, CtrlNumber{7}, CtrlNumber{127}}) {
        // The 99 is a marker: a refused assignment must leave the caller's id alone.
        ParamID id = 99;
        EXPECT_EQ(mapping->vtbl->getMidiControllerAssignment(mapping, 0, 0, number, &id),
                  kInvalidArgument);
        EXPECT_EQ(id, 99u);
    }
    // The query took a reference on the controller; without this release the count check in
    // TearDown would fail.
    mapping->vtbl->release(mapping);
}

TEST_F(Controller, HoldsOneHandlerReferenceAndGivesItBack) {
    // Both handlers are destroyed when the test body ends, before TearDown runs, so the controller
    // must hold neither of them by then. The terminate at the end sees to that.
    CountingHandler first, second;
    controller->vtbl->setComponentHandler(controller, &first.iface);
    controller->vtbl->setComponentHandler(controller, &first.iface);
    EXPECT_EQ(first.refs, 2) << "the same handler twice takes one reference";
    controller->vtbl->setComponentHandler(controller, &second.iface);
    EXPECT_EQ(first.refs, 1);
    EXPECT_EQ(second.refs, 2);
    EXPECT_EQ(controller->vtbl->setComponentHandler(controller, nullptr), kResultOk);
    EXPECT_EQ(second.refs, 1);

    // terminate gives the reference back...
    controller->vtbl->setComponentHandler(controller, &first.iface);
    controller->vtbl->terminate(controller);
    EXPECT_EQ(first.refs, 1);
    // The pointer has to be cleared as well as released, because TearDown terminates a second time
    // and would otherwise give the same reference back twice.
    EXPECT_EQ(HS1_RECORD_OF(controllerObject, vtblIEditController, controller)->componentHandler,
              nullptr);
}

TEST(ControllerRelease, TheFinalReleaseGivesTheHandlerBack) {
    CountingHandler handler;
    auto* controller = hostCreate<IEditController>(GetPluginFactory(), dataControllerCID,
                                                   Steinberg_Vst_IEditController_iid);
    ASSERT_NE(controller, nullptr);
    controller->vtbl->setComponentHandler(controller, &handler.iface);
    // An extra addRef and release bring the count from 1 to 2 and back without reaching 0, so the
    // handler has to stay held.
    controller->vtbl->addRef(controller);
    controller->vtbl->release(controller);
    EXPECT_EQ(handler.refs, 2) << "kept while the controller lives";
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
    EXPECT_EQ(handler.refs, 1);
}

} // namespace

// SPDX-License-Identifier: MIT
// Processor lifecycle, buses and arrangements.
#include "processor_fixture.h"

#include <float.h>

#include <limits>

namespace {

using ProcessorLifecycle = ProcessorFixture;

TEST_F(ProcessorLifecycle, HasOneMonoAudioBusEachWay) {
    EXPECT_EQ(component->vtbl->getBusCount(component, kAudio, kInput), 1);
    EXPECT_EQ(component->vtbl->getBusCount(component, kAudio, kOutput), 1);
    EXPECT_EQ(component->vtbl->getBusCount(component, kEvent, kInput), 0);
    EXPECT_EQ(component->vtbl->getBusCount(component, kEvent, kOutput), 0);

    struct Row {
        const char16* name;
        BusDirection dir;
    };
    for (Row row : {Row{u"Input", kInput}, Row{u"Output", kOutput}}) {
        BusInfo info;
        // The fill makes any field that getBusInfo leaves unset differ from the expected values
        // below.
        memset(&info, 0xAB, sizeof info);
        ASSERT_EQ(component->vtbl->getBusInfo(component, kAudio, row.dir, 0, &info), kResultOk);
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, row.dir);
        EXPECT_EQ(info.channelCount, 1);
        EXPECT_EQ(std::u16string(info.name), std::u16string(row.name));
        // Starts at the terminator, index 5 for "Input" and 6 for "Output", and checks that the
        // rest of the 128 characters were cleared too.
        for (size_t i = std::u16string(row.name).size(); i < 128; ++i) {
            EXPECT_EQ(info.name[i], 0);
        }
        EXPECT_EQ(info.busType, kMain);
        // The flag only informs the host. The bus still starts inactive until activateBus is
        // called, as BusesInactiveByDefaultGiveSilence shows.
        EXPECT_EQ(info.flags, kDefaultActive);
    }
}

TEST_F(ProcessorLifecycle, RefusesBusesItDoesNotHave) {
    struct Row {
        MediaType type;
        BusDirection dir;
        int32 index;
    };
    // Each row has one thing wrong: an index past the end, a negative index, a media type without
    // buses, and a direction that is neither input nor output.
    const Row rows[] = {
        {kAudio, kInput, 1}, {kAudio, kOutput, -1}, {kEvent, kInput, 0}, {kAudio, 2, 0}};
    for (const Row& row : rows) {
        BusInfo info;
        memset(&info, 0xAB, sizeof info);
        BusInfo before = info;
        EXPECT_EQ(component->vtbl->getBusInfo(component, row.type, row.dir, row.index, &info),
                  kInvalidArgument);
        // A refused call leaves the caller's struct as it was.
        EXPECT_EQ(memcmp(&info, &before, sizeof info), 0);
        EXPECT_EQ(component->vtbl->activateBus(component, row.type, row.dir, row.index, 1),
                  kInvalidArgument);
        SpeakerArrangement arrangement = 42;
        // getBusArrangement takes no media type, so the event row would turn into a valid question
        // about audio input 0 and succeed.
        if (row.type == kAudio) {
            EXPECT_EQ(
                processor->vtbl->getBusArrangement(processor, row.dir, row.index, &arrangement),
                kInvalidArgument);
            EXPECT_EQ(arrangement, 42u);
        }
    }
}

TEST_F(ProcessorLifecycle, AcceptsOnlyMonoInMonoOut) {
    SpeakerArrangement mono = kSpeakerM;
    SpeakerArrangement stereo = 0x3;
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->vtbl->getBusArrangement(processor, kInput, 0, &arrangement), kResultOk);
    // The mono arrangement as a literal, so that a wrong kSpeakerM in the headers would show.
    EXPECT_EQ(arrangement, 0x80000u);
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, &mono, 1, &mono, 1), kResultTrue);
    // The bus counts are right here, so the refusal is due to the arrangement. Well-formed but
    // unsupported requests get kResultFalse, while the negative count below is an invalid
    // argument.
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, &stereo, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, nullptr, 0, nullptr, 0), kResultFalse);
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, &mono, -1, &mono, 1),
              kInvalidArgument);
}

TEST_F(ProcessorLifecycle, AnswersTheFixedQueries) {
    EXPECT_EQ(processor->vtbl->canProcessSampleSize(processor, kSample32), kResultOk);
    EXPECT_EQ(processor->vtbl->canProcessSampleSize(processor, kSample64), kNotImplemented);
    EXPECT_EQ(processor->vtbl->getLatencySamples(processor), 0u);
    EXPECT_EQ(processor->vtbl->getTailSamples(processor), 0u);
    EXPECT_EQ(processor->vtbl->setProcessing(processor, 1), kNotImplemented);
    EXPECT_EQ(component->vtbl->setIoMode(component, 0), kNotImplemented);
    RoutingInfo in{}, out{};
    EXPECT_EQ(component->vtbl->getRoutingInfo(component, &in, &out), kNotImplemented);
    auto* requirements = hostQuery<IProcessContextRequirements>(
        component, Steinberg_Vst_IProcessContextRequirements_iid);
    ASSERT_NE(requirements, nullptr);
    EXPECT_EQ(requirements->vtbl->getProcessContextRequirements(requirements), 0u);
    requirements->vtbl->release(requirements);

    TUID classId = {};
    EXPECT_EQ(component->vtbl->getControllerClassId(component, classId), kResultOk);
    EXPECT_EQ(memcmp(classId, dataControllerCID, 16), 0);
    // A null destination is refused before anything is copied to it.
    EXPECT_EQ(component->vtbl->getControllerClassId(component, nullptr), kResultFalse);
}

TEST_F(ProcessorLifecycle, InitializeOnceUntilTerminate) {
    // setState fills only the shared copy; the empty block that follows moves 5000 into
    // paramValues, so that a reset by the refused initialize would be visible.
    setState(5000.0f, 3.0f);
    processChanges(nullptr);
    EXPECT_EQ(component->vtbl->initialize(component, hostContext()), kResultFalse);
    EXPECT_EQ(record->paramValues[0], 5000.0f) << "a refused initialize keeps the values";

    EXPECT_EQ(component->vtbl->terminate(component), kResultOk);
    EXPECT_EQ(component->vtbl->initialize(component, hostContext()), kResultOk);
    // Initializing again after terminate puts the defaults back in all three places: the audio
    // side's values, the shared copy and the filter. The filter's gain of 1.0 is the factor for 0
    // dB.
    EXPECT_EQ(record->paramValues[0], 1000.0f);
    EXPECT_EQ(record->paramValues[1], 0.0f);
    EXPECT_EQ(record->syncValues[0], 1000.0f);
    EXPECT_EQ(record->dspCoeffs.cutoff, 1000.0f);
    EXPECT_EQ(record->dspCoeffs.high_gain, 1.0f);
}

TEST_F(ProcessorLifecycle, TakesTheSampleRateRoundedToFloat) {
    ProcessSetup setup{0, kSample32, 512, 44100.0};
    processor->vtbl->setupProcessing(processor, &setup);
    EXPECT_EQ(record->sampleRate, 44100.0f);
    // Floats near 44100 are 1/256 apart, so this rate rounds back to exactly 44100.
    setup.sampleRate = 44100.000000001;
    processor->vtbl->setupProcessing(processor, &setup);
    EXPECT_EQ(record->sampleRate, static_cast<float>(44100.000000001));
    setup.sampleRate = 0.1;
    processor->vtbl->setupProcessing(processor, &setup);
    EXPECT_EQ(bitsOf(record->sampleRate), bitsOf(0.1f));
    // The smallest and largest normal floats are the outermost rates taken.
    for (float edge : {FLT_MIN, FLT_MAX}) {
        setup.sampleRate = edge;
        EXPECT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
        EXPECT_EQ(bitsOf(record->sampleRate), bitsOf(edge));
    }

    // Rates the filter cannot run at are refused; the previous one stays.
    setup.sampleRate = 96000.0;
    processor->vtbl->setupProcessing(processor, &setup);
    // The range check has to look at the double, before it is narrowed. 0x1.fffffffp-127 lies just
    // below FLT_MIN but rounds up to it as a float, so a check after the conversion would accept
    // it. 1e-40 would become a denormal float, and 1e-300 would become zero.
    for (double bad : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300, 0x1.fffffffp-127, 1e-40,
                       1e-300, std::numeric_limits<double>::denorm_min()}) {
        setup.sampleRate = bad;
        EXPECT_EQ(processor->vtbl->setupProcessing(processor, &setup), kInvalidArgument) << bad;
        EXPECT_EQ(record->sampleRate, 96000.0f);
    }
}

// A host that activates before any setupProcessing still gets a working
// filter, at 44100 Hz.
TEST_F(ProcessorLifecycle, ActivatingBeforeSetupRunsAt44100) {
    component->vtbl->activateBus(component, kAudio, kInput, 0, 1);
    component->vtbl->activateBus(component, kAudio, kOutput, 0, 1);
    ASSERT_EQ(component->vtbl->setActive(component, 1), kResultOk);
    // A filter set up directly at 44100 Hz gives the reference. Comparing its pi_over_fs bit for
    // bit shows which rate the processor handed on.
    dspCoeffs expected;
    dspInit(&expected);
    dspSetSampleRate(&expected, 44100.0f);
    EXPECT_EQ(bitsOf(record->dspCoeffs.lp.pi_over_fs), bitsOf(expected.lp.pi_over_fs));
    std::vector<float> out = process(impulse(4));
    EXPECT_EQ(out[0], 1.0f) << "0 dB passes the input through";
}

TEST_F(ProcessorLifecycle, BusesInactiveByDefaultGiveSilence) {
    ProcessSetup setup{0, kSample32, 512, 48000.0};
    processor->vtbl->setupProcessing(processor, &setup);
    component->vtbl->setActive(component, 1);
    EXPECT_EQ(record->busesActive, 0);
    // The output buffer starts at -7, so zeros mean that silence was really written and the output
    // was not just skipped.
    EXPECT_EQ(process(std::vector<float>(8, 0.5f)), std::vector<float>(8, 0.0f));
}

// Only the input bus is switched off, so one inactive bus is enough for silence. The 0.5 passes
// unchanged before that because the gain is at its 0 dB default.
TEST_F(ProcessorLifecycle, BusActivationCountsFromTheNextSetActive) {
    activate();
    component->vtbl->activateBus(component, kAudio, kInput, 0, 0);
    EXPECT_EQ(process({0.5f})[0], 0.5f) << "still filtering";
    component->vtbl->setActive(component, 0);
    // Deactivating does not evaluate the pending bus change; busesActive is worked out when the
    // processor is activated again.
    EXPECT_EQ(record->busesActive, 1) << "setActive(false) keeps it";
    component->vtbl->setActive(component, 1);
    EXPECT_EQ(process({0.5f})[0], 0.0f) << "silent from the next activation";
}

} // namespace

// SPDX-License-Identifier: MIT
// Parameter intake from the host's queues, and state save and restore.
#include "processor_fixture.h"

#include <cmath>
#include <limits>

#include "parameters.h"

namespace {

// Tests start from an active processor at 48000 Hz with both buses on and the default values, 1000
// for the cutoff and 0 dB for the gain.
class ProcessorParams : public ProcessorFixture {
  protected:
    void SetUp() override {
        // Has to come first, because activate calls through the pointers it fills in.
        ProcessorFixture::SetUp();
        activate();
    }

    // The plain value a normalized point of this parameter becomes.
    static float plainOf(ParamID id, double normalized) {
        // Goes from the id to an info index and from there to a data index, so the id must be a
        // known one. The conversion functions are the plug-in's own; the tests with literal
        // results, such as 0.75 giving 10 dB, check the mapping itself.
        const paramData* data = &parameterInData[parameterInfoToDataIndex[parameterIndexById(id)]];
        return static_cast<float>(parameterAdjust(data, parameterToPlain(data, normalized)));
    }

    ParamChanges changes;
};

TEST_F(ProcessorParams, FirstPassTakesOffsetZeroLastPassTakesTheLastPoint) {
    struct Case {
        const char* label;
        std::vector<std::pair<int32, double>> points;
        double beforeAudio; // what the filter has when the block's audio runs
        double afterBlock;  // what it has after the block
    };
    const Case cases[] = {
        {"offset 0", {{0, 0.75}}, 0.75, 0.75},
        {"offset 10", {{10, 0.75}}, 0.5, 0.75},
        {"offsets 0, 20, 40", {{0, 0.25}, {20, 0.75}, {40, 1.0}}, 0.25, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParamValueQueue gain(gainId);
        for (auto [offset, value] : c.points) {
            gain.add(offset, value);
        }
        // The list outlives the loop body, while the queue it was given in the last round does
        // not.
        changes.clear();
        changes.addQueue(&gain);
        // Puts the audio side's value, the shared copy and the filter back to 0 dB. Otherwise the
        // second case would start from the 10 dB left by the first, and its expected 0.5 before
        // the audio would be wrong.
        record->paramValues[1] = 0.0f;
        record->syncValues[1] = 0.0f;
        dspSetParameter(&record->dspCoeffs, 1, 0.0f);

        // The gain target the audio of the block ran with shows in dry_gain.target.
        process(std::vector<float>(64, 0.0f), changes.iface());
        EXPECT_EQ(record->dspCoeffs.dry_gain.target,
                  tl_fast_db_to_gain(plainOf(gainId, c.beforeAudio)));
        EXPECT_EQ(record->paramValues[1], plainOf(gainId, c.afterBlock));
        // The last pass has already handed this value to the filter, but dry_gain.target follows
        // only when audio runs again, so the two can differ here.
        EXPECT_EQ(record->dspCoeffs.high_gain, tl_fast_db_to_gain(plainOf(gainId, c.afterBlock)));
        EXPECT_EQ(gain.getPointCalls(), 2) << "one point read per pass, none in between";
    }
}

TEST_F(ProcessorParams, SkipsWhatIsNoChange) {
    ParamValueQueue unknown(0x12345678);
    unknown.add(0, 0.9);
    ParamValueQueue failing(gainId);
    failing.add(0, 0.9);
    failing.failGetPoint(true);
    ParamValueQueue empty(cutoffId);
    ParamValueQueue notANumber(cutoffId);
    // NaN compares false with both limits, so clamping by comparison cannot be relied on to stop
    // it.
    notANumber.add(0, std::numeric_limits<double>::quiet_NaN());
    changes.addQueue(nullptr);
    changes.addQueue(&unknown);
    changes.addQueue(&failing);
    changes.addQueue(&empty);
    changes.addQueue(&notANumber);

    std::vector<float> out = process(std::vector<float>(16, 0.25f), changes.iface());
    EXPECT_EQ(record->paramValues[0], 1000.0f);
    EXPECT_EQ(record->paramValues[1], 0.0f);
    EXPECT_EQ(record->dspCoeffs.changed, 0);
    // At 0 dB the filter passes its input through unchanged. A NaN would also lodge in its state
    // and spoil later samples.
    EXPECT_EQ(out, std::vector<float>(16, 0.25f)) << "a NaN never reaches the filter";
}

TEST_F(ProcessorParams, AnUnchangedValueCallsNothing) {
    ParamValueQueue gain(gainId);
    gain.add(0, 0.75);
    changes.addQueue(&gain);
    processChanges(changes.iface());
    EXPECT_EQ(record->paramValues[1], 10.0f);

    // A marker in the filter's target survives only if nothing is handed on.
    record->dspCoeffs.high_gain = 123.0f;
    // The same queue is sent again, so the point now equals the value already held in paramValues.
    processChanges(changes.iface());
    EXPECT_EQ(record->dspCoeffs.high_gain, 123.0f);
}

TEST_F(ProcessorParams, TheLaterQueueWins) {
    ParamValueQueue first(cutoffId), second(cutoffId);
    // Both points are at offset 0, so the order of the queues alone decides the result.
    first.add(0, 0.0);
    second.add(0, 1.0);
    changes.addQueue(&first);
    changes.addQueue(&second);
    processChanges(changes.iface());
    EXPECT_EQ(record->paramValues[0], plainOf(cutoffId, 1.0));
    EXPECT_EQ(record->dspCoeffs.cutoff, plainOf(cutoffId, 1.0));
}

TEST_F(ProcessorParams, OutOfRangePointsAreClamped) {
    ParamValueQueue cutoff(cutoffId), gain(gainId);
    cutoff.add(0, 1.5);
    gain.add(0, -0.5);
    changes.addQueue(&cutoff);
    changes.addQueue(&gain);
    processChanges(changes.iface());
    EXPECT_EQ(record->paramValues[0], 20000.0f);
    EXPECT_EQ(record->paramValues[1], -20.0f);
}

TEST_F(ProcessorParams, DefaultStateIsTheTwoDefaults) {
    // The cutoff comes first and the gain second, as little-endian floats: 00 00 7A 44 is
    // 0x447A0000, which is 1000.0, and the four zero bytes are 0.0.
    EXPECT_EQ(getState(), (std::vector<uint8_t>{0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(ProcessorParams, RestoredStateIsClampedSavedAndAppliedBeforeTheAudio) {
    ASSERT_EQ(setState(50000.0f, -100.0f), kResultOk);
    // Clamping happens in setState, before any block has run: 0x469C4000 is 20000 and 0xC1A00000
    // is -20.
    EXPECT_EQ(getState(), (std::vector<uint8_t>{0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1}));
    EXPECT_EQ(record->paramValues[0], 1000.0f) << "the audio side has not taken it yet";

    process(std::vector<float>(4, 0.0f));
    EXPECT_EQ(record->dspCoeffs.cutoff, 20000.0f);
    EXPECT_EQ(record->dspCoeffs.dry_gain.target, tl_fast_db_to_gain(-20.0f))
        << "applied in the first pass, before the block's audio";
}

TEST_F(ProcessorParams, RefusedStatesChangeNothing) {
    // Starts from values other than the defaults, so that a refused state which resets the
    // parameters would show as well.
    ASSERT_EQ(setState(2000.0f, 5.0f), kResultOk);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first eight bytes form a valid pair, so the length is the only reason to refuse it.
    std::vector<uint8_t> twelve = blobOf(3000.0f, 1.0f);
    twelve.resize(12, 0);
    // In the third entry the cutoff is valid and the gain is not; storing the cutoff before
    // checking the gain would leave half a state behind.
    for (const std::vector<uint8_t>& bad : {twelve, blobOf(nan, 1.0f), blobOf(3000.0f, nan),
                                            std::vector<uint8_t>{}, std::vector<uint8_t>(4, 0)}) {
        EXPECT_EQ(setState(bad), kResultFalse);
    }
    EXPECT_EQ(component->vtbl->setState(component, nullptr), kResultFalse);
    EXPECT_EQ(getState(), blobOf(2000.0f, 5.0f));
}

// Infinities still compare in order with the limits, so they are clamped, whereas a NaN makes the
// whole state refused.
TEST_F(ProcessorParams, InfiniteValuesAreClampedToTheLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_EQ(setState(inf, -inf), kResultOk);
    EXPECT_EQ(getState(), blobOf(20000.0f, -20.0f));
}

TEST_F(ProcessorParams, ReadsTheWholeStreamWhereverItIsPositioned) {
    ByteStream stream(blobOf(2500.0f, -6.0f));
    // Position 8 is the end of the blob, so reading on from there would find no bytes; setState
    // has to go back to the start itself.
    stream.setPosition(8);
    ASSERT_EQ(component->vtbl->setState(component, stream.iface()), kResultOk);
    EXPECT_EQ(getState(), blobOf(2500.0f, -6.0f));
}

TEST_F(ProcessorParams, ASaveThatWritesSevenBytesFails) {
    ByteStream stream;
    // A state is eight bytes long, so a reported count of 7 has to turn into a failed save.
    stream.reportWritten(7);
    EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultFalse);
    EXPECT_EQ(component->vtbl->getState(component, nullptr), kResultFalse);
}

TEST_F(ProcessorParams, AutomationIsSavedOnceReconciled) {
    ParamValueQueue gain(gainId);
    gain.add(0, 0.75);
    changes.addQueue(&gain);
    processChanges(changes.iface());
    EXPECT_EQ(getState(), blobOf(1000.0f, 10.0f));
}

// A writer descheduled while holding the lock: the audio thread never waits,
// keeps taking automation on its own side, and publishes once it gets the lock.
TEST_F(ProcessorParams, AudioGoesOnWhileTheLockIsHeld) {
    // The test itself plays the lock's holder on this one thread, so a process call that waited
    // for the lock would hang here.
    __atomic_store_n(&record->syncLock, 1, __ATOMIC_SEQ_CST);
    ParamValueQueue gain(gainId);
    gain.add(0, 0.75);
    changes.addQueue(&gain);
    for (int block = 0; block < 100; ++block) {
        process(std::vector<float>(32, 0.0f), changes.iface());
    }
    EXPECT_EQ(record->paramValues[1], 10.0f);
    EXPECT_EQ(record->syncValues[1], 0.0f) << "the shared copy waits for the lock";
    // The new value reaches paramValues at once, but the filter gets it only together with the
    // shared copy, under the lock.
    EXPECT_EQ(record->dspCoeffs.high_gain, 1.0f) << "and so does the filter";

    __atomic_store_n(&record->syncLock, 0, __ATOMIC_SEQ_CST);
    record->inSync = 0; // as a getState would have left it
    // With no queue left, the 10 dB published below can only come from the value kept in
    // paramValues.
    changes.clear();
    processChanges(changes.iface());
    EXPECT_EQ(record->syncValues[1], 10.0f);
    EXPECT_EQ(record->dspCoeffs.high_gain, tl_fast_db_to_gain(10.0f));
}

} // namespace

// SPDX-License-Identifier: MIT
// The audio thread processing with automation while two other threads save
// and restore the state as fast as they can. Run under ThreadSanitizer in
// the test command.
#include "processor_fixture.h"

#include <atomic>
#include <map>
#include <thread>

#include "parameters.h"
#include "sync_lock.h"

namespace {

constexpr int blocks = 20000;
constexpr int automationSteps = 97;

double automationCutoff(int step) {
    return 0.10 + 0.001 * step; // about 40 to 80 Hz: apart from what the writer sets
}
double automationGain(int step) {
    return 0.20 + 0.005 * step;
}
float writerCutoff(int step) {
    return 3000.0f + static_cast<float>(step % 40);
}
float writerGain(int step) {
    return static_cast<float>(step % 40 - 20);
}

float plainOf(size_t j, double normalized) {
    const paramData* data = &parameterInData[j];
    return static_cast<float>(parameterAdjust(data, parameterToPlain(data, normalized)));
}

using ProcessorConcurrency = ProcessorFixture;

TEST_F(ProcessorConcurrency, SavedStatesAreNeverTornAndRestoresAlwaysArrive) {
    activate();
    // Every pair a saved blob may hold, keyed by its cutoff.
    std::map<float, float> validPairs = {{1000.0f, 0.0f}};
    for (int step = 0; step < automationSteps; ++step) {
        validPairs[plainOf(0, automationCutoff(step))] = plainOf(1, automationGain(step));
    }
    for (int step = 0; step < 40; ++step) {
        validPairs[writerCutoff(step)] = writerGain(step);
    }

    std::atomic<bool> audioDone{false};
    std::atomic<int> saves{0}, restores{0};

    std::thread audio([&] {
        ParamValueQueue cutoff(cutoffId), gain(gainId);
        ParamChanges changes;
        changes.addQueue(&cutoff);
        changes.addQueue(&gain);
        std::vector<float> buffer(32, 0.1f);
        for (int block = 0; block < blocks; ++block) {
            int step = block % automationSteps;
            cutoff.clear();
            gain.clear();
            cutoff.add(0, automationCutoff(step));
            gain.add(0, automationGain(step));
            processBuffers(buffer.data(), buffer.data(), 32, changes.iface());
        }
        audioDone = true;
    });
    std::thread restorer([&] {
        for (int step = 0; !audioDone; ++step) {
            ByteStream stream(blobOf(writerCutoff(step), writerGain(step)));
            EXPECT_EQ(component->vtbl->setState(component, stream.iface()), kResultOk);
            ++restores;
        }
    });
    std::thread saver([&] {
        while (!audioDone) {
            ByteStream stream;
            ASSERT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
            std::vector<uint8_t> bytes = stream.bytes();
            ASSERT_EQ(bytes.size(), 8u);
            float cutoff, gain;
            memcpy(&cutoff, bytes.data(), 4);
            memcpy(&gain, bytes.data() + 4, 4);
            auto pair = validPairs.find(cutoff);
            ASSERT_NE(pair, validPairs.end()) << "cutoff " << cutoff;
            EXPECT_EQ(pair->second, gain) << "cutoff " << cutoff << " saved with gain " << gain;
            ++saves;
        }
    });
    audio.join();
    restorer.join();
    saver.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_GT(restores.load(), 0);

    // Whatever the race left, a restore is taken by the next process call.
    ASSERT_EQ(setState(writerCutoff(7), writerGain(7)), kResultOk);
    processChanges(nullptr);
    EXPECT_EQ(record->paramValues[0], writerCutoff(7));
    EXPECT_EQ(record->dspCoeffs.cutoff, writerCutoff(7));
    EXPECT_EQ(record->dspCoeffs.high_gain, tl_fast_db_to_gain(writerGain(7)));
}

// Two saves that overlap, held inside getState by the lock as the audio
// thread would hold it: the second replaces the most recent stream before
// the first writes. Each must still write its eight bytes into its own stream.
TEST_F(ProcessorConcurrency, OverlappingSavesWriteOnlyTheirOwnStreams) {
    activate();
    ASSERT_EQ(setState(2500.0f, 4.5f), kResultOk);
    const std::vector<uint8_t> expected = blobOf(2500.0f, 4.5f);

    ASSERT_TRUE(syncTryLock(&record->syncLock));
    ByteStream first, second;
    auto saveInto = [this](ByteStream* stream) {
        EXPECT_EQ(component->vtbl->getState(component, stream->iface()), kResultOk);
    };
    auto waitForSaveStream = [this](ByteStream* stream) {
        while (__atomic_load_n(&record->saveStream, __ATOMIC_RELAXED) != stream->iface()) {
            std::this_thread::yield();
        }
    };
    std::thread a(saveInto, &first);
    waitForSaveStream(&first);
    std::thread b(saveInto, &second);
    waitForSaveStream(&second);
    syncUnlock(&record->syncLock);
    a.join();
    b.join();

    EXPECT_EQ(first.bytes(), expected);
    EXPECT_EQ(second.bytes(), expected);
}

} // namespace

// SPDX-License-Identifier: MIT
// Fuzzes a processor's audio life: process calls with any parameter-change
// list (counts that lie, null queues, failing getPoint, any id, offset and
// value, NaN and infinities included), block size and bus layout,
// interleaved with setState, getState, bus activation and re-activation at
// another sample rate.
//
// Input: a sequence of operations, each a selector byte and its arguments;
// the run ends when the bytes do. Samples come from a short description per
// block (kind, level, seed), so a small input still fills large blocks.
//
// Invariants: process always answers kResultOk; with finite input of audio
// magnitude (at most 1000) every output sample is finite, never subnormal,
// and, at a sample rate of 1000 Hz or more, within 100 times the largest
// input since the filter was last reset, also in the blocks after one with
// a NaN or an infinity in its input;
// outputs of a processor whose buses were not both active at setActive(true)
// are exactly zero; getState always writes 8 bytes of in-range values, equal
// to the values a model of the parameter intake predicts.
#include <float.h>
#include <math.h>
#include <stdint.h>

#include <bit>
#include <deque>
#include <vector>

#include "fuzz_input.h"
#include "param_changes.h"
#include "parameters.h"
#include "plugin_objects.h"

namespace {

constexpr double sampleRates[] = {8000, 22050, 44100, 48000, 96000, 192000, 768000};
constexpr float maxInput = 1000.0f;
constexpr float outputGainBound = 100.0f;
// Far below the cutoff range a change of cutoff takes effect within a
// sample instead of gliding, and the lowpass state, kept scaled by the old
// cutoff, swings out far beyond the shelf's gain: to some 240 times the
// input at 100 Hz and some 80000 times below 10 Hz, finite all the same.
// From this rate up the swing stays below 20 times.
constexpr float audioRateFloor = 1000.0f;
constexpr int32 maxBlock = 4096;

double fuzzedNormalized(FuzzInput& in) {
    switch (in.choose(12)) {
        case 0:
            return NAN;
        case 1:
            return INFINITY;
        case 2:
            return -INFINITY;
        case 3:
            return -0.0;
        case 4:
            return 1.0;
        case 5:
            return 1e300;
        case 6:
            return -1e300;
        case 7:
            return in.value<double>(); // any bit pattern
        default:
            return in.byte() / 255.0;
    }
}

int32 fuzzedOffset(FuzzInput& in, int32 numSamples) {
    switch (in.choose(8)) {
        case 0:
        case 1:
            return 0;
        case 2:
            return numSamples - 1;
        case 3:
            return numSamples;
        case 4:
            return -1;
        case 5:
            return INT32_MAX;
        case 6:
            return INT32_MIN;
        default:
            return in.value<int16_t>();
    }
}

ParamID fuzzedId(FuzzInput& in) {
    switch (in.choose(5)) {
        case 0:
        case 1:
            return cutoffId;
        case 2:
        case 3:
            return gainId;
        default:
            return in.value<ParamID>();
    }
}

// One block's parameter changes and the queues they point at.
struct FuzzedChanges {
    std::deque<ParamValueQueue> queues; // a deque keeps each queue where it was made
    ParamChanges changes;
};

void fillChanges(FuzzInput& in, FuzzedChanges& fuzzed, int32 numSamples) {
    int32 reportedCount = static_cast<int32>(in.choose(8)) - 1;
    size_t queues = in.choose(5);
    for (size_t q = 0; q < queues; ++q) {
        if (in.choose(8) == 0) {
            fuzzed.changes.addQueue(nullptr);
            continue;
        }
        ParamValueQueue& queue = fuzzed.queues.emplace_back(fuzzedId(in));
        size_t points = in.choose(5);
        // Mostly the truth, sometimes more, fewer or a negative count.
        queue.reportPointCount(in.choose(4) == 0 ? static_cast<int32>(in.choose(8)) - 2
                                                 : static_cast<int32>(points));
        queue.failGetPoint(in.choose(16) == 0);
        for (size_t p = 0; p < points; ++p) {
            int32 offset = fuzzedOffset(in, numSamples);
            queue.add(offset, fuzzedNormalized(in));
        }
        fuzzed.changes.addQueue(&queue);
    }
    // The count a host should have reported, most of the time.
    if (reportedCount >= 0 || in.choose(2) != 0) {
        fuzzed.changes.reportQueueCount(reportedCount);
    }
}

// Expected effect of one pass of the parameter intake. Without other threads
// every pass holds the lock, so the values getState saves are the ones the
// audio side took: point 0 at offset 0 in the first pass, the last point at
// offset 1 or more in the last one, mapped and clamped, later queues winning.
// NaN points are skipped: the processor refuses to hand them to the filter.
void modelPass(float values[2], const ParamChanges* changes, bool firstPass) {
    if (!changes) {
        return;
    }
    for (int32 q = 0; q < changes->queueCount(); ++q) {
        const ParamValueQueue* queue = changes->queueAt(q);
        if (!queue || queue->pointCount() <= 0) {
            continue;
        }
        const ParamValueQueue::Point* point =
            queue->pointAt(firstPass ? 0 : queue->pointCount() - 1);
        if (!point || (firstPass ? point->offset != 0 : point->offset < 1) || isnan(point->value)) {
            continue;
        }
        int32_t p = parameterIndexById(queue->id());
        if (p == parameterNone) {
            continue;
        }
        size_t j = parameterInfoToDataIndex[p];
        const paramData* data = &parameterInData[j];
        values[j] = static_cast<float>(parameterAdjust(data, parameterToPlain(data, point->value)));
    }
}

// A NaN, or an infinity of either sign, chosen by the level.
float badSample(float level) {
    return level == 1.0f ? NAN : level == 0.5f ? INFINITY : -INFINITY;
}

// A block's samples from a few bytes: a kind, a level and a seed.
void fillSamples(FuzzInput& in, std::vector<float>& samples) {
    size_t kind = in.choose(7);
    const float levels[] = {1.0f, 0.5f, maxInput, 1e-30f, 1e-3f, 0.0f};
    float level = levels[in.choose(6)];
    uint32_t seed = in.value<uint16_t>() * 2654435761u + 1;
    const size_t badAt = seed % samples.size();
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        float noise = static_cast<float>(static_cast<int32_t>(seed) >> 8) * 0x1p-23f;
        switch (kind) {
            case 0:
                samples[i] = level * noise;
                break;
            case 1:
                samples[i] = i % 2 ? -level : level; // at the Nyquist frequency
                break;
            case 2:
                samples[i] = level; // DC
                break;
            case 3:
                samples[i] = i == 0 ? level : 0.0f;
                break;
            case 4:
                samples[i] = noise * 1e-39f; // subnormal
                break;
            case 5:
                // Noise with one bad sample from upstream, somewhere.
                samples[i] = i == badAt ? badSample(level) : level * noise;
                break;
            default:
                samples[i] = 0.0f;
                break;
        }
    }
}

bool isClean(float s, float bound) {
    return isfinite(s) && fpclassify(s) != FP_SUBNORMAL && fabsf(s) <= bound;
}

class Session {
  public:
    explicit Session(FuzzInput& in) : in_(in) {
        component_ = createProcessor();
        processor_ = hostQuery<IAudioProcessor>(component_, Steinberg_Vst_IAudioProcessor_iid);
        FUZZ_CHECK(processor_ != nullptr, "the processor answers IAudioProcessor");
        setup();
    }
    ~Session() {
        checkSavedState();
        processor_->vtbl->release(processor_);
        destroy(component_);
    }

    void step() {
        switch (in_.choose(8)) {
            case 4:
                loadState();
                break;
            case 5:
                checkSavedState();
                break;
            case 6:
                activateBus();
                break;
            case 7:
                reactivate();
                break;
            default:
                processBlock();
                break;
        }
    }

  private:
    void setup() {
        size_t kind = in_.choose(8);
        double rate = kind < 6   ? sampleRates[in_.choose(7)]
                      : kind < 7 ? 8000.0 + in_.value<uint16_t>() * (760000.0 / 65535.0)
                                 : in_.value<double>(); // any bits: NaN, infinities, negatives
        ProcessSetup setup{0, kSample32, maxBlock, rate};
        // Rates that are not a positive normal float are refused, the last
        // one kept.
        bool runnable = rate >= FLT_MIN && rate <= FLT_MAX;
        FUZZ_CHECK(processor_->vtbl->setupProcessing(processor_, &setup) ==
                       (runnable ? kResultOk : kInvalidArgument),
                   "setupProcessing accepts exactly the runnable rates");
        if (runnable) {
            takenRate_ = static_cast<float>(rate);
        }
    }

    void activateBus() {
        BusDirection dir = in_.choose(2) ? kOutput : kInput;
        TBool state = static_cast<TBool>(in_.choose(2));
        FUZZ_CHECK(component_->vtbl->activateBus(component_, kAudio, dir, 0, state) == kResultOk,
                   "activateBus answers ok");
        (dir == kInput ? inputActive_ : outputActive_) = state != 0;
    }

    void reactivate() {
        FUZZ_CHECK(component_->vtbl->setActive(component_, 0) == kResultOk, "setActive answers ok");
        if (in_.choose(2)) {
            setup();
        }
        if (in_.choose(4) != 0) {
            FUZZ_CHECK(component_->vtbl->setActive(component_, 1) == kResultOk,
                       "setActive answers ok");
            busesActive_ = inputActive_ && outputActive_;
            runningRate_ = takenRate_;
            peakInput_ = 0.0f; // the filter starts from rest
        }
    }

    void loadState() {
        std::vector<uint8_t> blob;
        if (in_.choose(4) == 0) {
            blob = in_.bytes(in_.choose(16)); // any length
        } else if (in_.choose(2)) {
            blob = in_.bytes(8); // any bits
        } else {
            float cutoff = static_cast<float>(10.0 + in_.value<uint16_t>() * (30000.0 / 65535.0));
            float gain = static_cast<float>(-30.0 + in_.value<uint16_t>() * (60.0 / 65535.0));
            blob = blobOf(cutoff, gain);
        }
        bool acceptable = false;
        if (blob.size() == 8) {
            uint32_t bits[2];
            memcpy(bits, blob.data(), 8);
            acceptable = !isNaNBits(bits[0]) && !isNaNBits(bits[1]);
        }
        FUZZ_CHECK(::loadState(component_, blob) == (acceptable ? kResultOk : kResultFalse),
                   "setState accepts exactly the 8-byte blobs without NaN");
        if (acceptable) {
            float values[2];
            memcpy(values, blob.data(), 8);
            for (size_t j = 0; j < 2; ++j) {
                model_[j] = clampToRange(j, values[j]);
            }
        }
    }

    void checkSavedState() {
        std::vector<uint8_t> saved = savedState(component_);
        FUZZ_CHECK(saved == blobOf(model_[0], model_[1]),
                   "getState saves the values the parameter intake predicts");
    }

    void processBlock() {
        uint16_t raw = in_.value<uint16_t>();
        // Mostly short blocks, which keep the runs fast; one in eight up to
        // the largest; now and then a negative count.
        int32 numSamples = raw >= 0xFFF0         ? -static_cast<int32>(raw & 0xF)
                           : (raw & 0x7000) == 0 ? static_cast<int32>(raw % (maxBlock + 1))
                                                 : static_cast<int32>(raw % 257);
        size_t length = static_cast<size_t>(numSamples > 0 ? numSamples : 1);
        uint8_t layout = in_.byte();
        int32 numInputs = layout % 3;
        int32 numOutputs = (layout / 3) % 3;
        int32 channelsPerBus = (layout & 0x40) ? 2 : (layout & 0x20) ? 0 : 1;
        bool inPlace = layout & 0x80;
        bool nullChannel = in_.choose(32) == 0;

        // Buffers sized to the block exactly, so any write past it is caught.
        std::vector<std::vector<float>> inputs(4, std::vector<float>(length));
        std::vector<std::vector<float>> outputs(4, std::vector<float>(length, 0.0f));
        for (auto& channel : inputs) {
            fillSamples(in_, channel);
        }
        float* inPointers[2][2] = {{inputs[0].data(), inputs[1].data()},
                                   {inputs[2].data(), inputs[3].data()}};
        float* outPointers[2][2] = {{outputs[0].data(), outputs[1].data()},
                                    {outputs[2].data(), outputs[3].data()}};
        if (inPlace) {
            outPointers[0][0] = inPointers[0][0];
        }
        if (nullChannel) {
            inPointers[0][0] = nullptr;
        }
        AudioBusBuffers inBuses[2]{};
        AudioBusBuffers outBuses[2]{};
        for (int b = 0; b < 2; ++b) {
            inBuses[b].numChannels = channelsPerBus;
            inBuses[b].channelBuffers32 = inPointers[b];
            outBuses[b].numChannels = 1;
            outBuses[b].channelBuffers32 = outPointers[b];
        }

        FuzzedChanges fuzzed;
        fillChanges(in_, fuzzed, numSamples);
        ParamChanges* changes = &fuzzed.changes;
        bool withChanges = in_.choose(8) != 0;

        // A block with a non-finite input sample may lose the rest of its
        // output; the next one must be clean again.
        bool finiteInput = true;
        if (busesActive_) {
            for (int32 b = 0; b < numInputs; ++b) {
                for (int32 c = 0; c < channelsPerBus; ++c) {
                    for (float s : inputs[static_cast<size_t>(2 * b + c)]) {
                        if (isfinite(s)) {
                            peakInput_ = fmaxf(peakInput_, fabsf(s));
                        } else {
                            finiteInput = false;
                        }
                    }
                }
            }
        }
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = numSamples;
        data.numInputs = numInputs;
        data.numOutputs = numOutputs;
        data.inputs = inBuses;
        data.outputs = outBuses;
        data.inputParameterChanges = withChanges ? changes->iface() : nullptr;
        FUZZ_CHECK(processor_->vtbl->process(processor_, &data) == kResultOk, "process answers ok");

        modelPass(model_, withChanges ? changes : nullptr, true);
        modelPass(model_, withChanges ? changes : nullptr, false);
        checkSavedState();

        float bound = runningRate_ >= audioRateFloor ? outputGainBound * peakInput_ : FLT_MAX;
        for (int32 b = 0; b < numOutputs; ++b) {
            const float* out = outPointers[b][0];
            for (int32 i = 0; i < numSamples; ++i) {
                FUZZ_CHECK(!finiteInput || isClean(out[i], bound),
                           "output finite, normal and bounded");
                FUZZ_CHECK(busesActive_ || out[i] == 0.0f, "an inactive processor is silent");
            }
        }
    }

    FuzzInput& in_;
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
    float model_[2] = {1000.0f, 0.0f};
    bool inputActive_ = false;
    bool outputActive_ = false;
    bool busesActive_ = false;
    float takenRate_ = 44100.0f;   // from the last setupProcessing accepted
    float runningRate_ = 44100.0f; // the filter's, from the last setActive(true)
    float peakInput_ = 0.0f;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    Session session(in);
    for (int op = 0; op < 64 && !in.empty(); ++op) {
        session.step();
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Fuzzes the state streams a host hands to the processor's setState and the
// controller's setComponentState: their length, their bytes, and whether
// seek, tell or read fail, misreport or deliver short.
//
// Input: byte 0 holds fault bits, bytes 1 to 3 their arguments, the rest is
// the stream's content.
//   bit 0  seek to the end fails          bit 4  tell reports content length + (int8) byte 2
//   bit 1  tell fails                     bit 5  tell reports a negative length, or with bit 6
//   bit 2  seek to the start fails               one no heap can give
//   bit 3  reads deliver at most byte 1   bit 7  the stream starts at position byte 3
//
// Invariants: a blob is accepted exactly when the stream delivers what it
// claims and the rules of each reader hold (processor: 8 bytes, controller:
// 8 or more; no NaN in the first two floats). A refused blob changes
// nothing. An accepted one stores its values clamped into their ranges, and
// getState then writes exactly those 8 bytes, which load and save back
// unchanged.
#include <stdint.h>

#include <bit>

#include "fuzz_input.h"
#include "plugin_objects.h"

// A told length no heap can give must make malloc fail, not end the run.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

struct StreamPlan {
    uint8_t faults;
    uint8_t readCap;
    int8_t lengthError;
    uint8_t startPosition;
    std::vector<uint8_t> content;

    bool failsSeekEnd() const { return faults & 0x01; }
    bool failsTell() const { return faults & 0x02; }
    bool failsSeekStart() const { return faults & 0x04; }
    bool capsReads() const { return faults & 0x08; }

    int64 toldLength() const {
        int64 length = static_cast<int64>(content.size());
        if (faults & 0x20) {
            return faults & 0x40 ? (int64{1} << 44) + lengthError : -1 - (lengthError & 0x7F);
        }
        return faults & 0x10 ? length + lengthError : length;
    }

    void applyTo(ByteStream& stream) const {
        if (failsSeekEnd()) {
            stream.failSeek(kIBSeekEnd);
        }
        if (failsTell()) {
            stream.failTell();
        }
        if (failsSeekStart()) {
            stream.failSeek(kIBSeekSet);
        }
        if (capsReads()) {
            stream.capReads(readCap);
        }
        if (faults & 0x30) {
            stream.reportTell(toldLength());
        }
        if (faults & 0x80) {
            stream.setPosition(startPosition);
        }
    }

    // How many bytes a reader gets, or -1 when reading fails. Reads start at
    // position 0 and must bring the whole told length in one call.
    int64 deliveredLength() const {
        if (failsSeekEnd() || failsTell() || failsSeekStart()) {
            return -1;
        }
        int64 told = toldLength();
        if (told <= 0) {
            return 0;
        }
        bool fits = told <= static_cast<int64>(content.size()) && (!capsReads() || told <= readCap);
        return fits ? told : -1;
    }
};

bool firstTwoFloatsAreNumbers(const std::vector<uint8_t>& content) {
    uint32_t bits[2];
    memcpy(bits, content.data(), 8);
    return !isNaNBits(bits[0]) && !isNaNBits(bits[1]);
}

std::vector<uint8_t> clampedBlob(const std::vector<uint8_t>& content) {
    float values[2];
    memcpy(values, content.data(), 8);
    return blobOf(clampToRange(0, values[0]), clampToRange(1, values[1]));
}

std::vector<uint64_t> normalizedBits(IEditController* controller) {
    std::vector<uint64_t> bits;
    for (ParamID id : parameterIds) {
        bits.push_back(
            std::bit_cast<uint64_t>(controller->vtbl->getParamNormalized(controller, id)));
    }
    return bits;
}

// Values a refusal must leave in place: not the defaults, so that a refusal
// which resets is caught too.
const std::vector<uint8_t> earlierState = blobOf(1234.5f, -7.25f);

void fuzzProcessor(const StreamPlan& plan, int64 delivered) {
    IComponent* component = createProcessor();
    FUZZ_CHECK(loadState(component, earlierState) == kResultOk, "a valid state loads");
    const std::vector<uint8_t> before = savedState(component);

    ByteStream stream(plan.content);
    plan.applyTo(stream);
    tresult result = component->vtbl->setState(component, stream.iface());
    bool acceptable = delivered == 8 && firstTwoFloatsAreNumbers(plan.content);
    FUZZ_CHECK(result == (acceptable ? kResultOk : kResultFalse),
               "setState accepts exactly the readable 8-byte blobs without NaN");

    std::vector<uint8_t> after = savedState(component);
    if (!acceptable) {
        FUZZ_CHECK(after == before, "a refused state changes nothing");
    } else {
        FUZZ_CHECK(after == clampedBlob(plan.content), "an accepted state is stored clamped");
    }
    // The audio side takes the state; saving it again changes nothing, and
    // the saved bytes load and save back as they are.
    auto* processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    ProcessData noAudio{};
    component->vtbl->setActive(component, 1);
    FUZZ_CHECK(processor->vtbl->process(processor, &noAudio) == kResultOk, "process answers ok");
    processor->vtbl->release(processor);
    FUZZ_CHECK(savedState(component) == after, "the audio side keeps the state");
    FUZZ_CHECK(loadState(component, after) == kResultOk, "a saved state loads");
    FUZZ_CHECK(savedState(component) == after, "a saved state saves back unchanged");
    destroy(component);
}

void fuzzController(const StreamPlan& plan, int64 delivered) {
    IEditController* controller = createController();
    ByteStream earlier(earlierState);
    FUZZ_CHECK(controller->vtbl->setComponentState(controller, earlier.iface()) == kResultOk,
               "a valid state loads");
    const std::vector<uint64_t> before = normalizedBits(controller);

    ByteStream stream(plan.content);
    plan.applyTo(stream);
    tresult result = controller->vtbl->setComponentState(controller, stream.iface());
    bool acceptable = delivered >= 8 && firstTwoFloatsAreNumbers(plan.content);
    FUZZ_CHECK(result == (acceptable ? kResultOk : kResultFalse),
               "setComponentState accepts exactly the readable blobs of 8 bytes or more");

    if (!acceptable) {
        FUZZ_CHECK(normalizedBits(controller) == before, "a refused state changes nothing");
    } else {
        float values[2];
        memcpy(values, clampedBlob(plan.content).data(), 8);
        for (size_t j = 0; j < 2; ++j) {
            double expected = controller->vtbl->plainParamToNormalized(
                controller, parameterIds[j], static_cast<double>(values[j]));
            double shown = controller->vtbl->getParamNormalized(controller, parameterIds[j]);
            FUZZ_CHECK(std::bit_cast<uint64_t>(shown) == std::bit_cast<uint64_t>(expected),
                       "an accepted state is stored clamped");
            FUZZ_CHECK(shown >= 0.0 && shown <= 1.0, "stored values lie inside their ranges");
        }
    }
    destroy(controller);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    StreamPlan plan;
    plan.faults = input.byte();
    plan.readCap = input.byte();
    plan.lengthError = input.value<int8_t>();
    plan.startPosition = input.byte();
    plan.content = input.rest();
    int64 delivered = plan.deliveredLength();
    fuzzProcessor(plan, delivered);
    fuzzController(plan, delivered);
    return 0;
}

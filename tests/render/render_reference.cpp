// SPDX-License-Identifier: MIT
// Renders a long, fixed, pseudo-random session through the built bundle as a
// host would: noise with quiet and subnormal stretches, blocks of random
// length, random automation of both parameters, saved states restored in
// between, a reset and a change of sample rate. Every build renders the same
// session, so the outputs of two builds must agree bit for bit.
//
//   render_reference MODULE OUTPUT.f32          write the output (raw float32)
//   render_reference MODULE --compare REF.f32   compare with an earlier output
//
// Exit status: 0 written or identical, 1 different, 2 could not run.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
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
constexpr size_t sessionSamples = size_t{1} << 21;
constexpr int32 maxBlock = 2048;

// splitmix64: the same numbers from every compiler and library.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    // Uniform in [0, 1), exact in double.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    float sample() {
        return static_cast<float>(static_cast<int32_t>(next() >> 40) - 0x800000) * 0x1.0p-23f;
    }

  private:
    uint64_t state_;
};

class Session {
  public:
    bool open(const char* binary) {
        if (!module_.open(binary)) {
            fprintf(stderr, "render_reference: %s\n", module_.error().c_str());
            return false;
        }
        component_ =
            hostCreate<IComponent>(module_.factory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
        if (!component_) {
            fprintf(stderr, "render_reference: no processor\n");
            return false;
        }
        processor_ = hostQuery<IAudioProcessor>(component_, Steinberg_Vst_IAudioProcessor_iid);
        SpeakerArrangement mono = 0x80000;
        if (!processor_ || component_->vtbl->initialize(component_, &context_) != kResultOk ||
            processor_->vtbl->setBusArrangements(processor_, &mono, 1, &mono, 1) != kResultOk ||
            component_->vtbl->activateBus(component_, kAudio, kInput, 0, 1) != kResultOk ||
            component_->vtbl->activateBus(component_, kAudio, kOutput, 0, 1) != kResultOk ||
            !start(48000.0)) {
            fprintf(stderr, "render_reference: the processor refused the host's setup\n");
            return false;
        }
        return true;
    }

    bool start(double sampleRate) {
        ProcessSetup setup{0, kSample32, maxBlock, sampleRate};
        if (processor_->vtbl->setupProcessing(processor_, &setup) != kResultOk ||
            component_->vtbl->setActive(component_, 1) != kResultOk) {
            return false;
        }
        // As hosts do; the plug-in has nothing to start and may say so.
        processor_->vtbl->setProcessing(processor_, 1);
        return true;
    }
    void stop() {
        processor_->vtbl->setProcessing(processor_, 0);
        component_->vtbl->setActive(component_, 0);
    }

    void close() {
        if (component_) {
            stop();
            component_->vtbl->terminate(component_);
            if (processor_) {
                processor_->vtbl->release(processor_);
            }
            component_->vtbl->release(component_);
        }
        module_.exit();
    }

    void process(const float* in, float* out, int32 count, IParameterChanges* changes) {
        processMono(processor_, const_cast<float*>(in), out, count, changes);
    }

    void restore(float cutoff, float gain) {
        std::vector<uint8_t> blob(8);
        memcpy(blob.data(), &cutoff, 4);
        memcpy(blob.data() + 4, &gain, 4);
        ByteStream stream(blob);
        component_->vtbl->setState(component_, stream.iface());
    }

  private:
    PluginModule module_;
    FUnknown context_{};
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
};

// A normalized automation value: mostly anywhere, sometimes the ends.
double automationValue(Random& random) {
    switch (random.below(16)) {
        case 0:
            return 0.0;
        case 1:
            return 1.0;
        default:
            return random.unit();
    }
}

// One queue of 1 to 4 points at rising offsets within the block.
void automate(ParamValueQueue& queue, Random& random, int32 blockLength) {
    queue.clear();
    int32 offset = random.below(3) == 0
                       ? 0
                       : static_cast<int32>(random.below(static_cast<uint32_t>(blockLength)));
    for (uint32_t points = 1 + random.below(4); points > 0 && offset < blockLength; --points) {
        queue.add(offset, automationValue(random));
        offset += 1 + static_cast<int32>(random.below(static_cast<uint32_t>(blockLength)));
    }
}

std::vector<float> render(Session& session) {
    Random random(0x48533152454E4445u);
    std::vector<float> output(sessionSamples);
    std::vector<float> input(maxBlock);
    ParamValueQueue cutoff(cutoffId);
    ParamValueQueue gain(gainId);
    ParamValueQueue stranger(0x12345678);
    stranger.add(0, 0.5);
    float level = 1.0f;
    size_t done = 0;
    bool rateChanged = false;
    while (done < sessionSamples) {
        int32 length = static_cast<int32>(random.below(maxBlock + 1));
        length = static_cast<int32>(
            std::min<size_t>(static_cast<size_t>(length), sessionSamples - done));

        // Loud and quiet noise, with short silent and subnormal stretches.
        const bool hushed = level == 0.0f || level < 1e-30f;
        if (random.below(hushed ? 4 : 64) == 0) {
            const float levels[] = {1.0f, 1.0f, 1.0f, 0.25f, 0.25f, 1e-3f, 0.0f, 1e-39f};
            level = levels[random.below(8)];
        }
        for (int32 i = 0; i < length; ++i) {
            input[static_cast<size_t>(i)] = random.sample() * level;
        }

        ParamChanges changes;
        if (random.below(3) == 0) {
            automate(cutoff, random, std::max(length, 1));
            changes.addQueue(&cutoff);
        }
        if (random.below(3) == 0) {
            automate(gain, random, std::max(length, 1));
            changes.addQueue(&gain);
        }
        if (random.below(50) == 0) {
            changes.addQueue(&stranger);
        }
        if (random.below(200) == 0) {
            // A host restoring a project between two blocks, in plain units.
            // The gain is drawn first, in a statement of its own: the order in
            // which a call's arguments are evaluated is the compiler's choice
            // (GCC takes x86-64's from last to first, arm64's from first to last).
            const float restoredGain = static_cast<float>(-20.0 + random.unit() * 40.0);
            const float restoredCutoff = static_cast<float>(20.0 + random.unit() * 19980.0);
            session.restore(restoredCutoff, restoredGain);
        }
        if (!rateChanged && done >= sessionSamples / 2) {
            // Reset and change of sample rate halfway.
            rateChanged = true;
            session.stop();
            session.start(44100.0);
        }
        session.process(input.data(), output.data() + done, length, changes.iface());
        done += static_cast<size_t>(length);
    }
    return output;
}

// Silence or a non-finite sample means the session did not really run.
bool plausible(const std::vector<float>& output) {
    bool sound = false;
    for (float sample : output) {
        if (!std::isfinite(sample)) {
            fprintf(stderr, "render_reference: non-finite output\n");
            return false;
        }
        sound = sound || sample != 0.0f;
    }
    if (!sound) {
        fprintf(stderr, "render_reference: silent output\n");
    }
    return sound;
}

bool readFile(const char* path, std::vector<float>& samples) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        return false;
    }
    samples.assign(sessionSamples + 1, 0.0f);
    size_t count = fread(samples.data(), sizeof(float), samples.size(), file);
    fclose(file);
    samples.resize(count);
    return true;
}

bool writeFile(const char* path, const std::vector<float>& samples) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        return false;
    }
    bool written = fwrite(samples.data(), sizeof(float), samples.size(), file) == samples.size();
    return fclose(file) == 0 && written;
}

int compare(const std::vector<float>& output, const char* referencePath) {
    std::vector<float> reference;
    if (!readFile(referencePath, reference)) {
        fprintf(stderr, "render_reference: cannot read %s\n", referencePath);
        return 2;
    }
    if (reference.size() != output.size()) {
        printf("different: %zu reference samples, %zu rendered\n", reference.size(), output.size());
        return 1;
    }
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < output.size(); ++i) {
        if (std::bit_cast<uint32_t>(output[i]) != std::bit_cast<uint32_t>(reference[i])) {
            first = differing == 0 ? i : first;
            ++differing;
        }
    }
    if (differing != 0) {
        printf("different: %zu of %zu samples, the first at %zu: 0x%08X, reference 0x%08X\n",
               differing, output.size(), first, std::bit_cast<uint32_t>(output[first]),
               std::bit_cast<uint32_t>(reference[first]));
        return 1;
    }
    printf("identical: %zu samples\n", output.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool comparing = argc == 4 && strcmp(argv[2], "--compare") == 0;
    if (argc != 3 && !comparing) {
        fprintf(stderr, "usage: render_reference MODULE OUTPUT.f32\n"
                        "       render_reference MODULE --compare REFERENCE.f32\n");
        return 2;
    }
    Session session;
    bool opened = session.open(argv[1]);
    std::vector<float> output;
    if (opened) {
        output = render(session);
    }
    session.close();
    if (!opened || !plausible(output)) {
        return 2;
    }
    int status = 0;
    if (comparing) {
        status = compare(output, argv[3]);
    } else if (writeFile(argv[2], output)) {
        printf("wrote %zu samples to %s\n", output.size(), argv[2]);
    } else {
        fprintf(stderr, "render_reference: cannot write %s\n", argv[2]);
        status = 2;
    }
    // Windows buffers a piped stdout fully: hand the line over before exit.
    fflush(stdout);
    return status;
}

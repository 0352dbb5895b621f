// SPDX-License-Identifier: MIT
#include "reference_session.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Renders a fixed pseudo-random session through a ReferenceHost, then either writes the samples as
// raw floats or compares them bit for bit with an earlier output. referenceMain opens the host,
// render draws block lengths, noise, parameter points and restored states from one seeded Random,
// and plausible screens the result before writeFile or compare gets it. Since those draws share
// one generator state, adding, removing or reordering a single draw changes what follows, and
// outputs rendered earlier no longer match.
constexpr size_t sessionSamples = size_t{1} << 21;

// splitmix64: the same numbers from every compiler and library.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        // Unsigned addition wraps modulo 2^64, and the step is odd, so the state takes every
        // 64-bit value before it repeats.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    // Uniform in [0, 1), exact in double.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // The top 24 bits, less 0x800000, give -8388608 to 8388607; scaled by 2^-23 that is -1.0 to
    // just under 1.0. Every such integer fits a float's significand, so nothing rounds: 0xC00000
    // gives exactly 0.5.
    float sample() {
        return static_cast<float>(static_cast<int32_t>(next() >> 40) - 0x800000) * 0x1.0p-23f;
    }

  private:
    uint64_t state_;
};

// A normalized automation value: mostly anywhere, sometimes the ends.
double automationValue(Random& random) {
    // unit() can never return 1.0 and hardly ever 0.0, so the two ends get a case each.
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
void automate(ReferencePoints& queue, Random& random, int32_t blockLength) {
    queue.points.clear();
    // blockLength must be at least 1, because below() takes a remainder by it. The first offset is
    // always inside the block, so a queue never ends up empty.
    int32_t offset = random.below(3) == 0
                         ? 0
                         : static_cast<int32_t>(random.below(static_cast<uint32_t>(blockLength)));
    // Each step is at least 1, so no two points share an offset. With blockLength 100, a first
    // offset of 40 and a step of 70, the next would be 110 and the queue ends at one point,
    // whatever count was drawn.
    for (uint32_t points = 1 + random.below(4); points > 0 && offset < blockLength; --points) {
        queue.points.emplace_back(offset, automationValue(random));
        offset += 1 + static_cast<int32_t>(random.below(static_cast<uint32_t>(blockLength)));
    }
}

std::vector<float> render(ReferenceHost& session) {
    Random random(0x48533152454E4445u);
    std::vector<float> output(sessionSamples);
    std::vector<float> input(referenceMaxBlock);
    ReferencePoints cutoff{referenceCutoffId, {}};
    ReferencePoints gain{referenceGainId, {}};
    const ReferencePoints stranger{referenceStrangerId, {{0, 0.5}}};
    float level = 1.0f;
    size_t done = 0;
    bool rateChanged = false;
    while (done < sessionSamples) {
        // Zero is a possible length: such a block still reaches the host with its changes but does
        // not advance the session.
        int32_t length = static_cast<int32_t>(random.below(referenceMaxBlock + 1));
        length = static_cast<int32_t>(
            std::min<size_t>(static_cast<size_t>(length), sessionSamples - done));

        // Loud and quiet noise, with short silent and subnormal stretches.
        const bool hushed = level == 0.0f || level < 1e-30f;
        // Quiet levels are redrawn about every 4 blocks, the others about every 64, which keeps
        // the hushed stretches short.
        if (random.below(hushed ? 4 : 64) == 0) {
            const float levels[] = {1.0f, 1.0f, 1.0f, 0.25f, 0.25f, 1e-3f, 0.0f, 1e-39f};
            level = levels[random.below(8)];
        }
        for (int32_t i = 0; i < length; ++i) {
            // One draw per sample even at level 0, so the level does not alter how many numbers a
            // block uses up.
            input[static_cast<size_t>(i)] = random.sample() * level;
        }

        std::vector<ReferencePoints> changes;
        if (random.below(3) == 0) {
            // An empty block counts as length 1 here, which leaves offset 0 as the only possible
            // point.
            automate(cutoff, random, std::max(length, 1));
            changes.push_back(cutoff);
        }
        if (random.below(3) == 0) {
            automate(gain, random, std::max(length, 1));
            changes.push_back(gain);
        }
        if (random.below(50) == 0) {
            changes.push_back(stranger);
        }
        if (random.below(200) == 0) {
            // A host restoring a project between two blocks, in plain units.
            // The gain is drawn first, in a statement of its own: the order in
            // which a call's arguments are evaluated is the compiler's choice
            // (GCC takes x86-64's from last to first, arm64's from first to last).
            const float restoredGain = static_cast<float>(-20.0 + random.unit() * 40.0);
            // A draw of 0.5 gives 10010 here, and 0 for the gain above.
            const float restoredCutoff = static_cast<float>(20.0 + random.unit() * 19980.0);
            session.restore(restoredCutoff, restoredGain);
        }
        // Block lengths are random, so `done` rarely lands exactly on the half; the flag keeps the
        // restart to the first block at or past it.
        if (!rateChanged && done >= sessionSamples / 2) {
            // Reset and change of sample rate halfway.
            rateChanged = true;
            session.restart(44100.0);
        }
        session.process(input.data(), output.data() + done, length, changes);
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
        // Negative zero compares equal to 0.0f, so it still counts as silence.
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
    // Room for one sample more than a session: a longer reference then reads as a different size
    // instead of passing as a match on its first part.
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
    // fclose flushes what is still buffered, so its failure also means the file is incomplete. It
    // stands first so that the file is closed even after a short write.
    return fclose(file) == 0 && written;
}

int compare(const std::vector<float>& output, const char* referencePath) {
    std::vector<float> reference;
    if (!readFile(referencePath, reference)) {
        fprintf(stderr, "render_reference: cannot read %s\n", referencePath);
        return 2;
    }
    // Equal sizes also keep reference[i] in range in the loop below.
    if (reference.size() != output.size()) {
        printf("different: %zu reference samples, %zu rendered\n", reference.size(), output.size());
        return 1;
    }
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < output.size(); ++i) {
        // Comparing bits tells 0.0 from -0.0, which == would treat as equal.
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

int referenceMain(int argc, char** argv, ReferenceHost& session) {
    bool comparing = argc == 4 && strcmp(argv[2], "--compare") == 0;
    if (argc != 3 && !comparing) {
        fprintf(stderr,
                "usage: %s MODULE OUTPUT.f32\n"
                "       %s MODULE --compare REFERENCE.f32\n",
                argv[0], argv[0]);
        return 2;
    }
    bool opened = session.open(argv[1], 48000.0);
    std::vector<float> output;
    if (opened) {
        output = render(session);
    }
    session.close();
    // A failed open leaves the output empty; testing it first avoids a misleading report of
    // silence.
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

// SPDX-License-Identifier: MIT
// The long, fixed, pseudo-random session every build renders through its
// plug-in, whatever the format: noise with quiet and subnormal stretches,
// blocks of random length, random automation of both parameters as VST 3
// hosts send it (points at offsets in a block, normalized), saved states
// restored in between, and a restart at another sample rate halfway. A
// format's host turns each block into its own calls; the outputs of two
// builds, or of two formats, must agree bit for bit.
//
//   PROGRAM MODULE OUTPUT.f32          write the output (raw float32)
//   PROGRAM MODULE --compare REF.f32   compare with an earlier output
//
// Exit status: 0 written or identical, 1 different, 2 could not run.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

inline constexpr uint32_t referenceCutoffId = 0x6A566FCD;
inline constexpr uint32_t referenceGainId = 0x686AF6FF;
// A parameter the plug-in does not have, which it must ignore.
inline constexpr uint32_t referenceStrangerId = 0x12345678;
inline constexpr int32_t referenceMaxBlock = 2048;

// One parameter's points in one block: rising offsets, normalized values.
struct ReferencePoints {
    uint32_t id;
    std::vector<std::pair<int32_t, double>> points;
};

// What a format's host does with the session.
class ReferenceHost {
  public:
    virtual ~ReferenceHost() = default;
    // Loads the module and starts one instance at `sampleRate`, blocks of at
    // most referenceMaxBlock. False, with the reason printed, when it cannot.
    virtual bool open(const char* module, double sampleRate) = 0;
    // Stops the instance and starts it again at another rate.
    virtual void restart(double sampleRate) = 0;
    // A host restoring a project between two blocks: the 8-byte state.
    virtual void restore(float cutoff, float gain) = 0;
    virtual void process(const float* in, float* out, int32_t count,
                         const std::vector<ReferencePoints>& changes) = 0;
    virtual void close() = 0;
};

// Runs the session through `host` as the program's arguments say.
int referenceMain(int argc, char** argv, ReferenceHost& host);

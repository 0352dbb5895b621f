// SPDX-License-Identifier: MIT
// What a render needs of a plug-in for a run of a file's channels (one, or a
// stereo pair in one instance): its own instance, started at the render's
// rate with the settings that hold from the first sample, then fed block by
// block. A plug-in format is one implementation of this.
#pragma once

#include <stdint.h>

#include <vector>

#include "plugin_instance.h"

class ChannelProcessor {
  public:
    virtual ~ChannelProcessor() = default;
    // One block of at most the block size the processor was made for, on
    // each of the channels it was made for. The `changes` (parameter, value
    // in the format's own terms) take effect at its first sample; empty for
    // none. `inputs` and `outputs` hold one buffer per channel, all separate.
    virtual void process(float** inputs, float** outputs, int32_t count,
                         const std::vector<ParameterValue>& changes) = 0;
};

// SPDX-License-Identifier: MIT
// What a render needs of a plug-in for one channel: its own instance, started
// at the render's rate with the settings that hold from the first sample,
// then fed block by block. A plug-in format is one implementation of this.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_instance.h"
#include "plugin_module.h"

class ChannelProcessor {
  public:
    virtual ~ChannelProcessor() = default;
    // One block of at most the block size the processor was made for. The
    // `changes` (parameter, normalized value) take effect at its first
    // sample; empty for none. `input` and `output` are separate buffers.
    virtual void process(float* input, float* output, int32_t count,
                         const std::vector<ParameterValue>& changes) = 0;
};

// A started instance of the module's effect. Null, with `error` set, when
// it cannot be made or started.
std::unique_ptr<ChannelProcessor> makeChannelProcessor(const PluginModule& module, double rate,
                                                       int32_t blockSize,
                                                       const std::vector<ParameterValue>& initial,
                                                       std::string& error);

// SPDX-License-Identifier: MIT
// A plug-in as a render sees it, whatever its format: its parameters, the
// values its processors take for plain ones (in the parameters' units), and
// processors for a file's channels: one per channel, or one for all of a
// file's channels where the format runs them in one instance. Safe to use
// from several renders at once.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "channel_processor.h"
#include "plugin_instance.h"

struct RenderParameter {
    ParamID id = 0;         // the format's own
    std::string title;      // what --set names it by
    std::string symbol;     // another name it answers to; may be empty
    std::string units;      // "Hz", "dB", or empty
    ParamValue initial = 0; // its default, as a value the processors take
};

class RenderPlugin {
  public:
    virtual ~RenderPlugin() = default;

    virtual const std::vector<RenderParameter>& parameters() const = 0;
    // The value the processors take for `plain`, not yet held to the
    // parameter's range; NaN for none.
    virtual ParamValue valueFromPlain(ParamID id, double plain) const = 0;
    // The nearest value within the parameter's range.
    virtual ParamValue withinRange(ParamID id, ParamValue value) const = 0;
    virtual double plainFromValue(ParamID id, ParamValue value) const = 0;

    // How many of a file's `channels` one processor takes: 1, or all.
    virtual int processorChannels(int channels) const {
        (void)channels;
        return 1;
    }
    // A started instance for `channels` channels (1, or what
    // processorChannels gives), its parameters at their defaults but for the
    // `initial` values. Null, with `error` set, when it cannot be made or
    // started.
    virtual std::unique_ptr<ChannelProcessor>
    makeProcessor(double rate, int32_t blockSize, int channels,
                  const std::vector<ParameterValue>& initial, std::string& error) const = 0;
};

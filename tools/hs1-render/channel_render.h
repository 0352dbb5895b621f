// SPDX-License-Identifier: MIT
// The render: one plug-in instance per channel of the source, as hosts run
// a mono effect on a wider track, fed block by block with the plan's
// settings and automation, into the writer. Reading, the channels and
// writing run on threads of their own, a few chunks apart, each step on a
// core of `cores` (on the calling thread, in turn, when that is one); the
// file is the same either way.
#pragma once

#include <functional>
#include <string>

#include "audio_file.h"
#include "core_share.h"
#include "non_finite.h"
#include "plugin_settings.h"
#include "render_plugin.h"

struct RenderResult {
    int64_t frames = 0;
    int64_t clippedSamples = 0;
    NonFiniteTally nonFiniteInput;
    int64_t silencedSamples = 0; // non-finite outputs written as silence
};

// `progress` is told the frames done so far, from the calling thread. False,
// with `error` set, when an instance cannot be made or started, or the
// writer fails.
bool renderChannels(const RenderPlugin& plugin, const ParameterPlan& plan, int32_t blockSize,
                    AudioSource& source, AudioFileWriter& writer, CoreShare& cores,
                    const std::function<void(int64_t)>& progress, RenderResult& result,
                    std::string& error);

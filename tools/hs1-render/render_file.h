// SPDX-License-Identifier: MIT
// One input rendered into one output file, through plug-in instances of its
// own, one processor per channel. Safe to run for several files at once on
// one plug-in.
#pragma once

#include <string>

#include "core_share.h"
#include "job_plan.h"
#include "plugin_settings.h"
#include "progress.h"
#include "render_options.h"
#include "render_plugin.h"

// The demo signal's rate when neither --rate nor --response names one.
inline constexpr double defaultRate = 48000;

// Reports the written file on stdout, notes and warnings on stderr, and
// each rendered chunk to `progress`; `rendered` counts its frames. Its steps
// run on `cores`, shared with the other files of a batch. False, with `error` set, when
// the input cannot be read, the output cannot hold it or be written, or the plug-in fails; the
// output is then left as it was.
bool renderFile(const RenderJob& job, const RenderPlugin& plugin, const ParameterPlan& plan,
                const RenderOptions& options, CoreShare& cores, ProgressLine& progress,
                int64_t& rendered, std::string& error);

// SPDX-License-Identifier: MIT
// Rendering through an LV2 plug-in (--plugin names a .lv2 bundle or a URI):
// one instance per channel, --set values and --automate lanes as the
// control ports' plain values, taken at each block's start, as the VST 3
// path hands them over.
#pragma once

#include <vector>

#include "job_plan.h"
#include "render_options.h"

// Renders every job in turn, reporting each written file on stdout and each
// failure on stderr. Returns the exit status: 0, 1 when a file failed, 2
// for settings the plug-in cannot take.
int renderThroughLv2(const RenderOptions& options, const std::vector<RenderJob>& jobs);

// SPDX-License-Identifier: MIT
// Which file each input is rendered into: the -o file for one input, the
// input's own name inside the output directory for several. Everything
// that can be seen from the names alone is checked here, before anything
// is loaded or rendered.
#pragma once

#include <string>
#include <vector>

#include "render_options.h"

struct RenderJob {
    std::string input; // empty: the built-in demo signal
    std::string output;
};

// False, with `error` set, for outputs that cannot be written as asked: an
// extension that names no format, a missing output directory, two inputs
// of one name, an output that is its own input (without --in-place), or
// --float or --quality that no output can take.
bool planJobs(const RenderOptions& options, std::vector<RenderJob>& jobs, std::string& error);

// SPDX-License-Identifier: MIT
// The renders of a command line: every job on a pool of worker threads, one
// progress line for all of them. A file that fails is reported and skipped;
// the others are still written.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "job_plan.h"
#include "plugin_settings.h"
#include "progress.h"
#include "render_options.h"
#include "render_plugin.h"

class RenderBatch {
  public:
    RenderBatch(const RenderOptions& options, std::vector<RenderJob> jobs);

    // Opens every input once to learn its length and rate; an input that
    // cannot be read is reported on stderr and left out. Returns how many
    // can be rendered.
    size_t probe();
    // The rate of the first input that can be rendered; 0 for none.
    int firstRate() const;
    // Renders what probe() kept on options.jobs threads (default: one per
    // core). Returns the number of files that failed, probe()'s included.
    int run(const RenderPlugin& plugin, const ParameterPlan& plan);

    size_t size() const { return jobs_.size(); }

  private:
    struct Entry {
        RenderJob job;
        int64_t frames = 0;
        int rate = 0;
        int channels = 0;
        bool readable = false;
    };

    // Each chunk start to end on one worker; for as many files as cores or more.
    int renderInTurns(const std::vector<const Entry*>& work, size_t cores,
                      const RenderPlugin& plugin, const ParameterPlan& plan,
                      ProgressLine& progress);
    // A file's steps on several cores at once; for fewer files than cores.
    int renderOverlapped(const std::vector<const Entry*>& work, size_t cores,
                         const RenderPlugin& plugin, const ParameterPlan& plan,
                         ProgressLine& progress);
    // `wanted`, or fewer where the open-file limit leaves room for fewer (said
    // when -j asked for them).
    size_t filesAtOnce(size_t wanted) const;

    const RenderOptions& options_;
    std::vector<Entry> jobs_;
    int failures_ = 0;
};

// SPDX-License-Identifier: MIT
// One input rendered into one output file, through plug-in instances of its
// own, one processor per channel or one for all channels: opened, rendered chunk by chunk (on one
// thread a chunk at a time, or with its steps overlapped on several cores),
// and put in place. Safe to run for several files at once on one plug-in.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "audio_file.h"
#include "core_share.h"
#include "job_plan.h"
#include "plugin_settings.h"
#include "progress.h"
#include "render_chunk.h"
#include "render_options.h"
#include "render_plugin.h"

// The demo signal's rate when neither --rate nor --response names one.
inline constexpr double defaultRate = 48000;

// Notes and warnings go to stderr and each written chunk to `progress`. Every
// call that fails sets `error` and leaves the output as it was.
class FileRender {
  public:
    FileRender(const RenderJob& job, const RenderPlugin& plugin, const ParameterPlan& plan,
               const RenderOptions& options, ProgressLine& progress);
    FileRender(const FileRender&) = delete;
    FileRender& operator=(const FileRender&) = delete;

    // False when the input cannot be read, the output cannot hold it or be
    // opened, or an instance cannot be made or started.
    bool open(std::string& error);
    // The next chunk, every step on the calling thread, in `chunk`, which may
    // carry other files' chunks between calls. `ended` once every chunk is
    // written. False when the writer fails.
    bool renderChunk(Chunk& chunk, bool& ended, std::string& error);
    // Every chunk left, its steps overlapped on `cores`. False when the writer fails.
    bool renderOverlapped(CoreShare& cores, std::string& error);
    // Puts the output in place and reports it on stdout, what the render met on stderr.
    bool finish(std::string& error);

    // Frames written so far.
    int64_t rendered() const { return steps_ ? steps_->framesWritten() : 0; }

  private:
    void reportNonFinite() const;

    const RenderJob& job_;
    const RenderPlugin& plugin_;
    const ParameterPlan& plan_;
    const RenderOptions& options_;
    ProgressLine& progress_;
    std::unique_ptr<AudioSource> source_;
    int fileRate_ = 0;
    AudioFileWriter writer_;
    std::unique_ptr<ChunkSteps> steps_;
};

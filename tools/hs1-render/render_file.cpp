// SPDX-License-Identifier: MIT
#include "render_file.h"

#include <stdio.h>

#include <memory>

#include "audio_file.h"
#include "channel_render.h"
#include "demo_signal.h"
#include "output_format.h"

namespace {

std::unique_ptr<AudioSource> openSource(const RenderJob& job, const RenderOptions& options,
                                        std::string& error) {
    if (job.input.empty()) {
        return std::make_unique<DemoSignal>(
            static_cast<int>(options.rate > 0 ? options.rate : defaultRate));
    }
    auto reader = std::make_unique<AudioFileReader>();
    if (!reader->open(job.input, error)) {
        return nullptr;
    }
    return reader;
}

// The plug-in sees the input as it is, as in a host; what the file then
// holds of its non-finite output depends on the format.
void reportNonFinite(const RenderJob& job, const RenderResult& result, int rate,
                     ProgressLine& progress) {
    const NonFiniteTally& tally = result.nonFiniteInput;
    if (tally.count == 0) {
        return;
    }
    char where[96];
    snprintf(where, sizeof where, "the first at frame %lld (%.6g s) of channel %d",
             static_cast<long long>(tally.firstFrame), static_cast<double>(tally.firstFrame) / rate,
             tally.firstChannel + 1);
    std::string written = result.silencedSamples > 0
                              ? "; the " + std::to_string(result.silencedSamples) +
                                    " non-finite output samples are silence in " + job.output
                              : "; " + job.output + " keeps the plug-in's output as it is";
    const std::string count =
        tally.count == 1 ? "1 input sample is" : std::to_string(tally.count) + " input samples are";
    progress.print(stderr, "hs1-render: warning: " + job.input + ": " + count +
                               " not finite (NaN or infinite), " + where + written);
}

} // namespace

bool renderFile(const RenderJob& job, const RenderPlugin& plugin, const ParameterPlan& plan,
                const RenderOptions& options, CoreShare& cores, ProgressLine& progress,
                int64_t& rendered, std::string& error) {
    rendered = 0;
    std::unique_ptr<AudioSource> source = openSource(job, options, error);
    if (!source) {
        return false;
    }
    OutputRequest request{job.output,         source->format(), options.floatOutput,
                          source->channels(), source->rate(),   source->frames()};
    OutputChoice choice;
    if (!chooseOutputFormat(request, choice, error)) {
        return false;
    }
    for (const std::string& note : choice.notes) {
        progress.print(stderr, "hs1-render: note: " + note);
    }
    AudioFileWriter writer;
    if (!writer.open(job.output, choice.format, source->channels(), source->rate(), choice.rate,
                     options.quality, error)) {
        return false;
    }
    RenderResult result;
    if (!renderChannels(
            plugin, plan, options.blockSize, *source, writer, cores,
            [&](int64_t done) {
                progress.advance(done - rendered);
                rendered = done;
            },
            result, error)) {
        return false;
    }
    if (!writer.commit(error)) {
        return false;
    }

    char seconds[32];
    snprintf(seconds, sizeof seconds, "%.2f s",
             static_cast<double>(result.frames) / source->rate());
    progress.print(stdout, "Wrote " + job.output + ": " + std::to_string(source->channels()) +
                               " channel" + (source->channels() == 1 ? "" : "s") + " at " +
                               std::to_string(choice.rate) + " Hz, " + seconds + " (" +
                               describeSettings(plugin, plan.valuesAt(plugin, 0.0)) +
                               (plan.lanes().empty() ? "" : ", automated") + ")");
    reportNonFinite(job, result, source->rate(), progress);
    if (result.clippedSamples > 0) {
        progress.print(stderr, "hs1-render: warning: " + job.output + ": " +
                                   std::to_string(result.clippedSamples) +
                                   " samples went beyond full scale and were clipped; --float "
                                   "keeps them");
    }
    return true;
}

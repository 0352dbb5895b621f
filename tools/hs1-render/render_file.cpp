// SPDX-License-Identifier: MIT
#include "render_file.h"

#include <stdio.h>

#include <vector>

#include "channel_render.h"
#include "demo_signal.h"
#include "output_format.h"

namespace {

// Carries one job from its input to its finished output. Opening picks the source (the demo signal
// when the job names no input), settles the output format, makes the plug-in processors, opens the
// writer, and joins them in a ChunkSteps, which the rendering calls then drive. Finishing commits
// the writer and reports. Opening must have succeeded before either, since they use the source and
// the ChunkSteps unchecked.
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

} // namespace

FileRender::FileRender(const RenderJob& job, const RenderPlugin& plugin, const ParameterPlan& plan,
                       const RenderOptions& options, ProgressLine& progress)
    : job_(job), plugin_(plugin), plan_(plan), options_(options), progress_(progress) {}

bool FileRender::open(std::string& error) {
    source_ = openSource(job_, options_, error);
    if (!source_) {
        return false;
    }
    OutputRequest request{job_.output,         source_->format(), options_.floatOutput,
                          source_->channels(), source_->rate(),   source_->frames()};
    OutputChoice choice;
    if (!chooseOutputFormat(request, choice, error)) {
        return false;
    }
    for (const std::string& note : choice.notes) {
        progress_.print(stderr, "hs1-render: note: " + note);
    }
    // The rate of the written file, kept for the report. It can differ from the source's rate, at
    // which the processors run; the writer is given both.
    fileRate_ = choice.rate;
    // One instance per channel of the source, as hosts run a mono effect on
    // a wider track, or one for all of them where the format takes them so.
    const std::vector<ParameterValue> initial = plan_.valuesAt(plugin_, 0.0);
    const int channels = source_->channels();
    const int perProcessor = plugin_.processorChannels(channels);
    std::vector<std::unique_ptr<ChannelProcessor>> processors;
    // With 6 channels, a step of 1 makes six processors and a step of 6 makes one. The step must
    // be at least 1, or the loop would not end.
    for (int c = 0; c < channels; c += perProcessor) {
        processors.push_back(plugin_.makeProcessor(source_->rate(), options_.blockSize,
                                                   perProcessor, initial, error));
        if (!processors.back()) {
            return false;
        }
    }
    if (!writer_.open(job_.output, choice.format, source_->channels(), source_->rate(), choice.rate,
                      options_.quality, error)) {
        return false;
    }
    // ChunkSteps keeps references to the source and the writer, so it is made once both are ready.
    // As the last member declared, it is also destroyed before them.
    steps_ = std::make_unique<ChunkSteps>(plugin_, plan_, options_.blockSize, *source_, writer_,
                                          std::move(processors));
    return true;
}

bool FileRender::renderChunk(Chunk& chunk, bool& ended, std::string& error) {
    steps_->read(chunk, 1);
    ended = chunk.frames == 0;
    if (ended) {
        return true;
    }
    // Run in turn on this thread, so each processor gets its chunks in the order read, as process
    // needs.
    for (size_t p = 0; p < steps_->processors(); ++p) {
        steps_->process(chunk, p);
    }
    if (!steps_->write(chunk, error)) {
        return false;
    }
    progress_.advance(chunk.frames);
    return true;
}

// The callback gets a running total, while the progress line takes increments: with 8192 reported
// and 24576 done, it advances by 16384. The count starts at the frames already rendered, so chunks
// written earlier are not counted twice.
bool FileRender::renderOverlapped(CoreShare& cores, std::string& error) {
    int64_t reported = rendered();
    return renderChunksOverlapped(
        *steps_, cores,
        [&](int64_t done) {
            progress_.advance(done - reported);
            reported = done;
        },
        error);
}

// The plug-in sees the input as it is, as in a host; what the file then
// holds of its non-finite output depends on the format.
void FileRender::reportNonFinite() const {
    const NonFiniteTally tally = steps_->nonFiniteInput();
    if (tally.count == 0) {
        return;
    }
    const int rate = source_->rate();
    char where[96];
    // The frame is shown counted from 0, the channel from 1: frame 24000 at 48000 Hz in channel
    // index 0 reads "frame 24000 (0.5 s) of channel 1".
    snprintf(where, sizeof where, "the first at frame %lld (%.6g s) of channel %d",
             static_cast<long long>(tally.firstFrame), static_cast<double>(tally.firstFrame) / rate,
             tally.firstChannel + 1);
    std::string written = writer_.silencedSamples() > 0
                              ? "; the " + std::to_string(writer_.silencedSamples()) +
                                    " non-finite output samples are silence in " + job_.output
                              : "; " + job_.output + " keeps the plug-in's output as it is";
    const std::string count =
        tally.count == 1 ? "1 input sample is" : std::to_string(tally.count) + " input samples are";
    progress_.print(stderr, "hs1-render: warning: " + job_.input + ": " + count +
                                " not finite (NaN or infinite), " + where + written);
}

// Commits first, so that stdout announces nothing that is not in place. The warnings after it do
// not change the result.
bool FileRender::finish(std::string& error) {
    if (!writer_.commit(error)) {
        return false;
    }
    const int channels = source_->channels();
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%.2f s",
             static_cast<double>(steps_->framesWritten()) / source_->rate());
    progress_.print(stdout, "Wrote " + job_.output + ": " + std::to_string(channels) + " channel" +
                                (channels == 1 ? "" : "s") + " at " + std::to_string(fileRate_) +
                                " Hz, " + seconds + " (" +
                                describeSettings(plugin_, plan_.valuesAt(plugin_, 0.0)) +
                                (plan_.lanes().empty() ? "" : ", automated") + ")");
    reportNonFinite();
    if (writer_.clippedSamples() > 0) {
        progress_.print(stderr, "hs1-render: warning: " + job_.output + ": " +
                                    std::to_string(writer_.clippedSamples()) +
                                    " samples went beyond full scale and were clipped; --float "
                                    "keeps them");
    }
    return true;
}

// SPDX-License-Identifier: MIT
// A file's render as a run of chunks of whole blocks, each taken through three
// steps: read (its non-finite samples counted, the automation of its blocks
// looked up), the channels through their plug-in instances (one per channel,
// or one for all), and written. The steps of a chunk may run on different
// threads, one after the other; the file is the same however the chunks are
// cut and wherever they run.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "channel_processor.h"
#include "non_finite.h"
#include "plugin_settings.h"
#include "render_plugin.h"

// Frames handed to the writer at a time: whole blocks, about 8192 frames.
// Encoders and the resampler see the same calls however the render runs.
int64_t pieceFrames(int32_t blockSize);

// A parameter's new value from the block that starts at `frame` of its chunk.
struct BlockChange {
    int64_t frame;
    ParameterValue change;
};

// The buffers of one chunk on its way through the steps, in one allocation;
// one chunk may carry the chunks of several files in turn.
class Chunk {
  public:
    // Room for `frames` frames of `channels` channels. Grows only, so a chunk
    // that carries many is allocated once, and in one piece: every allocation
    // a thread makes may wait for, and hold up, the other threads' page faults.
    void fit(int64_t frames, size_t channels);

    float* input() { return storage_.data(); }              // interleaved, as read
    float* output() { return input() + room_ * channels_; } // interleaved, as written
    float* channelIn(size_t channel) { return output() + (room_ * channels_) + room_ * channel; }
    float* channelOut(size_t channel) { return channelIn(channels_) + room_ * channel; }

    std::vector<BlockChange> changes;
    int64_t firstFrame = 0; // of the file
    int64_t frames = 0;

  private:
    std::vector<float> storage_;
    size_t room_ = 0;
    size_t channels_ = 0;
};

class ChunkSteps {
  public:
    // The `processors` take the source's channels in order, each as many
    // as the others.
    ChunkSteps(const RenderPlugin& plugin, const ParameterPlan& plan, int32_t blockSize,
               AudioSource& source, AudioFileWriter& writer,
               std::vector<std::unique_ptr<ChannelProcessor>> processors);

    size_t channels() const { return channels_; }
    size_t processors() const { return processors_.size(); }
    int64_t piece() const { return piece_; }

    // Reads the next `pieces` pieces into `chunk`, fitted to them; its frames
    // are 0 at the end of the source.
    void read(Chunk& chunk, int64_t pieces);
    // The channels of processor `processor`: only one thread at a time per
    // processor, the chunks in the order read.
    void process(Chunk& chunk, size_t processor);
    // The chunks in the order read. False, with `error` set, when the writer fails.
    bool write(Chunk& chunk, std::string& error);

    int64_t framesWritten() const { return written_; }
    // Of the chunks processed so far.
    NonFiniteTally nonFiniteInput() const;

  private:
    const RenderPlugin& plugin_;
    const ParameterPlan& plan_;
    const int32_t blockSize_;
    AudioSource& source_;
    AudioFileWriter& writer_;
    std::vector<std::unique_ptr<ChannelProcessor>> processors_;
    const size_t channels_;
    const size_t perProcessor_; // channels
    const int64_t piece_;

    // The reading step's own.
    std::vector<ParameterValue> sent_; // what each instance has been sent
    int64_t readFrames_ = 0;
    // Each processor's step's own: the changes of one block, its channels'
    // buffers of one block; and each channel's non-finite input samples.
    std::vector<std::vector<ParameterValue>> blockChanges_;
    std::vector<std::vector<float*>> blockInputs_;
    std::vector<std::vector<float*>> blockOutputs_;
    std::vector<NonFiniteTally> nonFinite_;
    // The writing step's own.
    int64_t written_ = 0;
};

// SPDX-License-Identifier: MIT
#include "render_chunk.h"

#include <algorithm>

namespace {

// Stereo, the common case, with a constant stride, which the compiler turns
// into vector shuffles.
void takeChannel(const float* interleaved, size_t frames, size_t channels, size_t channel,
                 float* out) {
    // Starting at the channel's own offset leaves one stride per frame: channel 1 of 3 reads
    // interleaved samples 1, 4, 7.
    const float* from = interleaved + channel;
    if (channels == 2) {
        for (size_t i = 0; i < frames; ++i) {
            out[i] = from[2 * i];
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        out[i] = from[i * channels];
    }
}

// Frame by frame, so that every line of the output is written once.
void interleave(Chunk& chunk, size_t frames, size_t channels, float* out) {
    if (channels == 2) {
        const float* left = chunk.channelOut(0);
        const float* right = chunk.channelOut(1);
        for (size_t i = 0; i < frames; ++i) {
            out[2 * i] = left[i];
            out[2 * i + 1] = right[i];
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            out[i * channels + c] = chunk.channelOut(c)[i];
        }
    }
}

} // namespace

// Rounds 8192 frames up to whole blocks, so that a piece never ends inside one: blocks of 512 give
// 8192, blocks of 1000 give 9000, and a block of 10000 is a piece by itself. The block size must
// be above 0.
int64_t pieceFrames(int32_t blockSize) {
    int64_t blocks = (8192 + blockSize - 1) / blockSize;
    return blocks * blockSize;
}

void Chunk::fit(int64_t capacity, size_t channels) {
    room_ = static_cast<size_t>(capacity);
    channels_ = channels;
    // Both interleaved buffers, and each channel in and out.
    const size_t size = 4 * room_ * channels_;
    // Grows only, so a chunk reused for a smaller file keeps its memory. Growing can move the
    // buffers: take pointers into the chunk after this call.
    if (storage_.size() < size) {
        storage_.resize(size);
    }
}

// Channels are split evenly: 4 channels on 2 processors give each 2, and processor 1 takes
// channels 2 and 3. There must be at least one processor, as their number divides. Block changes
// and pointers are kept per processor and tallies per channel, so calls of process() for different
// processors share none of them. A lane sends nothing until it leaves its value at time 0, which
// sent_ starts with.
ChunkSteps::ChunkSteps(const RenderPlugin& plugin, const ParameterPlan& plan, int32_t blockSize,
                       AudioSource& source, AudioFileWriter& writer,
                       std::vector<std::unique_ptr<ChannelProcessor>> processors)
    : plugin_(plugin), plan_(plan), blockSize_(blockSize), source_(source), writer_(writer),
      processors_(std::move(processors)), channels_(static_cast<size_t>(source.channels())),
      perProcessor_(channels_ / processors_.size()), piece_(pieceFrames(blockSize)),
      sent_(plan.valuesAt(plugin, 0.0)), blockChanges_(processors_.size()),
      blockInputs_(processors_.size(), std::vector<float*>(perProcessor_)),
      blockOutputs_(processors_.size(), std::vector<float*>(perProcessor_)), nonFinite_(channels_) {
}

NonFiniteTally ChunkSteps::nonFiniteInput() const {
    NonFiniteTally all;
    for (const NonFiniteTally& channel : nonFinite_) {
        all.add(channel);
    }
    return all;
}

// Automation reaches each instance as one point per block at offset 0, the
// lane's value at the block's first sample, sent only when it changed. The
// processor takes a queue's offset-0 point before the block's audio and
// glides to it, so finer points would add nothing it reads.
void ChunkSteps::read(Chunk& chunk, int64_t pieces) {
    const int64_t capacity = piece_ * pieces;
    chunk.fit(capacity, channels_);
    chunk.frames = 0;
    // A source may return less than asked for. Reading on until the chunk is full or the source
    // gives nothing keeps every chunk but the last a whole number of blocks, so the block grid
    // does not shift between chunks.
    while (chunk.frames < capacity) {
        int64_t got = source_.read(chunk.input() + static_cast<size_t>(chunk.frames) * channels_,
                                   capacity - chunk.frames);
        if (got <= 0) {
            break;
        }
        chunk.frames += got;
    }
    chunk.firstFrame = readFrames_;
    chunk.changes.clear();
    for (int64_t start = 0; start < chunk.frames; start += blockSize_) {
        // Timed from the start of the file, so the chunk's size does not alter the automation:
        // frame 4800 at 48000 Hz is 0.1 s.
        double seconds = static_cast<double>(readFrames_ + start) / source_.rate();
        for (const AutomationLane& lane : plan_.lanes()) {
            ParamValue value = plan_.laneValueAt(plugin_, lane, seconds);
            for (ParameterValue& sent : sent_) {
                // sent_ carries over from one chunk to the next, so chunks must be read in file
                // order.
                if (sent.first == lane.id && sent.second != value) {
                    sent.second = value;
                    chunk.changes.push_back({start, {lane.id, value}});
                }
            }
        }
    }
    readFrames_ += chunk.frames;
}

void ChunkSteps::process(Chunk& chunk, size_t processor) {
    const size_t first = processor * perProcessor_;
    for (size_t channel = first; channel < first + perProcessor_; ++channel) {
        float* in = chunk.input();
        // Mono needs no copy: its interleaved input already is the channel.
        if (channels_ > 1) {
            in = chunk.channelIn(channel);
            takeChannel(chunk.input(), static_cast<size_t>(chunk.frames), channels_, channel, in);
        }
        nonFinite_[channel].addChannel(in, chunk.frames, static_cast<int>(channel),
                                       chunk.firstFrame);
    }
    std::vector<ParameterValue>& changes = blockChanges_[processor];
    std::vector<float*>& ins = blockInputs_[processor];
    std::vector<float*>& outs = blockOutputs_[processor];
    auto next = chunk.changes.begin();
    for (int64_t start = 0; start < chunk.frames; start += blockSize_) {
        changes.clear();
        // Relies on read() having listed the changes in ascending order, at starts of these same
        // blocks; one at any other frame would hold back all after it.
        for (; next != chunk.changes.end() && next->frame == start; ++next) {
            changes.push_back(next->change);
        }
        for (size_t c = 0; c < perProcessor_; ++c) {
            const size_t channel = first + c;
            float* in = channels_ > 1 ? chunk.channelIn(channel) : chunk.input();
            ins[c] = in + start;
            outs[c] = chunk.channelOut(channel) + start;
        }
        // The last block may be short: 1000 frames in blocks of 512 run as 512 and 488.
        auto count = static_cast<int32_t>(std::min<int64_t>(chunk.frames - start, blockSize_));
        processors_[processor]->process(ins.data(), outs.data(), count, changes);
    }
}

bool ChunkSteps::write(Chunk& chunk, std::string& error) {
    float* interleaved = chunk.channelOut(0);
    if (channels_ > 1) {
        interleaved = chunk.output();
        interleave(chunk, static_cast<size_t>(chunk.frames), channels_, interleaved);
    }
    for (int64_t start = 0; start < chunk.frames; start += piece_) {
        int64_t count = std::min(piece_, chunk.frames - start);
        if (!writer_.write(interleaved + static_cast<size_t>(start) * channels_, count, error)) {
            return false;
        }
        // Counted per piece, so after a failure written_ holds just the frames of the writes that
        // succeeded.
        written_ += count;
    }
    return true;
}

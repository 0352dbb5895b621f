// SPDX-License-Identifier: MIT
#include "channel_render.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "channel_processor.h"

namespace {

// Frames handed to the writer at a time: whole blocks, about 8192 frames.
// Encoders and the resampler see the same calls however the render runs.
int64_t pieceFrames(int32_t blockSize) {
    int64_t blocks = (8192 + blockSize - 1) / blockSize;
    return blocks * blockSize;
}

// A chunk is a few pieces: long enough that handing it on costs little
// next to the work on it.
constexpr int64_t piecesPerChunk = 4;
// Chunks between the reader and the writer: one read, one in the channels,
// one written, one spare to even out their pace.
constexpr int64_t chunksInFlight = 4;

// A parameter's new value from the block that starts at `frame` of its chunk.
struct BlockChange {
    int64_t frame;
    ParameterValue change;
};

struct Chunk {
    std::vector<float> input; // interleaved, as read
    std::vector<std::vector<float>> channelIn;
    std::vector<std::vector<float>> channelOut;
    std::vector<float> output; // interleaved, as written
    std::vector<BlockChange> changes;
    int64_t frames = 0;
};

class ChannelPipeline {
  public:
    ChannelPipeline(const RenderPlugin& plugin, const ParameterPlan& plan, int32_t blockSize,
                    AudioSource& source, AudioFileWriter& writer, CoreShare& cores,
                    std::vector<std::unique_ptr<ChannelProcessor>>& processors)
        : plugin_(plugin), plan_(plan), blockSize_(blockSize), source_(source), writer_(writer),
          cores_(cores), processors_(processors), channels_(static_cast<size_t>(source.channels())),
          piece_(pieceFrames(blockSize)), sent_(plan.valuesAt(plugin, 0.0)),
          processed_(channels_, 0) {
        const auto frames = static_cast<size_t>(piece_ * piecesPerChunk);
        for (Chunk& chunk : chunks_) {
            chunk.input.resize(frames * channels_);
            chunk.output.resize(frames * channels_);
            // A mono chunk goes to the plug-in and the writer as it is read.
            const size_t planar = channels_ > 1 ? frames : 0;
            chunk.channelIn.assign(channels_, std::vector<float>(planar));
            chunk.channelOut.assign(channels_, std::vector<float>(frames));
        }
    }

    bool run(const std::function<void(int64_t)>& progress, RenderResult& result,
             std::string& error) {
        if (cores_.cores() == 1) {
            return runInline(progress, result, error);
        }
        std::vector<std::thread> threads;
        threads.emplace_back([this] { readAll(); });
        for (size_t c = 0; c < channels_; ++c) {
            threads.emplace_back([this, c] { processAll(c); });
        }
        bool written = writeAll(progress, result, error);
        for (std::thread& thread : threads) {
            thread.join();
        }
        result.nonFiniteInput = nonFinite_;
        return written;
    }

  private:
    // On one core the stages take turns on the calling thread: nothing is
    // handed between threads, and each chunk stays in that core's cache.
    bool runInline(const std::function<void(int64_t)>& progress, RenderResult& result,
                   std::string& error) {
        Chunk& chunk = chunks_[0];
        std::vector<ParameterValue> changes;
        for (readChunk(chunk); chunk.frames > 0; readChunk(chunk)) {
            for (size_t c = 0; c < channels_; ++c) {
                processChunk(chunk, c, changes);
            }
            if (!writeChunk(chunk, progress, result, error)) {
                return false;
            }
        }
        result.nonFiniteInput = nonFinite_;
        return true;
    }

    Chunk& chunkAt(int64_t sequence) {
        return chunks_[static_cast<size_t>(sequence % chunksInFlight)];
    }

    // True once chunk `sequence` is read; false when none comes (the end,
    // or the writer's failure).
    bool waitForRead(std::unique_lock<std::mutex>& lock, int64_t sequence) {
        readDone_.wait(lock, [&] { return stopped_ || sequence < read_ || ended_; });
        return !stopped_ && sequence < read_;
    }

    // Each stage sleeps on the condition of the one it waits for.
    void advance(int64_t& counter, int64_t value, std::condition_variable& waiting) {
        std::lock_guard<std::mutex> lock(mutex_);
        counter = value;
        waiting.notify_all();
    }

    void readAll() {
        for (int64_t sequence = 0;; ++sequence) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                writtenDone_.wait(lock,
                                  [&] { return stopped_ || sequence - written_ < chunksInFlight; });
                if (stopped_) {
                    return;
                }
            }
            Chunk& chunk = chunkAt(sequence);
            {
                CoreTurn turn(cores_);
                readChunk(chunk);
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (chunk.frames == 0) {
                ended_ = true;
            } else {
                read_ = sequence + 1;
            }
            readDone_.notify_all();
            processedDone_.notify_all(); // the writer waits for the end too
            if (ended_) {
                return;
            }
        }
    }

    // The source's frames, non-finite ones counted, and the automation of
    // each block that starts in them.
    void readChunk(Chunk& chunk) {
        const int64_t capacity = piece_ * piecesPerChunk;
        chunk.frames = 0;
        while (chunk.frames < capacity) {
            int64_t got =
                source_.read(chunk.input.data() + static_cast<size_t>(chunk.frames) * channels_,
                             capacity - chunk.frames);
            if (got <= 0) {
                break;
            }
            chunk.frames += got;
        }
        nonFinite_.add(chunk.input.data(), chunk.frames, static_cast<int>(channels_), readFrames_);
        chunk.changes.clear();
        for (int64_t start = 0; start < chunk.frames; start += blockSize_) {
            double seconds = static_cast<double>(readFrames_ + start) / source_.rate();
            for (const AutomationLane& lane : plan_.lanes()) {
                ParamValue value = plan_.laneValueAt(plugin_, lane, seconds);
                for (ParameterValue& sent : sent_) {
                    if (sent.first == lane.id && sent.second != value) {
                        sent.second = value;
                        chunk.changes.push_back({start, {lane.id, value}});
                    }
                }
            }
        }
        readFrames_ += chunk.frames;
    }

    void processAll(size_t channel) {
        std::vector<ParameterValue> changes;
        for (int64_t sequence = 0;; ++sequence) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!waitForRead(lock, sequence)) {
                    return;
                }
            }
            Chunk& chunk = chunkAt(sequence);
            {
                CoreTurn turn(cores_);
                processChunk(chunk, channel, changes);
            }
            advance(processed_[channel], sequence + 1, processedDone_);
        }
    }

    void processChunk(Chunk& chunk, size_t channel, std::vector<ParameterValue>& changes) {
        float* in = chunk.input.data();
        if (channels_ > 1) {
            in = chunk.channelIn[channel].data();
            const float* from = chunk.input.data() + channel;
            for (int64_t i = 0; i < chunk.frames; ++i) {
                in[i] = from[i * static_cast<int64_t>(channels_)];
            }
        }
        float* out = chunk.channelOut[channel].data();
        auto next = chunk.changes.begin();
        for (int64_t start = 0; start < chunk.frames; start += blockSize_) {
            changes.clear();
            for (; next != chunk.changes.end() && next->frame == start; ++next) {
                changes.push_back(next->change);
            }
            auto count = static_cast<int32_t>(std::min<int64_t>(chunk.frames - start, blockSize_));
            processors_[channel]->process(in + start, out + start, count, changes);
        }
    }

    bool allProcessed(int64_t sequence) const {
        return std::all_of(processed_.begin(), processed_.end(),
                           [&](int64_t done) { return done > sequence; });
    }

    bool writeAll(const std::function<void(int64_t)>& progress, RenderResult& result,
                  std::string& error) {
        for (int64_t sequence = 0;; ++sequence) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                processedDone_.wait(
                    lock, [&] { return allProcessed(sequence) || (ended_ && sequence >= read_); });
                if (!allProcessed(sequence)) {
                    return true; // every chunk is written
                }
            }
            Chunk& chunk = chunkAt(sequence);
            bool written = false;
            {
                CoreTurn turn(cores_);
                written = writeChunk(chunk, progress, result, error);
            }
            if (!written) {
                std::lock_guard<std::mutex> lock(mutex_);
                stopped_ = true;
                readDone_.notify_all();
                writtenDone_.notify_all();
                return false;
            }
            advance(written_, sequence + 1, writtenDone_);
        }
    }

    bool writeChunk(Chunk& chunk, const std::function<void(int64_t)>& progress,
                    RenderResult& result, std::string& error) {
        float* interleaved = chunk.channelOut[0].data();
        if (channels_ > 1) {
            interleaved = chunk.output.data();
            for (size_t c = 0; c < channels_; ++c) {
                const float* from = chunk.channelOut[c].data();
                for (size_t i = 0; i < static_cast<size_t>(chunk.frames); ++i) {
                    interleaved[i * channels_ + c] = from[i];
                }
            }
        }
        for (int64_t start = 0; start < chunk.frames; start += piece_) {
            int64_t count = std::min(piece_, chunk.frames - start);
            if (!writer_.write(interleaved + static_cast<size_t>(start) * channels_, count,
                               error)) {
                return false;
            }
            result.frames += count;
            progress(result.frames);
        }
        return true;
    }

    const RenderPlugin& plugin_;
    const ParameterPlan& plan_;
    const int32_t blockSize_;
    AudioSource& source_;
    AudioFileWriter& writer_;
    CoreShare& cores_;
    std::vector<std::unique_ptr<ChannelProcessor>>& processors_;
    const size_t channels_;
    const int64_t piece_;
    Chunk chunks_[chunksInFlight];

    // The reader's own.
    std::vector<ParameterValue> sent_; // what each instance has been sent
    NonFiniteTally nonFinite_;
    int64_t readFrames_ = 0;

    // Where each stage is, in chunks done; under the lock.
    std::mutex mutex_;
    std::condition_variable readDone_;
    std::condition_variable processedDone_;
    std::condition_variable writtenDone_;
    int64_t read_ = 0;
    bool ended_ = false; // read_ is the number of chunks there are
    std::vector<int64_t> processed_;
    int64_t written_ = 0;
    bool stopped_ = false; // the writer failed
};

} // namespace

// Automation reaches each instance as one point per block at offset 0, the
// lane's value at the block's first sample, sent only when it changed. The
// processor takes a queue's offset-0 point before the block's audio and
// glides to it, so finer points would add nothing it reads.
bool renderChannels(const RenderPlugin& plugin, const ParameterPlan& plan, int32_t blockSize,
                    AudioSource& source, AudioFileWriter& writer, CoreShare& cores,
                    const std::function<void(int64_t)>& progress, RenderResult& result,
                    std::string& error) {
    const std::vector<ParameterValue> initial = plan.valuesAt(plugin, 0.0);
    std::vector<std::unique_ptr<ChannelProcessor>> processors;
    for (int c = 0; c < source.channels(); ++c) {
        processors.push_back(plugin.makeProcessor(source.rate(), blockSize, initial, error));
        if (!processors.back()) {
            return false;
        }
    }
    result = RenderResult{};
    auto pipeline = std::make_unique<ChannelPipeline>(plugin, plan, blockSize, source, writer,
                                                      cores, processors);
    if (!pipeline->run(progress, result, error)) {
        return false;
    }
    result.clippedSamples = writer.clippedSamples();
    result.silencedSamples = writer.silencedSamples();
    return true;
}

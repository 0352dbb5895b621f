// SPDX-License-Identifier: MIT
#include "channel_render.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A chunk is a few pieces: long enough that handing it on costs little
// next to the work on it.
constexpr int64_t piecesPerChunk = 4;
// Chunks between the reader and the writer: one read, one in the channels,
// one written, one spare to even out their pace.
constexpr int64_t chunksInFlight = 4;

class ChannelPipeline {
  public:
    ChannelPipeline(ChunkSteps& steps, CoreShare& cores)
        : steps_(steps), cores_(cores), processed_(steps.processors(), 0) {}

    bool run(const std::function<void(int64_t)>& progress, std::string& error) {
        std::vector<std::thread> threads;
        threads.emplace_back([this] { readAll(); });
        for (size_t p = 0; p < steps_.processors(); ++p) {
            threads.emplace_back([this, p] { processAll(p); });
        }
        bool written = writeAll(progress, error);
        for (std::thread& thread : threads) {
            thread.join();
        }
        return written;
    }

  private:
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
                steps_.read(chunk, piecesPerChunk);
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

    void processAll(size_t processor) {
        for (int64_t sequence = 0;; ++sequence) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!waitForRead(lock, sequence)) {
                    return;
                }
            }
            {
                CoreTurn turn(cores_);
                steps_.process(chunkAt(sequence), processor);
            }
            advance(processed_[processor], sequence + 1, processedDone_);
        }
    }

    bool allProcessed(int64_t sequence) const {
        return std::all_of(processed_.begin(), processed_.end(),
                           [&](int64_t done) { return done > sequence; });
    }

    bool writeAll(const std::function<void(int64_t)>& progress, std::string& error) {
        for (int64_t sequence = 0;; ++sequence) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                processedDone_.wait(
                    lock, [&] { return allProcessed(sequence) || (ended_ && sequence >= read_); });
                if (!allProcessed(sequence)) {
                    return true; // every chunk is written
                }
            }
            bool written = false;
            {
                CoreTurn turn(cores_);
                written = steps_.write(chunkAt(sequence), error);
            }
            if (!written) {
                std::lock_guard<std::mutex> lock(mutex_);
                stopped_ = true;
                readDone_.notify_all();
                writtenDone_.notify_all();
                return false;
            }
            progress(steps_.framesWritten());
            advance(written_, sequence + 1, writtenDone_);
        }
    }

    ChunkSteps& steps_;
    CoreShare& cores_;
    Chunk chunks_[chunksInFlight];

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

bool renderChunksOverlapped(ChunkSteps& steps, CoreShare& cores,
                            const std::function<void(int64_t)>& progress, std::string& error) {
    auto pipeline = std::make_unique<ChannelPipeline>(steps, cores);
    return pipeline->run(progress, error);
}

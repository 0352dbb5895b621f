// SPDX-License-Identifier: MIT
#include "render_batch.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "audio_file.h"
#include "core_share.h"
#include "demo_signal.h"
#include "file_limit.h"
#include "file_turns.h"
#include "memory_reuse.h"
#include "progress.h"
#include "render_file.h"

RenderBatch::RenderBatch(const RenderOptions& options, std::vector<RenderJob> jobs)
    : options_(options) {
    for (RenderJob& job : jobs) {
        jobs_.push_back({std::move(job)});
    }
}

size_t RenderBatch::probe() {
    size_t readable = 0;
    for (Entry& entry : jobs_) {
        std::string error;
        if (entry.job.input.empty()) {
            DemoSignal demo(static_cast<int>(options_.rate > 0 ? options_.rate : defaultRate));
            entry.frames = demo.frames();
            entry.rate = demo.rate();
            entry.channels = demo.channels();
        } else {
            AudioFileReader reader;
            if (!reader.open(entry.job.input, error)) {
                fprintf(stderr, "hs1-render: %s\n", error.c_str());
                ++failures_;
                continue;
            }
            entry.frames = reader.frames();
            entry.rate = reader.rate();
            entry.channels = reader.channels();
        }
        entry.readable = true;
        ++readable;
    }
    return readable;
}

int RenderBatch::firstRate() const {
    for (const Entry& entry : jobs_) {
        if (entry.readable) {
            return entry.rate;
        }
    }
    return 0;
}

int RenderBatch::run(const RenderPlugin& plugin, const ParameterPlan& plan) {
    std::vector<const Entry*> work;
    int64_t totalFrames = 0;
    double totalSeconds = 0;
    for (const Entry& entry : jobs_) {
        if (entry.readable) {
            work.push_back(&entry);
            totalFrames += entry.frames;
            totalSeconds += static_cast<double>(entry.frames) / entry.rate;
        }
    }
    ProgressLine progress(static_cast<int>(work.size()), totalFrames, totalSeconds);
    keepFreedMemory();
    unsigned found = std::thread::hardware_concurrency();
    const size_t cores = options_.jobs > 0 ? static_cast<size_t>(options_.jobs) : found ? found : 1;
    const int failures = cores == 1 || work.size() >= cores
                             ? renderInTurns(work, cores, plugin, plan, progress)
                             : renderOverlapped(work, cores, plugin, plan, progress);
    progress.finish();
    failures_ += failures;
    if (jobs_.size() > 1 && failures_ > 0) {
        fprintf(stderr, "hs1-render: %d of %zu files failed\n", failures_, jobs_.size());
    }
    return failures_;
}

size_t RenderBatch::filesAtOnce(size_t wanted) const {
    const size_t allowed = workersWithinFileLimit(wanted);
    if (allowed < wanted && options_.jobs > 0) {
        fprintf(stderr, "hs1-render: note: the open-file limit leaves room for %zu files at once\n",
                allowed);
    }
    return allowed;
}

namespace {

// A file that failed: said, and its frames never come.
void reportFailure(ProgressLine& progress, const std::string& error) {
    progress.print(stderr, "hs1-render: " + error);
}

// Runs worker on count threads and waits for them; one runs on this thread.
template <typename Worker> void runWorkers(size_t count, Worker& worker) {
    if (count <= 1) {
        worker();
        return;
    }
    std::vector<std::thread> pool;
    for (size_t t = 0; t < count; ++t) {
        pool.emplace_back(worker);
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
}

// What a file has left to do, in samples: never 0 before its last chunk, even
// where the source's length was not quite what its header said.
int64_t workLeft(int64_t frames, int64_t rendered, int channels) {
    return std::max<int64_t>(frames - rendered, 1) * channels;
}

} // namespace

// Each chunk start to end on one worker, in its cache: nothing is handed
// between threads, and no worker waits for another. With at least as many
// files as cores the files keep every core busy, and taking turns on the
// workers chunk by chunk (FileTurns), they end together.
int RenderBatch::renderInTurns(const std::vector<const Entry*>& work, size_t cores,
                               const RenderPlugin& plugin, const ParameterPlan& plan,
                               ProgressLine& progress) {
    std::vector<int64_t> workOf;
    for (const Entry* entry : work) {
        workOf.push_back(workLeft(entry->frames, 0, entry->channels));
    }
    // One file at a time on one core; on more, a few more files than cores
    // are open, so that a worker always finds one that no other holds.
    const size_t atOnce = filesAtOnce(cores > 1 ? std::min(work.size(), 2 * cores) : 1);
    const size_t workers = std::min(cores, atOnce);
    FileTurns turns(workOf, atOnce);
    const auto start = std::chrono::steady_clock::now();
    const auto now = [&] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    std::vector<std::unique_ptr<FileRender>> renders(work.size());
    std::atomic<int> failures{0};
    auto worker = [&]() {
        Chunk chunk; // every chunk of this worker's, whatever its file
        bool opens = false;
        int64_t left = 0;
        for (size_t file = turns.next(FileTurns::none, 0, now(), opens); file != FileTurns::none;
             file = turns.next(file, left, now(), opens)) {
            const Entry& entry = *work[file];
            std::unique_ptr<FileRender>& render = renders[file];
            std::string error;
            bool ended = false;
            bool failed = false;
            if (opens) {
                render = std::make_unique<FileRender>(entry.job, plugin, plan, options_, progress);
                failed = !render->open(error);
            }
            if (!failed) {
                failed = !render->renderChunk(chunk, ended, error);
            }
            if (!failed && ended) {
                failed = !render->finish(error);
            }
            if (failed) {
                reportFailure(progress, error);
                ++failures;
            }
            if (failed || ended) {
                progress.fileDone(entry.frames - render->rendered());
                render.reset();
                left = 0;
            } else {
                left = workLeft(entry.frames, render->rendered(), entry.channels);
            }
        }
    };
    runWorkers(workers, worker); // one file at a time needs no thread
    return failures.load();
}

// Fewer files than cores: each file's reading, channels and writing run side
// by side, on cores that all files in flight share chunk by chunk, so the
// channels of every file keep them busy, also while the last files finish.
int RenderBatch::renderOverlapped(const std::vector<const Entry*>& work, size_t cores,
                                  const RenderPlugin& plugin, const ParameterPlan& plan,
                                  ProgressLine& progress) {
    CoreShare share(cores);
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    // Each worker takes the next file until none is left.
    auto worker = [&]() {
        for (size_t i = next++; i < work.size(); i = next++) {
            const Entry& entry = *work[i];
            std::string error;
            FileRender render(entry.job, plugin, plan, options_, progress);
            if (!render.open(error) || !render.renderOverlapped(share, error) ||
                !render.finish(error)) {
                reportFailure(progress, error);
                ++failures;
            }
            progress.fileDone(entry.frames - render.rendered());
        }
    };
    const size_t files = filesAtOnce(work.size());
    runWorkers(files, worker); // one file's own steps have threads enough
    return failures.load();
}

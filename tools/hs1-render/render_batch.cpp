// SPDX-License-Identifier: MIT
#include "render_batch.h"

#include <stdio.h>

#include <atomic>
#include <thread>

#include "audio_file.h"
#include "core_share.h"
#include "demo_signal.h"
#include "file_limit.h"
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
        } else {
            AudioFileReader reader;
            if (!reader.open(entry.job.input, error)) {
                fprintf(stderr, "hs1-render: %s\n", error.c_str());
                ++failures_;
                continue;
            }
            entry.frames = reader.frames();
            entry.rate = reader.rate();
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
    unsigned found = std::thread::hardware_concurrency();
    const size_t cores = options_.jobs > 0 ? static_cast<size_t>(options_.jobs) : found ? found : 1;
    CoreShare share(cores);
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    // Each worker takes the next file until none is left.
    auto worker = [&]() {
        for (size_t i = next++; i < work.size(); i = next++) {
            const Entry& entry = *work[i];
            std::string error;
            int64_t rendered = 0;
            bool written =
                renderFile(entry.job, plugin, plan, options_, share, progress, rendered, error);
            if (!written) {
                progress.print(stderr, "hs1-render: " + error);
                ++failures;
            }
            progress.fileDone(entry.frames - rendered);
        }
    };
    // The cores are shared chunk by chunk, so more files than cores are
    // rendered at once: the channels of every file in flight keep them all
    // busy, also while the last files finish.
    size_t files = cores > 1 ? 2 * cores : 1;
    files = files < work.size() ? files : work.size();
    const size_t allowed = workersWithinFileLimit(files);
    if (allowed < files && options_.jobs > 0) {
        fprintf(stderr, "hs1-render: note: the open-file limit leaves room for %zu files at once\n",
                allowed);
    }
    files = allowed;
    if (files <= 1) {
        worker(); // no thread for one file at a time
    } else {
        std::vector<std::thread> pool;
        for (size_t t = 0; t < files; ++t) {
            pool.emplace_back(worker);
        }
        for (std::thread& thread : pool) {
            thread.join();
        }
    }
    progress.finish();
    failures_ += failures.load();
    if (jobs_.size() > 1 && failures_ > 0) {
        fprintf(stderr, "hs1-render: %d of %zu files failed\n", failures_, jobs_.size());
    }
    return failures_;
}

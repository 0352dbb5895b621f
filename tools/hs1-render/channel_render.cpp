// SPDX-License-Identifier: MIT
#include "channel_render.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Frames read from the source at a time: whole blocks, about 8192 frames.
int64_t chunkFrames(int32_t blockSize) {
    int64_t blocks = (8192 + blockSize - 1) / blockSize;
    return blocks * blockSize;
}

// Mono files, the common case, need no shuffling: a plain copy.
void deinterleave(const std::vector<float>& from, std::vector<std::vector<float>>& to,
                  size_t frames) {
    const size_t channels = to.size();
    if (channels == 1) {
        std::copy_n(from.begin(), frames, to[0].begin());
        return;
    }
    for (size_t c = 0; c < channels; ++c) {
        for (size_t i = 0; i < frames; ++i) {
            to[c][i] = from[i * channels + c];
        }
    }
}

void interleave(const std::vector<std::vector<float>>& from, std::vector<float>& to,
                size_t frames) {
    const size_t channels = from.size();
    if (channels == 1) {
        std::copy_n(from[0].begin(), frames, to.begin());
        return;
    }
    for (size_t c = 0; c < channels; ++c) {
        for (size_t i = 0; i < frames; ++i) {
            to[i * channels + c] = from[c][i];
        }
    }
}

} // namespace

// Automation reaches each instance as one point per block at offset 0, the
// lane's value at the block's first sample, sent only when it changed. The
// processor takes a queue's offset-0 point before the block's audio and
// glides to it, so finer points would add nothing it reads.
bool renderChannels(const PluginModule& module, const PluginInstance& controller,
                    const ParameterPlan& plan, int32_t blockSize, AudioSource& source,
                    AudioFileWriter& writer, const std::function<void(int64_t)>& progress,
                    RenderResult& result, std::string& error) {
    const auto channels = static_cast<size_t>(source.channels());
    const double rate = source.rate();
    std::vector<ParameterValue> current = plan.valuesAt(controller, 0.0);

    std::vector<std::unique_ptr<PluginInstance>> instances;
    for (size_t c = 0; c < channels; ++c) {
        auto instance = std::make_unique<PluginInstance>();
        if (!instance->create(module, error) || !instance->start(rate, blockSize, current, error)) {
            return false;
        }
        instances.push_back(std::move(instance));
    }

    const int64_t chunk = chunkFrames(blockSize);
    std::vector<float> interleaved(static_cast<size_t>(chunk) * channels);
    std::vector<std::vector<float>> planar(channels,
                                           std::vector<float>(static_cast<size_t>(chunk)));
    // Separate output buffers: not every plug-in filters in place.
    std::vector<std::vector<float>> rendered = planar;
    ParamChanges changes;
    result = RenderResult{};

    for (;;) {
        int64_t got = source.read(interleaved.data(), chunk);
        if (got <= 0) {
            break;
        }
        result.nonFiniteInput.add(interleaved.data(), got, static_cast<int>(channels),
                                  result.frames);
        deinterleave(interleaved, planar, static_cast<size_t>(got));
        for (int64_t start = 0; start < got; start += blockSize) {
            auto count = static_cast<int32_t>(got - start < blockSize ? got - start : blockSize);
            changes.clear();
            double seconds = static_cast<double>(result.frames + start) / rate;
            for (const AutomationLane& lane : plan.lanes()) {
                ParamValue value = plan.laneValueAt(controller, lane, seconds);
                for (ParameterValue& sent : current) {
                    if (sent.first == lane.id && sent.second != value) {
                        sent.second = value;
                        changes.add(lane.id, 0, value);
                    }
                }
            }
            for (size_t c = 0; c < channels; ++c) {
                instances[c]->process(planar[c].data() + start, rendered[c].data() + start, count,
                                      &changes);
            }
        }
        interleave(rendered, interleaved, static_cast<size_t>(got));
        if (!writer.write(interleaved.data(), got, error)) {
            return false;
        }
        result.frames += got;
        progress(result.frames);
    }
    result.clippedSamples = writer.clippedSamples();
    result.silencedSamples = writer.silencedSamples();
    return true;
}

// SPDX-License-Identifier: MIT
#include "lv2_render.h"

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "automation.h"
#include "demo_signal.h"
#include "lv2_host.h"
#include "number_text.h"
#include "output_format.h"

namespace {

// Renders jobs one after another through an LV2 plug-in, block by block, with one plug-in instance
// per channel. renderThroughLv2() opens the plug-in and resolves the settings once, then
// renderJob() gives each job its own source, instances and writer. A resolved setting holds its
// port's position in controls(), which is also the index into an instance's values, and
// applySettings() writes those values before each block is run.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// A control port and where its value comes from.
struct Lv2Setting {
    size_t control = 0; // position in Lv2Plugin::controls()
    float fixed = 0;
    bool automated = false;
    Automation automation;
};

// A port's value by the command line's one number rule, as a plain number:
// LV2 control ports carry no unit hs1-render could check a unit word against.
bool plainNumber(const std::string& text, float& value) {
    // Parsed into a local first, so value is untouched when the text is not a number.
    double number = 0;
    if (!parseNumberText(text, Quantity::plain, number)) {
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

size_t controlPosition(const Lv2Plugin& plugin, const Lv2ControlPort* port) {
    // The distance from the first element is the position, so port must point into this plug-in's
    // controls(). The position, not the port's LV2 index, is what selects an entry of values: a
    // control on port 2 that comes first in the list gives 0.
    return static_cast<size_t>(port - plugin.controls().data());
}

// --set and --automate against the plug-in's control ports, by symbol or name.
bool resolveSettings(const Lv2Plugin& plugin, const RenderOptions& options,
                     std::vector<Lv2Setting>& settings, std::string& error) {
    // Fixed values go in before the automation lanes. As applySettings() lets the later entry win,
    // a lane overrides a --set on the same port, whatever their order on the command line.
    for (const auto& [name, text] : options.settings) {
        const Lv2ControlPort* port = plugin.findControl(name);
        Lv2Setting setting;
        if (!port) {
            error = plugin.uri() + " has no control port " + name;
            return false;
        }
        if (!plainNumber(text, setting.fixed)) {
            error = "--set " + name + "=" + text + ": an LV2 port takes a plain number";
            return false;
        }
        setting.control = controlPosition(plugin, port);
        settings.push_back(setting);
    }
    for (const auto& [name, text] : options.automation) {
        const Lv2ControlPort* port = plugin.findControl(name);
        Lv2Setting setting;
        if (!port) {
            error = plugin.uri() + " has no control port " + name;
            return false;
        }
        if (!setting.automation.parse(text, Quantity::plain, error)) {
            // The parser's own message is kept, with the option and port put in front of it.
            error = "--automate " + name + ": " + error;
            return false;
        }
        setting.control = controlPosition(plugin, port);
        setting.automated = true;
        settings.push_back(setting);
    }
    return true;
}

// The values every instance's ports hold at `seconds`: later settings win.
void applySettings(const std::vector<Lv2Setting>& settings, double seconds,
                   std::vector<float>& values) {
    // A port that no setting names is not touched and keeps the default that instantiate() gave
    // it.
    for (const Lv2Setting& setting : settings) {
        values[setting.control] = setting.automated
                                      ? static_cast<float>(setting.automation.valueAt(seconds))
                                      : setting.fixed;
    }
}

bool renderJob(const Lv2Plugin& plugin, const std::vector<Lv2Setting>& settings,
               const RenderOptions& options, const RenderJob& job, std::string& error) {
    std::unique_ptr<AudioSource> source;
    if (job.input.empty()) {
        // Only the demo signal takes its rate from the options, 48000 Hz when none is given; a
        // file is read at its own rate.
        source =
            std::make_unique<DemoSignal>(static_cast<int>(options.rate > 0 ? options.rate : 48000));
    } else {
        auto reader = std::make_unique<AudioFileReader>();
        if (!reader->open(job.input, error)) {
            return false;
        }
        source = std::move(reader);
    }
    const int channels = source->channels();
    OutputRequest request{job.output, source->format(), options.floatOutput,
                          channels,   source->rate(),   source->frames()};
    OutputChoice choice;
    if (!chooseOutputFormat(request, choice, error)) {
        return false;
    }
    for (const std::string& note : choice.notes) {
        fprintf(stderr, "hs1-render: note: %s\n", note.c_str());
    }
    std::vector<std::unique_ptr<Lv2Plugin::Instance>> instances;
    for (int c = 0; c < channels; ++c) {
        // Each channel needs an instance of its own, since a plug-in carries state from block to
        // block that channels must not share. It runs at the source's rate even where the output
        // format was chosen with another.
        instances.push_back(plugin.instantiate(source->rate(), error));
        if (!instances.back()) {
            return false;
        }
        applySettings(settings, 0.0, instances.back()->values);
    }
    AudioFileWriter writer;
    if (!writer.open(job.output, choice.format, channels, source->rate(), choice.rate,
                     options.quality, error)) {
        return false;
    }
    const auto block = static_cast<size_t>(options.blockSize);
    const auto width = static_cast<size_t>(channels);
    std::vector<float> frames(block * width);
    std::vector<float> mono(block);
    int64_t done = 0;
    for (;;) {
        const int64_t got = source->read(frames.data(), static_cast<int64_t>(block));
        if (got <= 0) {
            break;
        }
        // done still excludes this block, so this is the time of its first frame. With blocks of
        // 512 at 48000 Hz the second one starts at 512 / 48000, about 0.0107 s. A control holds
        // one value for the whole block, so a lane moves in steps of the block size.
        const double seconds = static_cast<double>(done) / source->rate();
        for (size_t c = 0; c < width; ++c) {
            for (int64_t i = 0; i < got; ++i) {
                // The frames are interleaved while the plug-in takes one channel at a time. With
                // two channels, frame 3 of channel 1 lies at 3 * 2 + 1 = 7. The last block may be
                // short, so the loops go by got, not by the block size.
                mono[static_cast<size_t>(i)] = frames[static_cast<size_t>(i) * width + c];
            }
            applySettings(settings, seconds, instances[c]->values);
            // The block is processed in place; mono is then free for the next channel once its
            // samples are copied back.
            instances[c]->run(mono.data(), mono.data(), static_cast<uint32_t>(got));
            for (int64_t i = 0; i < got; ++i) {
                frames[static_cast<size_t>(i) * width + c] = mono[static_cast<size_t>(i)];
            }
        }
        if (!writer.write(frames.data(), got, error)) {
            return false;
        }
        done += got;
    }
    // Reached only when all blocks were written; the failures above return without committing.
    if (!writer.commit(error)) {
        return false;
    }
    // The length comes from the frames actually read, not from the count the source announced.
    printf("Wrote %s: %d channel%s at %d Hz, %.2f s (%s)\n", job.output.c_str(), channels,
           channels == 1 ? "" : "s", source->rate(), static_cast<double>(done) / source->rate(),
           plugin.name().c_str());
    return true;
}

} // namespace

int renderThroughLv2(const RenderOptions& options, const std::vector<RenderJob>& jobs) {
    Lv2Plugin plugin;
    std::string error;
    if (!plugin.open(options.plugin, error)) {
        fprintf(stderr, "hs1-render: cannot load the plug-in: %s\n", error.c_str());
        return exitFailure;
    }
    if (!options.response.empty()) {
        fprintf(stderr, "hs1-render: --response measures VST 3 plug-ins only\n");
        return exitUsage;
    }
    if (options.info) {
        printf("%s\n  %s\n", plugin.name().c_str(), plugin.uri().c_str());
        for (const Lv2ControlPort& port : plugin.controls()) {
            printf("  %-10s %-10s %g to %g, default %g\n", port.symbol.c_str(), port.name.c_str(),
                   static_cast<double>(port.min), static_cast<double>(port.max),
                   static_cast<double>(port.def));
        }
    }
    std::vector<Lv2Setting> settings;
    // Settings are resolved before the first job, so a wrong port name or number ends the run with
    // no file rendered.
    if (!resolveSettings(plugin, options, settings, error)) {
        fprintf(stderr, "hs1-render: %s\n", error.c_str());
        return exitUsage;
    }
    int status = 0;
    for (const RenderJob& job : jobs) {
        if (!renderJob(plugin, settings, options, job, error)) {
            fprintf(stderr, "hs1-render: %s: %s\n",
                    job.input.empty() ? "demo signal" : job.input.c_str(), error.c_str());
            // A failed job does not stop the ones after it, and a later success does not clear the
            // status.
            status = exitFailure;
        }
    }
    return status;
}

// hs1-render: a command-line VST 3 host for the plug-in. Renders audio files
// (or a built-in demo signal) through one instance per channel, measures and
// plots the magnitude response, and shows what a host sees of the module.
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "audio_file.h"
#include "channel_render.h"
#include "demo_signal.h"
#include "factory_info.h"
#include "plugin_info.h"
#include "plugin_instance.h"
#include "plugin_module.h"
#include "plugin_settings.h"
#include "progress.h"
#include "render_options.h"
#include "response.h"
#include "svg_plot.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr double defaultRate = 48000;
constexpr int plotPoints = 400;

int fail(const std::string& message, int code = exitFailure) {
    fprintf(stderr, "hs1-render: %s\n", message.c_str());
    return code;
}

const char* effectName(const FactoryDescription& factory) {
    for (const ClassDescription& entry : factory.classes) {
        if (entry.category == kAudioEffectClass) {
            return entry.name.c_str();
        }
    }
    return "plug-in";
}

// The plain value of a parameter named `title` at the settings, if the
// plug-in has one.
bool plainSetting(const PluginInstance& plugin, const std::vector<ParameterValue>& settings,
                  const char* title, double& plain) {
    const ParameterDescription* parameter = plugin.findParameter(title);
    if (!parameter) {
        return false;
    }
    ParamValue normalized = parameter->defaultNormalized;
    for (const ParameterValue& value : settings) {
        if (value.first == parameter->id) {
            normalized = value.second;
        }
    }
    plain = plugin.plainFromNormalized(parameter->id, normalized);
    return true;
}

int runResponse(const RenderOptions& options, const PluginModule& module,
                const FactoryDescription& factory, const PluginInstance& plugin,
                const ParameterPlan& plan, double rate) {
    std::vector<ParameterValue> settings = plan.valuesAt(plugin, 0.0);
    double nyquist = rate / 2;
    double cutoff = 0;
    double gainDb = 0;
    // The analog reference needs the shelf's two settings.
    bool shelf = plainSetting(plugin, settings, "Cutoff", cutoff) &&
                 plainSetting(plugin, settings, "Gain", gainDb);

    ResponsePlot plot;
    plot.nyquist = nyquist;
    plot.cutoff = shelf ? cutoff : 0;
    plot.frequencies = logSpacedFrequencies(20, nyquist, plotPoints);
    std::vector<double> figures = {100, shelf ? cutoff : 1000, 10000};
    std::vector<double> asked = plot.frequencies;
    asked.insert(asked.end(), figures.begin(), figures.end());
    std::vector<double> measured;
    std::string error;
    if (!measureResponse(module, rate, options.blockSize, settings, asked, measured, error)) {
        return fail("cannot measure the response: " + error);
    }
    plot.measuredDb.assign(measured.begin(), measured.begin() + plotPoints);
    if (shelf) {
        for (double hz : plot.frequencies) {
            plot.analogDb.push_back(analogShelfDb(hz, cutoff, gainDb));
        }
    }
    char rateText[32];
    snprintf(rateText, sizeof rateText, "%g Hz", rate);
    std::string settingsText = describeSettings(plugin, settings);
    plot.title = std::string(effectName(factory)) + ": " + settingsText + ", at " + rateText;
    if (!writeFileAtomically(options.response, responseSvg(plot), error)) {
        return fail(error);
    }

    printf("Response at %s (%s), plotted to %s:\n", rateText, settingsText.c_str(),
           options.response.c_str());
    for (size_t i = 0; i < figures.size(); ++i) {
        double hz = figures[i];
        const char* note = shelf && i == 1 ? "   (cutoff)" : "";
        if (hz > nyquist) {
            printf("  %9.6g Hz   above Nyquist\n", hz);
        } else if (shelf) {
            printf("  %9.6g Hz   %+7.3f dB   analog shelf %+7.3f dB%s\n", hz,
                   measured[plotPoints + i], analogShelfDb(hz, cutoff, gainDb), note);
        } else {
            printf("  %9.6g Hz   %+7.3f dB\n", hz, measured[plotPoints + i]);
        }
    }
    return 0;
}

int runRender(const RenderOptions& options, const PluginModule& module,
              const PluginInstance& plugin, const ParameterPlan& plan, AudioSource& source) {
    std::string error;
    int format = 0;
    if (!chooseOutputFormat(options.output, source.format(), options.floatOutput, source.channels(),
                            source.rate(), format, error)) {
        return fail(error);
    }
    AudioFileWriter writer;
    if (!writer.open(options.output, format, source.channels(), source.rate(), error)) {
        return fail(error);
    }
    ProgressBar bar(source.frames(), source.rate());
    RenderResult result;
    if (!renderChannels(
            module, plugin, plan, options.blockSize, source, writer,
            [&bar](int64_t done) { bar.update(done); }, result, error)) {
        return fail(error);
    }
    bar.finish();
    if (!writer.commit(error)) {
        return fail(error);
    }
    printf("Wrote %s: %d channel%s at %d Hz, %.2f s (%s%s)\n", options.output.c_str(),
           source.channels(), source.channels() == 1 ? "" : "s", source.rate(),
           static_cast<double>(result.frames) / source.rate(),
           describeSettings(plugin, plan.valuesAt(plugin, 0.0)).c_str(),
           plan.lanes().empty() ? "" : ", automated");
    if (result.clippedSamples > 0) {
        fprintf(stderr,
                "hs1-render: warning: %lld samples went beyond full scale and were clipped; "
                "--float keeps them\n",
                static_cast<long long>(result.clippedSamples));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, error)) {
        fprintf(stderr, "hs1-render: %s\n(hs1-render --help lists the options)\n", error.c_str());
        return exitUsage;
    }
    if (options.help) {
        fputs(renderUsage, stdout);
        return 0;
    }
    removeTemporaryFilesOnSignals();

    // The input is checked before anything is loaded or written.
    std::unique_ptr<AudioSource> source;
    if (!options.output.empty()) {
        if (options.input.empty()) {
            source = std::make_unique<DemoSignal>(
                static_cast<int>(options.rate > 0 ? options.rate : defaultRate));
        } else {
            auto reader = std::make_unique<AudioFileReader>();
            if (!reader->open(options.input, error)) {
                return fail(error);
            }
            source = std::move(reader);
        }
    }

    std::string pluginPath = options.plugin.empty() ? HS1_DEFAULT_PLUGIN : options.plugin;
    PluginModule module;
    if (!module.open(pluginPath)) {
        return fail("cannot load the plug-in: " + module.error());
    }
    FactoryDescription factory;
    PluginInstance plugin; // its controller converts the settings
    if (!readFactory(module, factory, error) || !plugin.create(module, error)) {
        return fail("cannot load the plug-in: " + error);
    }
    if (options.info) {
        printPluginInfo(module, factory, plugin);
    }

    ParameterPlan plan;
    std::vector<std::string> warnings;
    if (!plan.resolve(plugin, options, warnings, error)) {
        return fail(error, exitUsage);
    }
    for (const std::string& warning : warnings) {
        fprintf(stderr, "hs1-render: warning: %s\n", warning.c_str());
    }

    if (!options.response.empty()) {
        double rate = options.rate > 0 ? options.rate : source ? source->rate() : defaultRate;
        int status = runResponse(options, module, factory, plugin, plan, rate);
        if (status != 0) {
            return status;
        }
    }
    if (source) {
        return runRender(options, module, plugin, plan, *source);
    }
    return 0;
}

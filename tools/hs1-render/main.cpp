// SPDX-License-Identifier: MIT
// hs1-render: a command-line VST 3 host for the plug-in, an LV2 one through
// liblilv and a CLAP one. Renders audio files (or a built-in demo signal)
// through one instance per channel (CLAP: one for a stereo file), several
// files at once, measures and plots the magnitude response, and shows what a
// host sees of the module.
#include <stdio.h>

#include <string>
#include <vector>

#include "atomic_file.h"
#include "clap_module.h"
#include "clap_render_plugin.h"
#include "factory_info.h"
#include "job_plan.h"
#if defined(HS1_RENDER_LV2)
#include "lv2_host.h"
#include "lv2_render_plugin.h"
#endif
#include "plugin_info.h"
#include "plugin_instance.h"
#include "plugin_module.h"
#include "plugin_settings.h"
#include "product_info.h"
#include "render_batch.h"
#include "render_file.h"
#include "render_options.h"
#include "response.h"
#include "svg_plot.h"
#include "vst3_render_plugin.h"

namespace {

// Runs the command line from its options to an exit status. main() plans and probes the jobs
// first, then loads the plug-in as LV2 or VST 3, and both ways meet in renderWith() behind the
// RenderPlugin interface. There the settings are resolved into a plan, the response is measured if
// asked for, and the batch is run with the same plan. Failures go to stderr through an exit status
// of 1, or 2 where the command line itself is at fault.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
// Also the offset at which the printed figures start in the measured results, after the points of
// the curve.
constexpr int plotPoints = 400;

// Returns the code it was given, so that a caller can report and leave in one statement.
int fail(const std::string& message, int code = exitFailure) {
    fprintf(stderr, "hs1-render: %s\n", message.c_str());
    return code;
}

const char* effectName(const FactoryDescription& factory) {
    for (const ClassDescription& entry : factory.classes) {
        if (entry.category == kAudioEffectClass) {
            // The pointer leads into the factory description, which must outlive its use.
            return entry.name.c_str();
        }
    }
    return "plug-in";
}

// The plain value of a parameter named `title` at the settings, if the
// plug-in has one.
bool plainSetting(const RenderPlugin& plugin, const std::vector<ParameterValue>& settings,
                  const char* title, double& plain) {
    for (const RenderParameter& parameter : plugin.parameters()) {
        if (parameter.title == title) {
            // The parameter's initial value stands unless the settings name its id; if they do so
            // more than once, the last entry counts. When no title matches, plain is left as it
            // was.
            ParamValue setting = parameter.initial;
            for (const ParameterValue& value : settings) {
                if (value.first == parameter.id) {
                    setting = value.second;
                }
            }
            plain = plugin.plainFromValue(parameter.id, setting);
            return true;
        }
    }
    return false;
}

// `effect` names the plug-in in the plot's title.
int runResponse(const RenderOptions& options, const std::string& effect, const RenderPlugin& plugin,
                const ParameterPlan& plan, double rate) {
    // The response is taken with the values at time 0, so an automated parameter counts with the
    // start of its lane.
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
    // The second figure is the cutoff when the plug-in has both shelf settings and 1000 Hz
    // otherwise. Its position matters: the table below marks index 1 as the cutoff.
    std::vector<double> figures = {100, shelf ? cutoff : 1000, 10000};
    std::vector<double> asked = plot.frequencies;
    // Curve and figures are measured in one go, the curve first. Results 0 to 399 belong to the
    // plot and 400 to 402 to the three figures, so the cutoff is found at 401.
    asked.insert(asked.end(), figures.begin(), figures.end());
    std::vector<double> measured;
    std::string error;
    if (!measureResponse(plugin, rate, options.blockSize, settings, asked, measured, error)) {
        return fail("cannot measure the response: " + error);
    }
    plot.measuredDb.assign(measured.begin(), measured.begin() + plotPoints);
    // Without both a cutoff and a gain there is nothing to compute the reference from, and
    // analogDb stays empty.
    if (shelf) {
        for (double hz : plot.frequencies) {
            plot.analogDb.push_back(analogShelfDb(hz, cutoff, gainDb));
        }
    }
    char rateText[32];
    snprintf(rateText, sizeof rateText, "%g Hz", rate);
    std::string settingsText = describeSettings(plugin, settings);
    plot.title = effect + ": " + settingsText + ", at " + rateText;
    // The plot is written before the table is printed, so a failed write does not leave a table on
    // stdout naming a file that was not written.
    if (!writeFileAtomically(options.response, responseSvg(plot), error)) {
        return fail(error);
    }

    printf("Response at %s (%s), plotted to %s:\n", rateText, settingsText.c_str(),
           options.response.c_str());
    for (size_t i = 0; i < figures.size(); ++i) {
        double hz = figures[i];
        const char* note = shelf && i == 1 ? "   (cutoff)" : "";
        // At a rate of 16000 Hz the Nyquist frequency is 8000 Hz, so the 10000 Hz figure gets this
        // line instead of a level.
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

// The settings resolved against the plug-in, then the response if asked
// for, then the batch. Returns the exit status.
int renderWith(const RenderPlugin& plugin, const std::string& effect, const RenderOptions& options,
               RenderBatch& batch) {
    ParameterPlan plan;
    std::vector<std::string> warnings;
    std::string error;
    if (!plan.resolve(plugin, options, warnings, error)) {
        return fail(error, exitUsage);
    }
    for (const std::string& warning : warnings) {
        fprintf(stderr, "hs1-render: warning: %s\n", warning.c_str());
    }
    if (!options.response.empty()) {
        double rate = options.rate > 0        ? options.rate
                      : batch.firstRate() > 0 ? batch.firstRate()
                                              : defaultRate;
        int status = runResponse(options, effect, plugin, plan, rate);
        if (status != 0) {
            return status;
        }
    }
    return batch.run(plugin, plan) > 0 ? exitFailure : 0;
}

// Through a plug-in of a format that opens by its --plugin text and shows
// its own --info.
template <class FormatPlugin> int renderThrough(const RenderOptions& options, RenderBatch& batch) {
    FormatPlugin plugin;
    std::string error;
    if (!plugin.open(options.plugin, error)) {
        return fail("cannot load the plug-in: " + error);
    }
    if (options.info) {
        plugin.printInfo();
    }
    return renderWith(plugin, plugin.name(), options, batch);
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
        fputs(renderUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        printf("hs1-render %s\n", HS1_VERSION);
        return 0;
    }
    removeTemporaryFilesOnSignals();

    // What the names show is checked before anything is loaded or written,
    // and so is a single input.
    std::vector<RenderJob> jobs;
    if (!planJobs(options, jobs, error)) {
        return fail(error, exitUsage);
    }
    RenderBatch batch(options, std::move(jobs));
    if (batch.probe() == 0 && batch.size() > 0) {
        return exitFailure;
    }
    if (namesClapPlugin(options.plugin)) {
        return renderThrough<ClapRenderPlugin>(options, batch);
    }
#if defined(HS1_RENDER_LV2)
    if (namesLv2Plugin(options.plugin)) {
        return renderThrough<Lv2RenderPlugin>(options, batch);
    }
#endif

    std::string pluginPath = options.plugin.empty() ? HS1_DEFAULT_PLUGIN : options.plugin;
    PluginModule module;
    if (!module.open(pluginPath)) {
        return fail("cannot load the plug-in: " + module.error());
    }
    FactoryDescription factory;
    Vst3RenderPlugin plugin;
    if (!readFactory(module, factory, error) || !plugin.open(module, error)) {
        return fail("cannot load the plug-in: " + error);
    }
    if (options.info) {
        printPluginInfo(module, factory, plugin.controller());
    }
    return renderWith(plugin, effectName(factory), options, batch);
}

#include "render_options.h"

#include <errno.h>
#include <math.h>
#include <stdlib.h>

const char renderUsage[] = R"(usage: hs1-render [options] [INPUT] -o OUTPUT
       hs1-render [options] --response FILE.svg
       hs1-render [--plugin PATH] --info

Renders INPUT (WAV, FLAC or AIFF, any channel count and sample rate) through
the plug-in, one instance per channel, into OUTPUT. Without INPUT it renders
a built-in demo signal: six seconds of a chord with noise bursts, in stereo.

  -o, --output FILE        where the result goes; its extension (.wav, .flac,
                           .aif/.aiff) picks the container, else the input's
                           is kept; samples keep the input's format
      --float              write 32-bit float samples instead
      --set NAME=TEXT      set a parameter as a host's typed value, e.g.
                           --set Cutoff=2000 --set Gain=6 (repeatable)
      --automate NAME=T:V,...  breakpoints (T in s or ms, V in the
                           parameter's units), linear in between and held
                           outside, e.g. --automate Gain=0s:0,2s:12; overrides
                           --set for that parameter; delivered once per block
      --block N            samples per process call (default 512)
      --rate HZ            sample rate of the demo signal and of --response
                           (default: the input's rate, else 48000)
      --response FILE.svg  measure the magnitude response at the settings
                           (automation at its start) and plot it
      --plugin PATH        the bundle directory or the module binary to load
                           (default: this build's bundle)
      --info               show what a host sees: factory, classes, parameters
  -h, --help               this text
)";

namespace {

bool parseInteger(const std::string& text, long min, long max, long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    long parsed = strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || parsed < min || parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseRate(const std::string& text, double& value) {
    char* end = nullptr;
    double parsed = strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !isfinite(parsed) || parsed < 1000 || parsed > 1536000) {
        return false;
    }
    value = parsed;
    return true;
}

// NAME=VALUE with a non-empty name.
bool splitAssignment(const std::string& text, std::pair<std::string, std::string>& out) {
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    out = {text.substr(0, equals), text.substr(equals + 1)};
    return true;
}

} // namespace

bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            name = arg.substr(0, arg.find('='));
            value = arg.substr(arg.find('=') + 1);
            inlineValue = true;
        }
        auto takeValue = [&](std::string& into) {
            if (inlineValue) {
                into = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        auto flagOnly = [&]() {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            return true;
        };

        if (name == "-h" || name == "--help") {
            options.help = true;
            return true;
        } else if (name == "-o" || name == "--output") {
            if (!takeValue(options.output)) {
                return false;
            }
        } else if (name == "--plugin") {
            if (!takeValue(options.plugin)) {
                return false;
            }
        } else if (name == "--set" || name == "--automate") {
            std::string text;
            std::pair<std::string, std::string> assignment;
            if (!takeValue(text)) {
                return false;
            }
            if (!splitAssignment(text, assignment)) {
                error = name + " wants NAME=" + (name == "--set" ? "VALUE" : "T:V,...") +
                        ", not '" + text + "'";
                return false;
            }
            (name == "--set" ? options.settings : options.automation).push_back(assignment);
        } else if (name == "--block") {
            std::string text;
            long block = 0;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseInteger(text, 1, 1 << 20, block)) {
                error =
                    "--block wants a whole number of samples from 1 to 1048576, not '" + text + "'";
                return false;
            }
            options.blockSize = static_cast<int32_t>(block);
        } else if (name == "--rate") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseRate(text, options.rate)) {
                error = "--rate wants a sample rate in Hz from 1000 to 1536000, not '" + text + "'";
                return false;
            }
        } else if (name == "--response") {
            if (!takeValue(options.response)) {
                return false;
            }
        } else if (name == "--float") {
            if (!flagOnly()) {
                return false;
            }
            options.floatOutput = true;
        } else if (name == "--info") {
            if (!flagOnly()) {
                return false;
            }
            options.info = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            positional.push_back(arg);
        }
    }

    if (positional.size() > 1) {
        error = "one input file at most (give the output with -o)";
        return false;
    }
    if (!positional.empty()) {
        options.input = positional.front();
        if (options.output.empty()) {
            error = "no output file for " + options.input + ": give one with -o FILE";
            return false;
        }
    }
    if (options.output.empty() && options.response.empty() && !options.info) {
        error = "nothing to do: give -o FILE, --response FILE.svg or --info";
        return false;
    }
    return true;
}

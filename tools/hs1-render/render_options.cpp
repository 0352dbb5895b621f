// SPDX-License-Identifier: MIT
#include "render_options.h"

#include <memory>
#include <tuple>

#include <CLI/CLI.hpp>

#include "number_text.h"

namespace {

// Turns the command line into RenderOptions, and the same table of options into the help text. The
// table binds each option either to its field in RenderOptions or, where the value needs checking,
// to a text in OptionTexts. After CLI11 has parsed, the code notes which options were given,
// converts and range-checks the texts, and last tests which options go together. The first broken
// rule ends the run with its message, and the options may then be partly filled, so they count
// only after a true return.
constexpr int columnWidth = 27;

const char usageLines[] = R"(Usage: hs1-render [options] [INPUT] -o OUTPUT
  or:  hs1-render [options] INPUT... -o DIR/   (or --output-dir DIR)
  or:  hs1-render [options] --response FILE.svg
  or:  hs1-render [--plugin PATH] --info
)";

// Starts with a line break because make_usage appends it straight to the usage lines, which end in
// one: together they leave an empty line between the two.
const char description[] = R"(
Renders INPUT (any format libsndfile reads, any channel count and sample
rate) through the plug-in, one instance per channel, into OUTPUT. Without
INPUT it renders a built-in demo signal: six seconds of a chord with noise
bursts, in stereo. Several inputs go into a directory, each under its own
name, rendered side by side on worker threads.
)";

// The help's last sections, which the manual page also takes (help2man
// makes a line that ends in a colon a section heading).
const char footer[] = R"(Values:
  Every number on the command line is the whole text: a sign and an exponent
  may come with it, and a unit word after it, spaces between the two allowed
  (Hz or kHz, dB, s or ms); anything else, an empty text included, is
  refused. A value outside a
  parameter's range is clamped, with a warning that names the value used.

Outputs:
  By extension: .wav, .rf64, .w64, .aif/.aiff, .caf, .flac (lossless, in the
  input's sample format where the container holds it); .ogg/.oga (Ogg Vorbis),
  .opus (Ogg Opus), .mp3 (lossy). A WAV output that would pass 4 GiB is
  written as RF64; an Opus one from a rate Opus lacks is resampled to
  48000 Hz (libsoxr). An input of no audio gives an empty file, or is refused
  for .flac, .opus and .mp3, which hold none.

  Every output appears whole or not at all: it is written under a temporary
  name beside it, every write checked, read back (format, channels, rate,
  frames), and only then renamed over the old file, whose mode it keeps. A
  failure or a signal leaves the old file as it was; what a killed run left
  is removed by the next run that writes the same output. The input is never
  the output, however it is named, unless --in-place says so. Inputs must be
  regular files.

Non-finite samples:
  Input samples that are not finite (NaN, infinite) reach the plug-in as they
  are, as in a host; the plug-in loses the rest of that block and starts the
  next one from silence. stderr counts them and names the first. Float
  outputs keep what the plug-in makes of them; every other format gets
  silence for each non-finite output sample, which no integer sample or
  encoder holds.

Exit status:
  0 when everything was written; 1 when the plug-in cannot be loaded or a file
  cannot be read or written; 2 for a command line that cannot be run.
)";

// The layout of the help text: "-o, --output FILE", long-only options
// indented under the long names, the usage lines as they are written.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() { column_width(columnWidth); }

    // Empty because make_usage already prints the description; otherwise the help would show it
    // twice.
    std::string make_description(const CLI::App*) const override { return ""; }
    std::string make_usage(const CLI::App* app, std::string) const override {
        return usageLines + app->get_description();
    }

    // Four spaces stand in for a missing short name, the width of "-o, ", so "--output-dir" lines
    // up under "--output". Long names are joined with nothing between them, which works while an
    // option has only one.
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (positional) {
            return option->get_name(true, false);
        }
        std::string names;
        for (const std::string& name : option->get_snames()) {
            names += "-" + name + ", ";
        }
        if (names.empty()) {
            names = "    ";
        }
        for (const std::string& name : option->get_lnames()) {
            names += "--" + name;
        }
        return names;
    }
};

// Both bounds are allowed. On failure `value` is left as it was, so an option keeps its "not
// given" default.
bool parseNumber(const std::string& text, Quantity quantity, double min, double max,
                 double& value) {
    double parsed = 0;
    if (!parseNumberText(text, quantity, parsed) || parsed < min || parsed > max) {
        return false;
    }
    value = parsed;
    return true;
}

// NAME=VALUE with a non-empty name.
bool splitAssignment(const std::string& text, std::pair<std::string, std::string>& out) {
    // The first '=' splits, so the value may hold more of them. "Cutoff=2kHz" gives "Cutoff" and
    // "2kHz"; "Cutoff" and "=6" are refused, while "Gain=" passes with an empty value.
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    out = {text.substr(0, equals), text.substr(equals + 1)};
    return true;
}

// The texts of the options with a value, checked after parsing so that
// the messages name the rule the value breaks.
struct OptionTexts {
    std::vector<std::string> settings;
    std::vector<std::string> automation;
    std::string block;
    std::string rate;
    std::string quality;
    std::string jobs;
    // Given at all, even as an empty text, which is refused like any other
    // that is no number.
    bool blockGiven = false;
    bool rateGiven = false;
    bool qualityGiven = false;
    bool jobsGiven = false;
};

// CLI11 keeps references to the bound variables and writes to them while parsing, so `options` and
// `texts` must outlive the returned app.
std::unique_ptr<CLI::App> makeApp(RenderOptions& options, OptionTexts& texts) {
    auto app = std::make_unique<CLI::App>(description, "hs1-render");
    app->formatter(std::make_shared<HelpFormatter>());
    app->footer(footer);
    app->set_help_flag("-h,--help", "this text");
    auto text = [&](const char* names, std::string& into, const char* value, const char* help) {
        return app->add_option(names, into, help)->option_text(value);
    };
    // One value per use, so that an input after the option stays an input.
    auto repeated = [&](const char* names, std::vector<std::string>& into, const char* value,
                        const char* help) {
        app->add_option(names, into, help)->option_text(value)->allow_extra_args(false);
    };
    // Without disable_flag_override CLI11 would accept "--float=false"; with it, that is a parse
    // error, which parseErrorText words as "takes no value".
    auto flag = [&](const char* names, bool& into, const char* help) {
        app->add_flag(names, into, help)->disable_flag_override();
    };
    flag("--version", options.version, "the version of hs1-render and of the plug-in");
    text("-o,--output", options.output, "FILE",
         "where the result goes; its extension picks the\nformat (see below); a name "
         "ending in '/' is a\ndirectory, as with --output-dir");
    text("--output-dir", options.outputDir, "DIR",
         "render every INPUT into DIR under its own name");
    text("-j,--jobs", texts.jobs, "N", "cores to render on (default: all of them)");
    flag("--float", options.floatOutput, "write 32-bit float samples instead");
    flag("--in-place", options.inPlace,
         "let an output replace its own input (refused\notherwise, however the two are named)");
    text("--quality", texts.quality, "Q",
         "for lossy outputs, from 0 (smallest) to 1 (best);\nlibsndfile's compression level "
         "is 1 - Q");
    repeated("--set", texts.settings, "NAME=VALUE",
             "set a parameter to a number in its unit, e.g.\n--set Cutoff=2kHz --set Gain=6 "
             "(repeatable)");
    repeated("--automate", texts.automation, "NAME=T:V,...",
             "breakpoints (T in s or ms, V in the\nparameter's units), linear in between and "
             "held\noutside, e.g. --automate Gain=0s:0,2s:12; overrides\n--set for that "
             "parameter; delivered once per block");
    text("--block", texts.block, "N", "samples per process call (default 512)");
    text("--rate", texts.rate, "HZ",
         "sample rate of the demo signal and of --response\n(default: the input's rate, else "
         "48000)");
    text("--response", options.response, "FILE.svg",
         "measure the magnitude response at the settings\n(automation at its start) and plot "
         "it");
    // The default path is spliced in by joining adjacent literals, so HS1_DEFAULT_PLUGIN must be
    // defined as a string literal.
    text("--plugin", options.plugin, "PATH",
         "the VST 3 bundle directory or module binary to load\n(default: " HS1_DEFAULT_PLUGIN "),\n"
         "or an LV2 bundle (.lv2) or plug-in URI");
    flag("--info", options.info, "show what a host sees: factory, classes, parameters");
    // The empty group hides the positional from the option list; the usage lines describe it
    // instead. Being a vector, it collects every input in order.
    app->add_option("INPUT", options.inputs, "")->group("");
    return app;
}

// CLI11's own messages, in the words hs1-render has always used.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& failure) {
    std::string what = failure.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&failure)) {
        std::vector<std::string> extras = app.remaining();
        return "unknown option " + (extras.empty() ? what : extras.front());
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&failure)) {
        // "--block: 1 required N missing" or "float was given a disallowed flag override"
        std::string name = what.substr(0, what.find_first_of(": "));
        // A message may name a flag without its dashes: "float" finds nothing at first and is
        // looked up again as "--float".
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option) {
            option = app.get_option_no_throw("--" + name);
        }
        if (option) {
            std::string shown = option->get_name(false, false);
            // The cases are told apart by words in CLI11's own messages. If none matches, the text
            // falls through to "needs a value", so a change of wording in the library would show
            // up here as a less exact message.
            if (what.find("flag override") != std::string::npos) {
                return shown + " takes no value";
            }
            if (what.find("At Most") != std::string::npos) {
                return shown + " is given more than once; it takes one value";
            }
            return shown + " needs a value";
        }
    }
    return what;
}

// Expects the "given" marks to be set already, since a text without its mark is not looked at.
// Assignments are only split here: what stands right of the '=' is passed on as text, in
// command-line order.
bool checkTexts(const OptionTexts& texts, RenderOptions& options, std::string& error) {
    for (const auto& [name, list, target] :
         {std::tuple{"--set", &texts.settings, &options.settings},
          std::tuple{"--automate", &texts.automation, &options.automation}}) {
        for (const std::string& text : *list) {
            std::pair<std::string, std::string> assignment;
            if (!splitAssignment(text, assignment)) {
                error = std::string(name) +
                        " wants NAME=" + (target == &options.settings ? "VALUE" : "T:V,...") +
                        ", not '" + text + "'";
                return false;
            }
            target->push_back(assignment);
        }
    }
    long whole = 0;
    if (texts.blockGiven) {
        // The upper bound, 1 << 20, is the 1048576 of the message and fits the int32_t it is cast
        // to; change the two together.
        if (!parseWholeNumberText(texts.block, 1, 1 << 20, whole)) {
            error = "--block wants a whole number of samples from 1 to 1048576, not '" +
                    texts.block + "'";
            return false;
        }
        options.blockSize = static_cast<int32_t>(whole);
    }
    if (texts.jobsGiven) {
        if (!parseWholeNumberText(texts.jobs, 1, maxRenderJobs, whole)) {
            error = "--jobs wants a whole number of cores from 1 to " +
                    std::to_string(maxRenderJobs) + ", not '" + texts.jobs + "'";
            return false;
        }
        options.jobs = static_cast<int>(whole);
    }
    // The ranges here keep clear of the defaults that mean "not given": a rate is at least 1000
    // against 0, a quality at least 0 against -1, and jobs at least 1 against 0.
    if (texts.rateGiven &&
        !parseNumber(texts.rate, Quantity::frequency, 1000, 1536000, options.rate)) {
        error = "--rate wants a sample rate in Hz from 1000 to 1536000, not '" + texts.rate + "'";
        return false;
    }
    if (texts.qualityGiven && !parseNumber(texts.quality, Quantity::plain, 0, 1, options.quality)) {
        error = "--quality wants a number from 0 to 1, not '" + texts.quality + "'";
        return false;
    }
    return true;
}

} // namespace

// Help returns at once, before the texts are checked, so it works beside a bad value such as
// "--block x". CallForHelp derives from ParseError and must be caught first, or asking for help
// would end as an error.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error) {
    OptionTexts texts;
    std::unique_ptr<CLI::App> app = makeApp(options, texts);
    try {
        app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.help = true;
        return true;
    } catch (const CLI::ParseError& failure) {
        error = parseErrorText(*app, failure);
        return false;
    }
    // Counted between parsing and checkTexts, because only the app knows whether an empty text was
    // typed or the option left out.
    texts.blockGiven = app->count("--block") > 0;
    texts.rateGiven = app->count("--rate") > 0;
    texts.qualityGiven = app->count("--quality") > 0;
    texts.jobsGiven = app->count("--jobs") > 0;
    if (!checkTexts(texts, options, error)) {
        return false;
    }

    if (!options.output.empty() && !options.outputDir.empty()) {
        error = "give the output as -o or as --output-dir, not both";
        return false;
    }
    // Comes before the version and info cases, so an input without an output is refused even
    // beside --version or --info.
    if (!options.inputs.empty() && options.output.empty() && options.outputDir.empty()) {
        error = "no output file for " + options.inputs.front() + ": give one with -o FILE";
        return false;
    }
    // Returns before the next test, which would otherwise refuse --version on its own as nothing
    // to do.
    if (options.version) {
        return true;
    }
    // No input is needed here: -o alone renders the demo signal. --plugin alone is refused, as it
    // only says what to load.
    if (options.output.empty() && options.outputDir.empty() && options.response.empty() &&
        !options.info) {
        error = "nothing to do: give -o FILE, --response FILE.svg or --info";
        return false;
    }
    return true;
}

// Builds the same table as parsing does, so the help cannot drift from the options accepted. The
// local options and texts only give it something to bind to; nothing is parsed into them.
std::string renderUsage() {
    RenderOptions options;
    OptionTexts texts;
    return makeApp(options, texts)->help();
}

// SPDX-License-Identifier: MIT
#include "job_plan.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "output_format.h"

namespace fs = std::filesystem;

namespace {

// -o DIR/, --output-dir DIR, -o naming a directory, or several inputs.
bool intoDirectory(const RenderOptions& options, std::string& directory) {
    std::error_code code;
    // --output-dir wins over -o when both are given.
    if (!options.outputDir.empty()) {
        directory = options.outputDir;
    } else if (!options.output.empty() &&
               (options.output.back() == '/' || fs::is_directory(options.output, code) ||
                options.inputs.size() > 1)) {
        directory = options.output;
    } else {
        return false;
    }
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code code;
    // With an error code instead of an exception, a path that can't be looked up, such as an
    // output that doesn't exist yet, counts as a different file.
    return fs::equivalent(a, b, code);
}

} // namespace

// Pairs each input with its output first, then checks the format options against all the outputs
// together. Without any output option it leaves `jobs` empty, and a false return may leave some
// jobs in it, so they count only after true.
bool planJobs(const RenderOptions& options, std::vector<RenderJob>& jobs, std::string& error) {
    jobs.clear();
    std::string directory;
    if (!intoDirectory(options, directory)) {
        if (!options.output.empty()) {
            // At most one input gets here, as several with -o take the directory branch. With
            // none, the job keeps an empty input name.
            const std::string input = options.inputs.empty() ? "" : options.inputs.front();
            // The files, not the names: "./x.wav", "../d/x.wav" or a link to it.
            if (!input.empty() && !options.inPlace && sameFile(input, options.output)) {
                error = "the output " + options.output + " is the input " + input +
                        ", the same file: give --in-place to replace it with its render";
                return false;
            }
            jobs.push_back({input, options.output});
        }
    } else {
        if (options.inputs.empty()) {
            error = "an output directory takes input files: give them before -o";
            return false;
        }
        std::error_code code;
        // Several inputs make intoDirectory() accept any -o name as a directory, so a plain file
        // name is caught here. It comes ahead of the general check below to give the more helpful
        // message.
        if (options.inputs.size() > 1 && !options.output.empty() && options.output.back() != '/' &&
            !fs::is_directory(options.output, code)) {
            error = std::to_string(options.inputs.size()) +
                    " input files need a directory: give -o DIR/ or --output-dir DIR";
            return false;
        }
        if (!fs::is_directory(directory, code)) {
            error = "cannot write into " + directory + ": no such directory";
            return false;
        }
        // Only the last path component is kept, so a/x.wav and b/x.wav would land on the same
        // output; the second is refused.
        std::set<std::string> names;
        for (const std::string& input : options.inputs) {
            std::string name = fs::path(input).filename().string();
            std::string output = (fs::path(directory) / name).string();
            if (!names.insert(name).second) {
                error = "two inputs are named " + name + ", and both would be written to " + output;
                return false;
            }
            // Catches an output directory that is the input's own, also when it is reached by
            // another path or a link.
            if (!options.inPlace && sameFile(input, output)) {
                error = "the output " + output +
                        " would be its input: choose another directory, or give --in-place";
                return false;
            }
            jobs.push_back({input, output});
        }
    }

    bool anyLossy = false;
    bool anyLossless = false;
    // The output's name alone decides its container, and an unknown one fails the whole plan.
    for (const RenderJob& job : jobs) {
        const OutputContainer* container = outputContainerFor(job.output);
        if (!container) {
            error = unknownExtensionError(job.output);
            return false;
        }
        (container->lossy ? anyLossy : anyLossless) = true;
    }
    // A mixed batch passes: with .wav and .ogg outputs, --float still has a lossless file to apply
    // to.
    if (options.floatOutput && anyLossy && !anyLossless) {
        error = "--float is for lossless outputs; a lossy one has no sample format to choose";
        return false;
    }
    // A negative quality skips this check. Zero or more needs at least one lossy output, so it is
    // also refused when there are no jobs.
    if (options.quality >= 0 && !anyLossy) {
        error = "--quality is for lossy outputs (.ogg, .oga, .opus, .mp3)";
        return false;
    }
    return true;
}

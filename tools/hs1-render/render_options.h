// SPDX-License-Identifier: MIT
// The command line of hs1-render.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

// The most cores a render runs on (-j).
inline constexpr int maxRenderJobs = 256;

struct RenderOptions {
    std::vector<std::string> inputs; // empty: the built-in demo signal
    std::string output;              // a file, or with a trailing '/' a directory
    std::string outputDir;           // --output-dir
    std::string plugin;              // bundle directory or module binary
    // (parameter title, text) in command-line order
    std::vector<std::pair<std::string, std::string>> settings;
    // (parameter title, breakpoint list)
    std::vector<std::pair<std::string, std::string>> automation;
    int32_t blockSize = 512;
    bool floatOutput = false;
    bool inPlace = false; // an output may be its own input
    double quality = -1;  // below 0: not given
    int jobs = 0;         // 0: one per core
    double rate = 0;      // 0: not given
    std::string response;
    bool info = false;
    bool help = false;
    bool version = false;
};

// False, with `error` set, for a command line that cannot be run.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error);

// What --help prints.
std::string renderUsage();

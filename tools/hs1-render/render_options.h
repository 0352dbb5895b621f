// The command line of hs1-render.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

struct RenderOptions {
    std::string input;  // empty: the built-in demo signal
    std::string output; // empty: no audio is written
    std::string plugin; // bundle directory or module binary
    // (parameter title, text) in command-line order
    std::vector<std::pair<std::string, std::string>> settings;
    // (parameter title, breakpoint list)
    std::vector<std::pair<std::string, std::string>> automation;
    int32_t blockSize = 512;
    bool floatOutput = false;
    double rate = 0; // 0: not given
    std::string response;
    bool info = false;
    bool help = false;
};

// False, with `error` set, for a command line that cannot be run.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options,
                        std::string& error);

extern const char renderUsage[];

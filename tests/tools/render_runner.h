// SPDX-License-Identifier: MIT
// Runs hs1-render as a user does, with its output captured.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// stdout and stderr go to files in `scratch`, which the caller owns.
inline RunResult runRender(const std::vector<std::string>& args, const TempDir& scratch) {
    std::string command = shellQuoted(HS1_RENDER);
    for (const std::string& arg : args) {
        command += ' ';
        command += shellQuoted(arg);
    }
    std::string out = scratch / "stdout.txt";
    std::string err = scratch / "stderr.txt";
    command += " >";
    command += shellQuoted(out);
    command += " 2>";
    command += shellQuoted(err);
    command += " </dev/null";
    int status = system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = fileText(out);
    result.err = fileText(err);
    return result;
}

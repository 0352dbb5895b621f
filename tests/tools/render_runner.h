// SPDX-License-Identifier: MIT
// Runs hs1-render as a user does, with its output captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

extern char** environ;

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

// Starts hs1-render with `args`, its output thrown away, and returns its
// process id (0 when it could not start), for a test to signal and wait for.
inline pid_t spawnRender(std::vector<std::string> args) {
    args.insert(args.begin(), HS1_RENDER);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawn(&child, HS1_RENDER, &quiet, nullptr, argv.data(), environ) != 0) {
        child = 0;
    }
    posix_spawn_file_actions_destroy(&quiet);
    return child;
}

// SPDX-License-Identifier: MIT
// Output files that appear whole or not at all: written under a temporary
// name beside the final one, then renamed into place. A failure, an early
// return or a fatal signal leaves no partial file behind.
#pragma once

#include <string>

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    // Creates the temporary file in the directory of `path`, with the mode
    // (and, where the user may set it, the group) of the file it will
    // replace, else the umask's; removes what killed runs left for `path`.
    // False, with `error` set, when that directory does not exist or is not
    // writable.
    bool open(const std::string& path, std::string& error);
    // The temporary file's descriptor, open for reading and writing.
    int descriptor() const { return fd_; }
    const std::string& temporaryPath() const { return temporary_; }
    // Closes the temporary file, checking that everything reached it.
    bool close(std::string& error);
    // Closes the temporary file and renames it to the final name.
    bool commit(std::string& error);
    // Closes and removes the temporary file, if there is one.
    void discard();

  private:
    bool closeDescriptor();

    int fd_ = -1;
    int slot_ = -1;
    std::string path_;
    std::string temporary_;
};

// The whole of `content` as the file `path`, through an AtomicFile.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error);

// Removes the temporary files of every open AtomicFile when a signal that a
// handler can catch ends the program, SIGINT, SIGTERM, SIGPIPE or SIGABRT
// among them (no-op where these signals do not exist).
void removeTemporaryFilesOnSignals();

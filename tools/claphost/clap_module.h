// SPDX-License-Identifier: MIT
// A CLAP module as a host loads it: the file loaded, its clap_entry read and
// its version checked, the entry's init run with the file's path and its
// plug-in factory fetched; all of that undone in reverse.
#pragma once

#include <string>
#include <vector>

#include "clap_abi.h"
#include "shared_library.h"

class ClapModule {
  public:
    ClapModule() = default;
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;
    ~ClapModule() { close(); }

    // `path` is the .clap file. False, with error() saying why, when it
    // cannot be loaded, exports no entry, has a version no host takes, or
    // its init or factory fails.
    bool open(const std::string& path);
    // The entry's deinit (after a successful init), then the unload.
    void close();

    const clap_plugin_entry_t* entry() const { return entry_; }
    const clap_plugin_factory_t* factory() const { return factory_; }
    // The factory's descriptors, in its order.
    const std::vector<const clap_plugin_descriptor_t*>& descriptors() const { return descriptors_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& message);

    SharedLibrary library_;
    const clap_plugin_entry_t* entry_ = nullptr;
    bool initialized_ = false;
    const clap_plugin_factory_t* factory_ = nullptr;
    std::vector<const clap_plugin_descriptor_t*> descriptors_;
    std::string path_;
    std::string error_;
};

// Whether a --plugin path names a CLAP module: it ends in ".clap".
bool namesClapPlugin(const std::string& path);

// SPDX-License-Identifier: MIT
// A VST 3 module as a host loads it: the binary found inside its bundle,
// loaded by the platform's loader, its entry run, its factory fetched; and
// all of that undone in reverse. Tests may skip the entry, or run it and the
// exit again, to see how the module counts them.
#pragma once

#include <string>

#include "shared_library.h"
#include "vst3_abi.h"

class PluginModule {
  public:
    PluginModule() = default;
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    ~PluginModule() { close(); }

    enum class Entry { run, skip };

    // `path` is a bundle directory or the binary inside it. False, with
    // error() saying why, when nothing loadable is there or its entry fails.
    bool open(const std::string& path, Entry entry = Entry::run);
    // Runs the module's exit (once per successful entry) and unloads it.
    void close();

    // The POSIX entry and exit once more; Windows has none to call, so both
    // only answer true there.
    bool enter();
    bool exit();
    // An exported function or variable of the module; null for none.
    void* symbol(const char* name) const;

    IPluginFactory3* factory() const { return factory_; }
    // The factory's newest interface level: 3, 2 or 1.
    int factoryLevel() const { return factoryLevel_; }
    // The bundle's name without ".vst3" (the binary's name when loaded bare).
    const std::string& name() const { return name_; }
    const std::string& binaryPath() const { return binaryPath_; }
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& message);

    SharedLibrary library_;
    int entries_ = 0; // successful entries not yet exited
    IPluginFactory3* factory_ = nullptr;
    int factoryLevel_ = 0;
    std::string name_;
    std::string binaryPath_;
    std::string error_;
};

// The binary a bundle directory holds for this platform and processor:
// Contents/x86_64-linux/NAME.so, Contents/x86_64-win/NAME.vst3 and so on.
std::string bundleBinaryPath(const std::string& bundleDirectory);

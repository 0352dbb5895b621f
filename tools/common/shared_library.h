// SPDX-License-Identifier: MIT
// A shared library (a plug-in module, a test probe) as the platform's loader
// opens it: dlopen on Linux and macOS, LoadLibraryW on Windows; its exports
// looked up by name; closed when done. Every host and test that opens a
// module goes through this one class.
#pragma once

#include <filesystem>
#include <string>

class SharedLibrary {
  public:
    SharedLibrary() = default;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { close(); }

    // Loads `path` with its symbols bound now and kept to itself. A bare
    // name would be searched on the loader's path: callers pass absolute
    // paths. False, with error() saying why, when it cannot be loaded.
    bool open(const std::filesystem::path& path);
    // Unloads it; nothing when it is not open.
    void close();

    bool isOpen() const { return handle_ != nullptr; }
    // What the loader handed out (a module's own entry may ask for it).
    void* nativeHandle() const { return handle_; }
    // The loader's reason for the last failure.
    const std::string& error() const { return error_; }

    // The address of an exported function or variable; null for none.
    void* symbol(const char* name) const;
    // An exported function as its type; null for none.
    template <class Function> Function function(const char* name) const {
        // The loader hands out untyped addresses, which any function
        // pointer type may take.
        return reinterpret_cast<Function>(symbol(name));
    }

  private:
    void* handle_ = nullptr;
    std::string error_;
};

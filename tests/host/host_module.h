// The test host's view of a plug-in module: load the bundle's binary, run
// its entry, fetch the factory; and the reverse. Loading goes through the
// platform's loader exactly as a host's would.
#pragma once

#include <string>

#include "vst3_abi.h"

#if defined(_WIN32)
// No min and max macros in the tests that include this.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#else
#include <dlfcn.h>
#endif

class HostModule {
  public:
    HostModule() = default;
    HostModule(const HostModule&) = delete;
    HostModule& operator=(const HostModule&) = delete;
    ~HostModule() { unload(); }

    // Loads the binary and runs the platform entry (ModuleEntry on Linux;
    // on Windows the system runs DllMain). False with error() on failure.
    bool load(const std::string& path, bool runEntry = true) {
        path_ = path;
#if defined(_WIN32)
        // The Windows loader expects backslashes; CMake's paths have slashes.
        std::string native = path;
        std::replace(native.begin(), native.end(), '/', '\\');
        handle_ = LoadLibraryA(native.c_str());
        if (!handle_) {
            error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
            return false;
        }
#else
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
        if (!handle_) {
            error_ = "cannot load " + path;
            return false;
        }
        auto getFactory = reinterpret_cast<IPluginFactory3* (*)()>(symbol("GetPluginFactory"));
        if (!getFactory) {
            error_ = "no GetPluginFactory in " + path;
            return false;
        }
        if (runEntry && !enter()) {
            error_ = "module entry failed";
            return false;
        }
        factory_ = getFactory();
        return factory_ != nullptr;
    }

    // The POSIX entry and exit; Windows has none to call.
    bool enter() {
#if defined(_WIN32)
        return true;
#else
        auto entry = reinterpret_cast<bool (*)(void*)>(symbol("ModuleEntry"));
        if (!entry || !entry(handle_)) {
            return false;
        }
        ++entries_;
        return true;
#endif
    }
    bool exit() {
#if defined(_WIN32)
        return true;
#else
        auto moduleExit = reinterpret_cast<bool (*)()>(symbol("ModuleExit"));
        --entries_;
        return moduleExit && moduleExit();
#endif
    }

    void unload() {
        while (entries_ > 0) {
            exit();
        }
        if (handle_) {
#if defined(_WIN32)
            FreeLibrary(static_cast<HMODULE>(handle_));
#else
            dlclose(handle_);
#endif
            handle_ = nullptr;
        }
        factory_ = nullptr;
    }

    void* symbol(const char* name) const {
#if defined(_WIN32)
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
        return dlsym(handle_, name);
#endif
    }

    IPluginFactory3* factory() const {
        return factory_;
    }
    const std::string& error() const {
        return error_;
    }
    const std::string& path() const {
        return path_;
    }

  private:
    void* handle_ = nullptr;
    IPluginFactory3* factory_ = nullptr;
    int entries_ = 0;
    std::string path_;
    std::string error_;
};

// Creates an object of the class cid and hands back the interface iid names.
template <class Interface>
Interface* hostCreate(IPluginFactory3* factory, const char* cid, const char* iid) {
    void* obj = nullptr;
    if (factory->vtbl->createInstance(factory, cid, iid, &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(obj);
}

// Asks any interface for another one.
template <class Interface, class From> Interface* hostQuery(From* from, const char* iid) {
    void* obj = nullptr;
    if (from->vtbl->queryInterface(from, iid, &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<Interface*>(obj);
}

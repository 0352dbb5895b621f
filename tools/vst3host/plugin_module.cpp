// SPDX-License-Identifier: MIT
#include "plugin_module.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#if defined(__x86_64__) || defined(_M_X64)
// Loads a VST 3 module and holds its factory for as long as it is open. PluginModule::open turns a
// bundle directory or a binary's path into an absolute binary path, loads the library, runs the
// module entry where the platform has one, and then fetches the factory and finds its interface
// level. Every failure in it goes through fail, which records the message and calls close, so a
// refused module leaves nothing half open. The constants here select the bundle subdirectory and
// file extension for the platform being built.
const char architecture[] = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
const char architecture[] = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
const char architecture[] = "i386";
#else
#error "unknown processor: name its bundle directory here"
#endif

#if defined(_WIN32)
const char platformSuffix[] = "-win";
const char binaryExtension[] = ".vst3";
#else
const char platformSuffix[] = "-linux";
const char binaryExtension[] = ".so";
#endif

// "X.vst3" for a path ending in X.vst3/Contents/<dir>/<binary>, else the
// binary's own stem.
std::string moduleName(const fs::path& binary) {
    // Three steps up from /p/Gain.vst3/Contents/x86_64-linux/Gain.so is /p/Gain.vst3, whose stem
    // gives the name "Gain". The extension is dropped in both cases.
    fs::path bundle = binary.parent_path().parent_path().parent_path();
    if (binary.parent_path().parent_path().filename() == "Contents" &&
        bundle.extension() == ".vst3") {
        return bundle.stem().string();
    }
    return binary.stem().string();
}

} // namespace

std::string bundleBinaryPath(const std::string& bundleDirectory) {
    fs::path bundle = fs::path(bundleDirectory);
    if (bundle.filename().empty()) {
        bundle = bundle.parent_path(); // a trailing separator
    }
    std::string directory = std::string(architecture) + platformSuffix;
    // On 64-bit x86 Linux, /p/Gain.vst3 becomes /p/Gain.vst3/Contents/x86_64-linux/Gain.so. The
    // binary has to carry the bundle's stem, so a renamed bundle directory is no longer matched by
    // its old binary.
    return (bundle / "Contents" / directory / (bundle.stem().string() + binaryExtension)).string();
}

bool PluginModule::fail(const std::string& message) {
    // close leaves error_ alone, so the message outlives the cleanup; the next open clears it.
    error_ = message;
    close();
    return false;
}

void* PluginModule::symbol(const char* name) const {
    return library_.symbol(name);
}

bool PluginModule::open(const std::string& path, Entry entry) {
    // An object that is already open drops its old module first, so it can be reused for another
    // path.
    close();
    error_.clear();
    std::error_code code;
    // The error_code overloads make an unreadable path count as not found instead of throwing.
    if (fs::is_directory(path, code)) {
        binaryPath_ = bundleBinaryPath(fs::absolute(path, code).string());
        if (!fs::is_regular_file(binaryPath_, code)) {
            return fail("the bundle " + path + " holds no module binary at " + binaryPath_);
        }
    } else if (fs::exists(path, code)) {
        // Absolute, or the loader would search its library path for a bare name.
        binaryPath_ = fs::absolute(path, code).string();
    } else {
        return fail("no plug-in at " + path);
    }
    name_ = moduleName(fs::path(binaryPath_));

    if (!library_.open(binaryPath_)) {
        return fail("cannot load " + binaryPath_ + ": " + library_.error());
    }

    auto getFactory = library_.function<IPluginFactory3* (*)()>("GetPluginFactory");
    if (!getFactory) {
        return fail(binaryPath_ + " is no VST 3 module: it exports no GetPluginFactory");
    }
#if !defined(_WIN32)
    // Windows modules have no entry of their own for a host to call.
    if (entry == Entry::run) {
        // Looked up separately so that a missing entry and one that returns false get different
        // messages. The entry has to run before the factory is asked for.
        if (!symbol("ModuleEntry")) {
            return fail(binaryPath_ + " exports no ModuleEntry");
        }
        if (!enter()) {
            return fail("the module entry of " + binaryPath_ + " failed");
        }
    }
#else
    (void)entry;
#endif

    factory_ = getFactory();
    if (!factory_) {
        return fail(binaryPath_ + " hands out no factory");
    }
    // Each extension only appends slots, so one table type serves every level;
    // slots past the factory's own level are never called.
    factoryLevel_ = 1;
    // Newest level first, stopping at the first one the factory answers; if it has neither, the
    // level stays 1.
    for (auto [iid, level] : {std::pair{Steinberg_IPluginFactory3_iid, 3},
                              std::pair{Steinberg_IPluginFactory2_iid, 2}}) {
        void* obj = nullptr;
        if (factory_->vtbl->queryInterface(factory_, iid, &obj) == kResultOk && obj) {
            auto* extended = static_cast<IPluginFactory3*>(obj);
            // The query added a reference that is not kept: only the level is noted, and factory_
            // goes on holding the single reference that close releases.
            extended->vtbl->release(extended);
            factoryLevel_ = level;
            break;
        }
    }
    return true;
}

bool PluginModule::enter() {
#if defined(_WIN32)
    return true;
#else
    auto moduleEntry = library_.function<bool (*)(void*)>("ModuleEntry");
    if (!moduleEntry || !moduleEntry(library_.nativeHandle())) {
        return false;
    }
    // Only successful entries are counted, so close makes one exit call for each of them and none
    // for an entry that failed.
    ++entries_;
    return true;
#endif
}

bool PluginModule::exit() {
#if defined(_WIN32)
    return true;
#else
    auto moduleExit = library_.function<bool (*)()>("ModuleExit");
    // Counted down whatever ModuleExit answers or even if it is absent, otherwise the loop in
    // close would not end.
    --entries_;
    return moduleExit && moduleExit();
#endif
}

void PluginModule::close() {
    // The order matters: the factory's code lives in the library and belongs to an entered module,
    // so it is released before the exits run, and the library is unloaded last.
    if (factory_) {
        factory_->vtbl->release(factory_); // the reference GetPluginFactory handed out
        factory_ = nullptr;
    }
    factoryLevel_ = 0;
    while (entries_ > 0) {
        exit();
    }
    library_.close();
}

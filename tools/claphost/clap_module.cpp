// SPDX-License-Identifier: MIT
#include "clap_module.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Takes a CLAP module from a file path to a checked list of plug-in descriptors, and back. open
// undoes the previous module first, then goes through the library, the entry, its version, init
// and the factory in turn, each step relying on the one before. A step that does not succeed ends
// in fail, which keeps the reason and has close undo what was reached. A separate test tells CLAP
// paths by their ending.
bool namesClapPlugin(const std::string& path) {
    std::string trimmed = path;
    // "x.clap/" becomes "x.clap"; a lone "/" stays.
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) {
        trimmed.pop_back();
    }
    // More than 5 characters, so a bare ".clap" does not count.
    return trimmed.size() > 5 && trimmed.compare(trimmed.size() - 5, 5, ".clap") == 0;
}

// close leaves error_ alone, so the reason outlives the cleanup.
bool ClapModule::fail(const std::string& message) {
    error_ = message;
    close();
    return false;
}

bool ClapModule::open(const std::string& path) {
    close();
    error_.clear();
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
        return fail("no CLAP module at " + path);
    }
    // Absolute, or the loader would search its library path for a bare name;
    // init gets the same path.
    path_ = fs::absolute(path, code).string();
    if (!library_.open(path_)) {
        return fail("cannot load " + path_ + ": " + library_.error());
    }
    entry_ = static_cast<const clap_plugin_entry_t*>(library_.symbol("clap_entry"));
    if (!entry_) {
        return fail(path_ + " is no CLAP module: it exports no clap_entry");
    }
    const clap_version_t version = entry_->clap_version;
    if (!clap_version_is_compatible(version)) {
        return fail(path_ + " is built for CLAP " + std::to_string(version.major) + "." +
                    std::to_string(version.minor) + "." + std::to_string(version.revision) +
                    ", which no host takes");
    }
    if (!entry_->init || !entry_->deinit || !entry_->get_factory) {
        return fail(path_ + "'s clap_entry lacks a function");
    }
    if (!entry_->init(path_.c_str())) {
        return fail("the init of " + path_ + " failed");
    }
    // From here on a failure owes the module a deinit; before, close skips it.
    initialized_ = true;
    factory_ =
        static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory_ || !factory_->get_plugin_count || !factory_->get_plugin_descriptor ||
        !factory_->create_plugin) {
        return fail(path_ + " hands out no plug-in factory");
    }
    const uint32_t count = factory_->get_plugin_count(factory_);
    for (uint32_t i = 0; i < count; ++i) {
        const clap_plugin_descriptor_t* descriptor = factory_->get_plugin_descriptor(factory_, i);
        if (!descriptor || !descriptor->id || !descriptor->name) {
            return fail(path_ + " describes its plug-in " + std::to_string(i) +
                        " without an id or a name");
        }
        // Only the pointer is kept, so it must not be used after close.
        descriptors_.push_back(descriptor);
    }
    if (descriptors_.empty()) {
        return fail(path_ + " holds no plug-in");
    }
    return true;
}

// deinit is called through entry_, which lies in the library, so the unload comes last. A second
// call finds nothing to undo.
void ClapModule::close() {
    descriptors_.clear();
    factory_ = nullptr;
    if (initialized_) {
        entry_->deinit();
        initialized_ = false;
    }
    entry_ = nullptr;
    library_.close();
}

// SPDX-License-Identifier: MIT
// A Linux module standing in for the cross-built macOS one: it loads the
// Mach-O bundle binary named by HS1_MACHO_MODULE with our loader and hands
// the Linux entry points on to the macOS ones: the VST 3 module's, the LV2
// plug-in's or the CLAP plug-in's, whichever the binary is. Our Linux hosts
// (the render references, the LV2 tests) thus drive the macOS code unchanged.
#include <stdio.h>
#include <stdlib.h>

#include "clap_abi.h"
#include "libsystem_imports.h"
#include "macho_image.h"
#include "vst3_abi.h"

struct LV2_Descriptor;

namespace {

MachOImage& image() {
    static MachOImage loaded;
    return loaded;
}

void* macosSymbol(const char* name) {
    if (!image().base()) {
        const char* path = getenv("HS1_MACHO_MODULE");
        if (!path || !image().load(path, libSystemImport)) {
            fprintf(stderr, "macho proxy: %s\n",
                    path ? image().error().c_str() : "HS1_MACHO_MODULE is not set");
            return nullptr;
        }
    }
    return image().exported(name);
}

template <class Function> Function* macosFunction(const char* name) {
    return reinterpret_cast<Function*>(macosSymbol(name));
}

// The CLAP entry is a data object: the proxy's own hands each call on.
const clap_plugin_entry_t* macosClapEntry() {
    return static_cast<const clap_plugin_entry_t*>(macosSymbol("_clap_entry"));
}

bool clapInit(const char* path) {
    const clap_plugin_entry_t* entry = macosClapEntry();
    return entry && entry->init(path);
}

void clapDeinit() {
    if (const clap_plugin_entry_t* entry = macosClapEntry()) {
        entry->deinit();
    }
}

const void* clapGetFactory(const char* id) {
    const clap_plugin_entry_t* entry = macosClapEntry();
    return entry ? entry->get_factory(id) : nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) IPluginFactory3* GetPluginFactory() {
    auto* get = macosFunction<IPluginFactory3*()>("_GetPluginFactory");
    return get ? get() : nullptr;
}

// The library handle stands for the CFBundleRef, which the module ignores.
extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*) {
    auto* entry = macosFunction<bool(void*)>("_bundleEntry");
    return entry && entry(nullptr);
}

extern "C" __attribute__((visibility("default"))) bool ModuleExit() {
    auto* exit = macosFunction<bool()>("_bundleExit");
    return exit && exit();
}

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(uint32_t index) {
    auto* get = macosFunction<const LV2_Descriptor*(uint32_t)>("_lv2_descriptor");
    return get ? get(index) : nullptr;
}

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry;
extern "C" const clap_plugin_entry_t clap_entry = {
    .clap_version = CLAP_VERSION,
    .init = clapInit,
    .deinit = clapDeinit,
    .get_factory = clapGetFactory,
};

// SPDX-License-Identifier: MIT
// hs1-moduleinfo MODULE OUTPUT: loads the module (a bundle directory or the
// binary inside it) and writes its moduleinfo.json to OUTPUT.
#include <stdio.h>

#include <string>

#include "atomic_file.h"
#include "factory_info.h"
#include "moduleinfo_json.h"
#include "plugin_module.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: hs1-moduleinfo MODULE OUTPUT.json\n");
        return 2;
    }
    removeTemporaryFilesOnSignals();
    PluginModule module;
    if (!module.open(argv[1])) {
        fprintf(stderr, "hs1-moduleinfo: %s\n", module.error().c_str());
        return 1;
    }
    FactoryDescription factory;
    std::string error;
    if (!readFactory(module, factory, error)) {
        fprintf(stderr, "hs1-moduleinfo: %s\n", error.c_str());
        return 1;
    }
    std::string text = moduleInfoJson(module.name(), factory);
    module.close();
    if (!writeFileAtomically(argv[2], text, error)) {
        fprintf(stderr, "hs1-moduleinfo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

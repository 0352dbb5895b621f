// SPDX-License-Identifier: MIT
// Where the tests find the cross-built macOS module: the bundle directory
// that scripts/test-steps/40-macos-cross.sh builds and names in HS1_MACOS_BUNDLE.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

inline std::string macosBinary() {
    const char* bundle = getenv("HS1_MACOS_BUNDLE");
    if (!bundle || !*bundle) {
        ADD_FAILURE()
            << "HS1_MACOS_BUNDLE names no bundle: run scripts/test-steps/40-macos-cross.sh";
        return "";
    }
    return std::string(bundle) + "/Contents/MacOS/tl_example_fx_hs1";
}

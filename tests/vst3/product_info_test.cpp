// SPDX-License-Identifier: MIT
// The product texts every other test takes from product_info.h, pinned here
// byte for byte: a change to one is a change hosts and users see. (The class
// identifiers are pinned in ids_test.cpp.)
#include "product_info.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The whole literal, terminator included, so that no byte can differ.
template <size_t N> void expectText(const char (&actual)[N], const char* expected) {
    ASSERT_EQ(N, strlen(expected) + 1) << actual;
    EXPECT_EQ(memcmp(actual, expected, N), 0) << actual;
}

TEST(ProductInfo, TheTextsAreThePublishedOnes) {
    expectText(HS1_VENDOR, "Kelvaran");
    expectText(HS1_VENDOR_URL, "https://kelvaran.example");
    expectText(HS1_VENDOR_EMAIL, "info@kelvaran.example");
    expectText(HS1_BUNDLE_IDENTIFIER, "com.kelvaran.tl_example_fx_hs1");
    expectText(HS1_PLUGIN_NAME, "Tamberlyn 1st-order high shelf example");
    expectText(HS1_CONTROLLER_NAME, "Tamberlyn 1st-order high shelf example Controller");
    expectText(HS1_PLUGIN_CATEGORY, "Audio Module Class");
    expectText(HS1_CONTROLLER_CATEGORY, "Component Controller Class");
    expectText(HS1_SUBCATEGORIES, "Fx|Filter");
    expectText(HS1_VERSION, "1.3.0.1");
    expectText(HS1_SDK_VERSION, "VST 3.7.12");
    expectText(HS1_SDK_VERSION_8BIT, "VST VST 3.7.12 | Ferno");
}

TEST(ProductInfo, TheUtf16FormsHoldTheSameCharacters) {
    EXPECT_EQ(std::u16string(HS1_U16(HS1_PLUGIN_NAME)), u"Tamberlyn 1st-order high shelf example");
    EXPECT_EQ(std::u16string(HS1_U16(HS1_CONTROLLER_NAME)),
              u"Tamberlyn 1st-order high shelf example Controller");
    EXPECT_EQ(std::u16string(HS1_U16(HS1_VERSION)), u"1.3.0.1");
    EXPECT_EQ(std::u16string(HS1_U16(HS1_SDK_VERSION)), u"VST 3.7.12");
}

} // namespace

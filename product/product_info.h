// SPDX-License-Identifier: MIT
// Who the plug-in is, in one place. The factory's 8-bit and UTF-16 texts,
// the bundle's Info.plist and CMake's project version (cmake/product.cmake
// reads the plain text lines below), moduleinfo.json (written from the
// factory), the tests and the test scripts all take these.
#pragma once

#define HS1_VENDOR "Kelvaran"
#define HS1_VENDOR_URL "https://kelvaran.example"
#define HS1_VENDOR_EMAIL "info@kelvaran.example"
#define HS1_BUNDLE_IDENTIFIER "com.kelvaran.tl_example_fx_hs1"

#define HS1_PLUGIN_NAME "Tamberlyn 1st-order high shelf example"
#define HS1_PLUGIN_DESCRIPTION "A first-order high shelf: cutoff and gain, mono or stereo"
#define HS1_CONTROLLER_NAME HS1_PLUGIN_NAME " Controller"
#define HS1_PLUGIN_CATEGORY "Audio Module Class"
#define HS1_CONTROLLER_CATEGORY "Component Controller Class"
#define HS1_SUBCATEGORIES "Fx|Filter"

#define HS1_VERSION "1.3.0.1"
// The SDK version the classes report; the 8-bit class info has always
// carried it in a longer form.
#define HS1_SDK_VERSION "VST 3.7.12"
#define HS1_SDK_VERSION_8BIT "VST " HS1_SDK_VERSION " | Ferno"

// Saved host projects name the plug-in by these; they never change.
#define HS1_PLUGIN_CID_WORDS 0xF6BB1C19u, 0x336949D6u, 0x90933AB1u, 0xED5E8399u
#define HS1_CONTROLLER_CID_WORDS 0xB6F2E3D4u, 0xBDE04179u, 0xB4B10EC4u, 0xC19CB818u

// The UTF-16 form of a text above, made by the compiler from the same
// literal.
#define HS1_U16(text) u"" text

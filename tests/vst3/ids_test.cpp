// SPDX-License-Identifier: MIT
// Identifier byte orders and the constants built from them.
#include <gtest/gtest.h>

#include <string.h>

#include "ids.h"

namespace {

// Expands to four comma-separated words, so one name fills all four arguments of the VST3_UID
// macros.
#define IComponentWords 0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u

TEST(Identifiers, PublishedWordsGiveBothByteOrders) {
    // Plain order writes each word from its high byte down, so 0xE831FF31 becomes E8 31 FF 31. COM
    // order stores the first word low byte first, 31 FF 31 E8, and swaps the bytes within each
    // half of the second, so 0xF2D54301 becomes D5 F2 01 43. The last eight bytes are the same in
    // both.
    const TUID plain = VST3_UID_PLAIN(IComponentWords);
    const TUID com = VST3_UID_COM(IComponentWords);
    const unsigned char plainBytes[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                          0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    const unsigned char comBytes[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                        0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    EXPECT_EQ(memcmp(plain, plainBytes, 16), 0);
    EXPECT_EQ(memcmp(com, comBytes, 16), 0);
}

TEST(Identifiers, StoredConstantsUseThePlatformOrder) {
#if defined(_WIN32)
    const TUID expected = VST3_UID_COM(IComponentWords);
    const TUID plugin = VST3_UID_COM(HS1_PLUGIN_CID_WORDS);
#else
    const TUID expected = VST3_UID_PLAIN(IComponentWords);
    const TUID plugin = VST3_UID_PLAIN(HS1_PLUGIN_CID_WORDS);
#endif
    EXPECT_EQ(memcmp(Steinberg_Vst_IComponent_iid, expected, 16), 0);
    EXPECT_EQ(memcmp(dataPluginCID, plugin, 16), 0);
}

TEST(Identifiers, ClassIdsHaveTheirPublishedBytes) {
    // These bytes are typed out, not built with the VST3_UID macros, so a mistake in a macro or in
    // HS1_PLUGIN_CID_WORDS that cancels out in the test above still shows here.
    const unsigned char pluginPlain[16] = {0xF6, 0xBB, 0x1C, 0x19, 0x33, 0x69, 0x49, 0xD6,
                                           0x90, 0x93, 0x3A, 0xB1, 0xED, 0x5E, 0x83, 0x99};
    const unsigned char pluginCom[16] = {0x19, 0x1C, 0xBB, 0xF6, 0x69, 0x33, 0xD6, 0x49,
                                         0x90, 0x93, 0x3A, 0xB1, 0xED, 0x5E, 0x83, 0x99};
    const unsigned char controllerPlain[16] = {0xB6, 0xF2, 0xE3, 0xD4, 0xBD, 0xE0, 0x41, 0x79,
                                               0xB4, 0xB1, 0x0E, 0xC4, 0xC1, 0x9C, 0xB8, 0x18};
    const unsigned char controllerCom[16] = {0xD4, 0xE3, 0xF2, 0xB6, 0xE0, 0xBD, 0x79, 0x41,
                                             0xB4, 0xB1, 0x0E, 0xC4, 0xC1, 0x9C, 0xB8, 0x18};
#if defined(_WIN32)
    const bool com = true;
#else
    const bool com = false;
#endif
    EXPECT_EQ(memcmp(dataPluginCID, com ? pluginCom : pluginPlain, 16), 0);
    EXPECT_EQ(memcmp(dataControllerCID, com ? controllerCom : controllerPlain, 16), 0);
}

TEST(Identifiers, ResultCodesHaveThePlatformValues) {
#if defined(_WIN32)
    // These codes have the top bit set and are negative as signed 32-bit values; the cast compares
    // their bit pattern with the unsigned literals.
    EXPECT_EQ(static_cast<uint32>(kNotImplemented), 0x80004001u);
    EXPECT_EQ(static_cast<uint32>(kNoInterface), 0x80004002u);
    EXPECT_EQ(static_cast<uint32>(kInvalidArgument), 0x80070057u);
    EXPECT_EQ(static_cast<uint32>(kOutOfMemory), 0x8007000Eu);
#else
    EXPECT_EQ(kInvalidArgument, 2);
    EXPECT_EQ(kNotImplemented, 3);
    EXPECT_EQ(kNoInterface, -1);
    EXPECT_EQ(kOutOfMemory, 6);
#endif
    // kResultFalse is positive on both platforms, so a check for negative values would take a
    // refusal for success.
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultFalse, 1);
}

} // namespace

// SPDX-License-Identifier: MIT
// Two renders of different plug-in formats (or hosts) compared as a user's
// files: the same channels, rate and samples, bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "sound_file.h"

inline void expectSameBits(const std::string& path, const std::string& referencePath) {
    Sound sound;
    Sound reference;
    ASSERT_TRUE(readSound(path, sound)) << path;
    ASSERT_TRUE(readSound(referencePath, reference)) << referencePath;
    EXPECT_EQ(sound.channels, reference.channels);
    EXPECT_EQ(sound.rate, reference.rate);
    ASSERT_EQ(sound.samples.size(), reference.samples.size());
    EXPECT_EQ(memcmp(sound.samples.data(), reference.samples.data(),
                     sound.samples.size() * sizeof(float)),
              0)
        << path << " against " << referencePath;
}

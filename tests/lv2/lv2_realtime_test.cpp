// SPDX-License-Identifier: MIT
// What run() promises the audio thread, on the built binary: no allocation
// (this executable's heap sees every call the plug-in makes), the host's
// floating-point mode back as it was, subnormal numbers flushed inside.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "failing_malloc.h"
#include "host_fp_control.h"
#include "lv2_binary.h"

namespace {

class Lv2Realtime : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(binary.descriptor(), nullptr);
        ASSERT_TRUE(instance.valid());
        instance.activate();
    }

    Lv2Binary binary;
    Lv2Instance instance{binary.descriptor(), 48000.0};
};

// Every kind of block a host sends: the first after activate, changes of
// both ports, a glide in progress, in place, empty.
TEST_F(Lv2Realtime, RunAllocatesNothing) {
    std::vector<float> buffer(4096, 0.25f);
    std::vector<float> output(buffer.size());
    size_t calls = 0;
    failingMalloc::watched(0, [&] {
        instance.run(buffer.data(), output.data(), 4096);
        instance.controls[0] = 5000.0f;
        instance.controls[1] = -12.0f;
        instance.run(buffer.data(), output.data(), 16);
        instance.run(buffer.data(), buffer.data(), 4096);
        instance.run(buffer.data(), output.data(), 0);
        instance.activate();
        instance.run(buffer.data(), output.data(), 64);
        calls = failingMalloc::calls();
    });
    EXPECT_EQ(calls, 0u);
}

TEST_F(Lv2Realtime, RestoresTheHostsFlushModes) {
    using namespace hostfp;
    const word original = read();
    const word cleared = original & ~(flushBits | statusBits);
    std::vector<float> buffer(8, 0.25f);
    for (word mode : hostModes) {
        word before = cleared | mode;
        write(before);
        instance.run(buffer.data(), buffer.data(), 8);
        word after = read();
        write(original);
        EXPECT_EQ(after & ~statusBits, before & ~statusBits) << std::hex << mode;
    }
}

TEST_F(Lv2Realtime, FlushesDenormalsInsideTheCall) {
    const hostfp::word original = hostfp::read();
    hostfp::write(original & ~hostfp::flushBits);
    const float denormal = 1e-40f;
    ASSERT_NE(std::fpclassify(denormal), FP_NORMAL);
    std::vector<float> out = instance.run({denormal, denormal});
    hostfp::write(original);
    // At 0 dB the filter passes its input exactly, so only the flush explains a zero.
    EXPECT_EQ(std::bit_cast<uint32_t>(out[0]), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(out[1]), 0u);
}

} // namespace

// SPDX-License-Identifier: MIT
// The built LV2 binary as a host sees it without a host library: loaded by
// the platform's loader, its descriptor fetched, and one instance driven
// through instantiate, connect_port, activate and run with ports of its own.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include <lv2/core/lv2.h>

#include "lv2_ports.h"
#include "shared_library.h"

// The binary the tests load: the build's own, or HS1_LV2_MODULE (a stand-in
// for another platform's build of it, such as tests/macho's proxy).
inline const char* lv2BinaryPath() {
    const char* other = getenv("HS1_LV2_MODULE");
    return other ? other : HS1_LV2_BINARY;
}

class Lv2Binary {
  public:
    explicit Lv2Binary(const char* path = lv2BinaryPath()) {
        auto entry = library_.open(path)
                         ? library_.function<LV2_Descriptor_Function>("lv2_descriptor")
                         : nullptr;
        if (entry) {
            descriptor_ = entry(0);
        }
    }

    // The plug-in's descriptor; null when the binary or its entry is missing.
    const LV2_Descriptor* descriptor() const { return descriptor_; }

  private:
    SharedLibrary library_;
    const LV2_Descriptor* descriptor_ = nullptr;
};

// One instance with its control ports connected to `controls`; the audio
// ports are connected at each run().
class Lv2Instance {
  public:
    Lv2Instance(const LV2_Descriptor* descriptor, double rate) : descriptor_(descriptor) {
        handle_ = descriptor_->instantiate(descriptor_, rate, "", features_);
        if (handle_) {
            descriptor_->connect_port(handle_, lv2PortCutoff, &controls[0]);
            descriptor_->connect_port(handle_, lv2PortGain, &controls[1]);
        }
    }
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;
    ~Lv2Instance() {
        if (handle_) {
            descriptor_->cleanup(handle_);
        }
    }

    bool valid() const { return handle_ != nullptr; }
    void activate() { descriptor_->activate(handle_); }
    void run(const float* input, float* output, uint32_t count) {
        descriptor_->connect_port(handle_, lv2PortInput, const_cast<float*>(input));
        descriptor_->connect_port(handle_, lv2PortOutput, output);
        descriptor_->run(handle_, count);
    }
    std::vector<float> run(const std::vector<float>& input) {
        std::vector<float> output(input.size());
        run(input.data(), output.data(), static_cast<uint32_t>(input.size()));
        return output;
    }

    float controls[2] = {1000.0f, 0.0f}; // Cutoff, Gain: what the host's ports hold

  private:
    const LV2_Descriptor* descriptor_;
    LV2_Handle handle_ = nullptr;
    const LV2_Feature* const features_[1] = {nullptr};
};

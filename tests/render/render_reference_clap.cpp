// SPDX-License-Identifier: MIT
// The reference session (reference_session.h) through the built CLAP
// plug-in in its mono configuration, turned into what a CLAP host sends for
// the same automation: a block's point at offset 0 as a value event at its
// first sample, its last point at a later offset as an event at its end
// (which takes effect after its last sample), plain values; the states
// through state.load. Its output is the VST 3 render's, bit for bit.
//
//   render_reference_clap MODULE OUTPUT.f32
//   render_reference_clap MODULE --compare REF.f32
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

#include "clap_host.h"
#include "parameter_mapping.h"
#include "reference_session.h"

namespace {

class ClapSession : public ReferenceHost {
  public:
    bool open(const char* module, double sampleRate) override {
        binary_ = std::make_unique<ClapBinary>(module);
        if (!binary_->factory()) {
            fprintf(stderr, "render_reference_clap: %s is no CLAP plug-in file\n", module);
            return false;
        }
        plugin_ = std::make_unique<ClapPlugin>(*binary_);
        if (!plugin_->plugin() || !plugin_->select(monoConfig) ||
            !plugin_->start(sampleRate, referenceMaxBlock)) {
            fprintf(stderr, "render_reference_clap: the plug-in refused the host's setup\n");
            return false;
        }
        return true;
    }

    void restart(double sampleRate) override {
        plugin_->stop();
        plugin_->start(sampleRate, referenceMaxBlock);
    }

    void restore(float cutoff, float gain) override {
        TestStream stream;
        stream.bytes.resize(8);
        memcpy(stream.bytes.data(), &cutoff, 4);
        memcpy(stream.bytes.data() + 4, &gain, 4);
        plugin_->state()->load(plugin_->plugin(), &stream.in);
    }

    void process(const float* in, float* out, int32_t count,
                 const std::vector<ReferencePoints>& changes) override {
        EventList events;
        const uint32_t frames = static_cast<uint32_t>(count);
        for (const ReferencePoints& change : changes) {
            if (change.points.empty()) {
                continue;
            }
            const auto& first = change.points.front();
            const auto& last = change.points.back();
            if (first.first == 0) {
                events.value(0, change.id, plain(change.id, first.second));
            }
            if (last.first >= 1) {
                events.value(frames, change.id, plain(change.id, last.second));
            }
        }
        plugin_->process({const_cast<float*>(in)}, {out}, frames, &events);
    }

    void close() override {
        plugin_.reset();
        binary_.reset();
    }

  private:
    // The plain value of a normalized one, as the VST 3 processor maps it;
    // a parameter the plug-in does not have keeps its value.
    static double plain(uint32_t id, double normalized) {
        if (id == referenceCutoffId) {
            return parameterToPlain(&parameterInData[0], normalized);
        }
        if (id == referenceGainId) {
            return parameterToPlain(&parameterInData[1], normalized);
        }
        return normalized;
    }

    std::unique_ptr<ClapBinary> binary_;
    std::unique_ptr<ClapPlugin> plugin_;
};

} // namespace

int main(int argc, char** argv) {
    ClapSession session;
    return referenceMain(argc, argv, session);
}

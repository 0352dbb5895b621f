// SPDX-License-Identifier: MIT
// The reference session (reference_session.h) through the built VST 3
// bundle's module, as a VST 3 host drives it: the session's points as
// parameter queues, its states through setState.
//
//   render_reference MODULE OUTPUT.f32          write the output (raw float32)
//   render_reference MODULE --compare REF.f32   compare with an earlier output
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <deque>
#include <vector>

#include "ids.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"
#include "reference_session.h"

namespace {

// Plays the reference session through a VST 3 module, turning each ReferenceHost call into calls
// on the plug-in's component and processor interfaces. open() loads the module, obtains both
// interfaces, sets up one mono input and output and starts processing. process() and restore()
// then wrap a block's points or a saved state in host objects that live only for that call.
// restart() and close() both go through stop(), and the module is exited last.
class Vst3Session : public ReferenceHost {
  public:
    bool open(const char* binary, double sampleRate) override {
        if (!module_.open(binary)) {
            fprintf(stderr, "render_reference: %s\n", module_.error().c_str());
            return false;
        }
        component_ =
            hostCreate<IComponent>(module_.factory(), dataPluginCID, Steinberg_Vst_IComponent_iid);
        if (!component_) {
            fprintf(stderr, "render_reference: no processor\n");
            return false;
        }
        // A second interface obtained from the component, with a reference of its own, which is
        // why close() releases both.
        processor_ = hostQuery<IAudioProcessor>(component_, Steinberg_Vst_IAudioProcessor_iid);
        SpeakerArrangement mono = 0x80000;
        // The order matters: initialize comes before any other use, and the buses are arranged and
        // activated before start() makes the component active. The first refusal skips the
        // remaining steps.
        if (!processor_ || component_->vtbl->initialize(component_, &context_) != kResultOk ||
            processor_->vtbl->setBusArrangements(processor_, &mono, 1, &mono, 1) != kResultOk ||
            component_->vtbl->activateBus(component_, kAudio, kInput, 0, 1) != kResultOk ||
            component_->vtbl->activateBus(component_, kAudio, kOutput, 0, 1) != kResultOk ||
            !start(sampleRate)) {
            fprintf(stderr, "render_reference: the processor refused the host's setup\n");
            return false;
        }
        return true;
    }

    void restart(double sampleRate) override {
        stop();
        start(sampleRate);
    }

    bool start(double sampleRate) {
        // A VST 3 processor takes a new setup only while inactive, so setupProcessing precedes
        // setActive, and restart() calls stop() first.
        ProcessSetup setup{0, kSample32, referenceMaxBlock, sampleRate};
        if (processor_->vtbl->setupProcessing(processor_, &setup) != kResultOk ||
            component_->vtbl->setActive(component_, 1) != kResultOk) {
            return false;
        }
        // As hosts do; the plug-in has nothing to start and may say so.
        processor_->vtbl->setProcessing(processor_, 1);
        return true;
    }
    void stop() {
        // The reverse of start(): processing ends before the component is deactivated.
        processor_->vtbl->setProcessing(processor_, 0);
        component_->vtbl->setActive(component_, 0);
    }

    void close() override {
        // Null when the module did not open or gave no processor; then only the module is left to
        // exit.
        if (component_) {
            stop();
            component_->vtbl->terminate(component_);
            if (processor_) {
                processor_->vtbl->release(processor_);
            }
            component_->vtbl->release(component_);
        }
        // Must stay after the releases, since the interfaces' functions are the module's own code.
        module_.exit();
    }

    void process(const float* in, float* out, int32_t count,
                 const std::vector<ReferencePoints>& changes) override {
        ParamChanges list;
        // The list is given pointers to the queues. A deque leaves existing elements in place as
        // it grows, where a vector could move them and leave those pointers dangling.
        std::deque<ParamValueQueue> queues;
        for (const ReferencePoints& change : changes) {
            ParamValueQueue& queue = queues.emplace_back(change.id);
            for (const auto& [offset, value] : change.points) {
                queue.add(offset, value);
            }
            list.addQueue(&queue);
        }
        // VST 3 declares its channel buffers non-const, inputs included, hence the cast.
        processMono(processor_, const_cast<float*>(in), out, count, list.iface());
    }

    void restore(float cutoff, float gain) override {
        // Cutoff in bytes 0 to 3, gain in 4 to 7, both in the machine's own byte order.
        std::vector<uint8_t> blob(8);
        memcpy(blob.data(), &cutoff, 4);
        memcpy(blob.data() + 4, &gain, 4);
        ByteStream stream(blob);
        component_->vtbl->setState(component_, stream.iface());
    }

  private:
    PluginModule module_;
    FUnknown context_{};
    IComponent* component_ = nullptr;
    IAudioProcessor* processor_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    Vst3Session session;
    return referenceMain(argc, argv, session);
}

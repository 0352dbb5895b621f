// SPDX-License-Identifier: MIT
#include "vst3_render_plugin.h"

namespace {

// Renders through VST 3 instances, keeping value conversion apart from audio.
// Vst3RenderPlugin::open makes one controller instance, copies its parameter list and remembers
// the module, so it has to succeed before makeProcessor, and the module must outlive this object's
// use of it. Each makeProcessor call then creates and starts a further instance, wrapped in a
// Vst3ChannelProcessor. Conversions share the one controller and take turns on a mutex, which
// process does not touch.
class Vst3ChannelProcessor : public ChannelProcessor {
  public:
    bool start(const PluginModule& module, double rate, int32_t blockSize,
               const std::vector<ParameterValue>& initial, std::string& error) {
        return instance_.create(module, error) && instance_.start(rate, blockSize, initial, error);
    }

    // Each change as one point at offset 0: the processor takes a queue's
    // offset-0 point before the block's audio and glides to it.
    void process(float** inputs, float** outputs, int32_t count,
                 const std::vector<ParameterValue>& changes) override {
        changes_.clear();
        for (const auto& [id, value] : changes) {
            changes_.add(id, 0, value);
        }
        instance_.process(inputs[0], outputs[0], count, &changes_);
    }

  private:
    PluginInstance instance_;
    ParamChanges changes_; // the instance's own: the plug-in reads them through its calls
};

} // namespace

bool Vst3RenderPlugin::open(const PluginModule& module, std::string& error) {
    module_ = &module;
    if (!controller_.create(module, error)) {
        return false;
    }
    // The entries are appended to parameters_, so open is meant to run once per object.
    for (const ParameterDescription& parameter : controller_.parameters()) {
        parameters_.push_back(
            {parameter.id, parameter.title, "", parameter.units, parameter.defaultNormalized});
    }
    return true;
}

ParamValue Vst3RenderPlugin::valueFromPlain(ParamID id, double plain) const {
    // The lock is held for the whole controller call; plainFromValue takes the same one, so the
    // two directions cannot overlap either.
    std::lock_guard<std::mutex> lock(controllerTurn_);
    return controller_.normalizedFromPlain(id, plain);
}

ParamValue Vst3RenderPlugin::withinRange(ParamID, ParamValue value) const {
    // Normalized values run from 0 to 1 whatever the parameter, so the id is not needed: 1.3
    // becomes 1 and -0.2 becomes 0.
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

double Vst3RenderPlugin::plainFromValue(ParamID id, ParamValue value) const {
    std::lock_guard<std::mutex> lock(controllerTurn_);
    return controller_.plainFromNormalized(id, value);
}

std::unique_ptr<ChannelProcessor>
Vst3RenderPlugin::makeProcessor(double rate, int32_t blockSize, int channels,
                                const std::vector<ParameterValue>& initial,
                                std::string& error) const {
    // process reads and writes only the first channel pointer, so any other count is refused here.
    if (channels != 1) {
        error = "a VST 3 instance here takes one channel";
        return nullptr;
    }
    auto processor = std::make_unique<Vst3ChannelProcessor>();
    // On failure error comes from the create or start step that failed, and the unique_ptr
    // destroys the partly made instance on return.
    if (!processor->start(*module_, rate, blockSize, initial, error)) {
        return nullptr;
    }
    return processor;
}

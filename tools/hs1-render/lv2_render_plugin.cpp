// SPDX-License-Identifier: MIT
#include "lv2_render_plugin.h"

#include <stdio.h>

namespace {

// Presents an LV2 plug-in to the renderer as a RenderPlugin. open() turns the control ports into
// parameters, and makeProcessor() wraps a new instance in a processor that writes parameter values
// straight into the instance's control floats. A parameter's id is its position in controls(),
// which indexes the instance's values as well, so the orders must stay the same.
class Lv2ChannelProcessor : public ChannelProcessor {
  public:
    explicit Lv2ChannelProcessor(std::unique_ptr<Lv2Plugin::Instance> instance)
        : instance_(std::move(instance)) {}

    void set(const std::vector<ParameterValue>& values) {
        for (const auto& [control, value] : values) {
            // The id is used as an index without a check, so it must be below the number of
            // controls. A value stays in force until it is set again.
            instance_->values[control] = static_cast<float>(value);
        }
    }

    void process(float** inputs, float** outputs, int32_t count,
                 const std::vector<ParameterValue>& changes) override {
        set(changes);
        // Only the first channel is rendered, which matches the single channel makeProcessor()
        // insists on.
        instance_->run(inputs[0], outputs[0], static_cast<uint32_t>(count));
    }

  private:
    std::unique_ptr<Lv2Plugin::Instance> instance_;
};

} // namespace

bool Lv2RenderPlugin::open(const std::string& plugin, std::string& error) {
    if (!plugin_.open(plugin, error)) {
        return false;
    }
    const std::vector<Lv2ControlPort>& controls = plugin_.controls();
    for (size_t c = 0; c < controls.size(); ++c) {
        // The id is not the LV2 port index: with audio on ports 0 and 1 and the first control on
        // port 2, that control gets id 0.
        parameters_.push_back({static_cast<ParamID>(c), controls[c].name, controls[c].symbol,
                               controls[c].units, controls[c].def});
    }
    return true;
}

void Lv2RenderPlugin::printInfo() const {
    printf("%s\n  %s\n", plugin_.name().c_str(), plugin_.uri().c_str());
    for (const Lv2ControlPort& port : plugin_.controls()) {
        const std::string units = port.units.empty() ? "" : " " + port.units;
        printf("  %-10s %-10s %g to %g%s, default %g%s\n", port.symbol.c_str(), port.name.c_str(),
               static_cast<double>(port.min), static_cast<double>(port.max), units.c_str(),
               static_cast<double>(port.def), units.c_str());
    }
    const std::vector<std::string> audio = plugin_.audioPortSymbols();
    // Both entries exist, since open() accepts only plug-ins with one audio port each way.
    printf("  %-21s audio input and output\n", (audio[0] + ", " + audio[1]).c_str());
    std::string presets;
    for (const std::string& label : plugin_.presetLabels()) {
        presets += (presets.empty() ? "" : ", ") + label;
    }
    printf("  presets    %s\n", presets.empty() ? "none" : presets.c_str());
}

// What the port holds: a float.
ParamValue Lv2RenderPlugin::valueFromPlain(ParamID, double plain) const {
    // Rounding here makes the value equal to what the port will hold: 0.1 becomes the nearest
    // float, about 0.1000000015.
    return static_cast<float>(plain);
}

ParamValue Lv2RenderPlugin::withinRange(ParamID id, ParamValue value) const {
    const Lv2ControlPort& port = plugin_.controls()[id];
    // Comparisons with NaN are false, so a bound that is NaN does not limit the value.
    return value < port.min ? port.min : value > port.max ? port.max : value;
}

double Lv2RenderPlugin::plainFromValue(ParamID, ParamValue value) const {
    return value;
}

std::unique_ptr<ChannelProcessor>
Lv2RenderPlugin::makeProcessor(double rate, int32_t, int channels,
                               const std::vector<ParameterValue>& initial,
                               std::string& error) const {
    if (channels != 1) {
        error = "an LV2 instance here takes one channel";
        return nullptr;
    }
    std::unique_ptr<Lv2Plugin::Instance> instance = plugin_.instantiate(rate, error);
    if (!instance) {
        // The reason is already in error, set by instantiate().
        return nullptr;
    }
    auto processor = std::make_unique<Lv2ChannelProcessor>(std::move(instance));
    // Written over the defaults before the first block; controls missing from initial keep their
    // default.
    processor->set(initial);
    return processor;
}

// SPDX-License-Identifier: MIT
#include "clap_render_plugin.h"

#include <stdio.h>

#include <limits>

namespace {

// The unit word the plug-in's own text puts after the number ("Hz" of
// "1000.00 Hz"); empty for a text with none.
std::string unitsOfText(const std::string& text) {
    // Splits at the last space, so "1000.00 Hz" gives "Hz"; a text with no space, or with nothing
    // after its last one, has no unit.
    const size_t space = text.rfind(' ');
    if (space == std::string::npos || space + 1 >= text.size()) {
        return "";
    }
    std::string word = text.substr(space + 1);
    // A digit, point or sign marks the last word as part of a number, not a unit: "- 12" gives an
    // empty unit.
    for (char c : word) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+') {
            return "";
        }
    }
    return word;
}

// Makes the instance's main ports `channels` wide: as they are, or through
// the configuration of that many channels in and out, selected while
// inactive. False, with `error` set, when it has none.
bool arrangeChannels(ClapInstance& instance, uint32_t channels, std::string& error) {
    const std::vector<ClapPort> inputs = instance.ports(true);
    const std::vector<ClapPort> outputs = instance.ports(false);
    // The default layout is kept only with exactly one port each way. A plug-in with a second
    // input port goes on to the configurations even when its first port already has the right
    // width.
    if (inputs.size() == 1 && outputs.size() == 1 && inputs[0].channels == channels &&
        outputs[0].channels == channels) {
        return true;
    }
    // select comes last in the test, so only a configuration of the right width is ever selected,
    // and one the plug-in refuses leaves the search going.
    for (const ClapPortsConfig& config : instance.configurations()) {
        if (config.inputChannels == channels && config.outputChannels == channels &&
            instance.select(config.id)) {
            return true;
        }
    }
    error = "the plug-in offers no layout of " + std::to_string(channels) + " channel" +
            (channels == 1 ? "" : "s") + " in and out";
    return false;
}

// One plug-in instance with the event list that feeds it. start has to succeed before process is
// called, and it fixes the channel count that each later block is passed with.
class ClapChannelProcessor : public ChannelProcessor {
  public:
    bool start(const ClapModule& module, const char* id, double rate, int32_t blockSize,
               int channels, const std::vector<ParameterValue>& initial, std::string& error) {
        channels_ = static_cast<uint32_t>(channels);
        // The layout is settled between creating the instance and starting it, because ports can
        // only be rearranged while it is inactive. When create fails, the short circuit keeps
        // arrangeChannels from asking an instance that isn't there.
        if (!instance_.create(module, id, error) || !arrangeChannels(instance_, channels_, error)) {
            return false;
        }
        // Flushed while inactive, the settings hold from the first sample on.
        events_.reserve(instance_.parameters().size() + initial.size());
        for (const auto& [param, value] : initial) {
            events_.addValue(0, param, value);
        }
        instance_.flush(events_);
        events_.clear();
        // The frame bounds are 1 and blockSize, so a shorter block, such as a file's last, is as
        // acceptable as a full one.
        return instance_.start(rate, 1, static_cast<uint32_t>(blockSize), error);
    }

    // Each change as an event at the block's first sample, where the other
    // formats take it too.
    void process(float** inputs, float** outputs, int32_t count,
                 const std::vector<ParameterValue>& changes) override {
        // The list is reused from block to block; without the clear, the previous block's changes
        // would be sent again.
        events_.clear();
        for (const auto& [param, value] : changes) {
            events_.addValue(0, param, value);
        }
        instance_.process(inputs, outputs, channels_, static_cast<uint32_t>(count), events_);
    }

  private:
    ClapInstance instance_;
    ClapInputEvents events_; // the instance's own: the plug-in reads them through its calls
    uint32_t channels_ = 1;
};

// Each name brings its own leading comma, so the result goes straight after the id: automatable
// and stepped give ", automatable, stepped", and no known flag gives an empty text.
std::string flagsText(uint32_t flags) {
    std::string text;
    auto add = [&](uint32_t flag, const char* name) {
        if (flags & flag) {
            text += ", " + std::string(name);
        }
    };
    add(CLAP_PARAM_IS_AUTOMATABLE, "automatable");
    add(CLAP_PARAM_IS_MODULATABLE, "modulatable");
    add(CLAP_PARAM_IS_STEPPED, "stepped");
    add(CLAP_PARAM_IS_READONLY, "read-only");
    add(CLAP_PARAM_IS_HIDDEN, "hidden");
    add(CLAP_PARAM_IS_BYPASS, "bypass");
    return text;
}

void printPorts(const char* direction, const std::vector<ClapPort>& ports) {
    for (const ClapPort& port : ports) {
        printf("  %-3s %u %-12s %u channel%s, %s%s", direction, port.id,
               ("\"" + port.name + "\"").c_str(), port.channels, port.channels == 1 ? "" : "s",
               port.type.empty() ? "no type" : port.type.c_str(),
               port.flags & CLAP_AUDIO_PORT_IS_MAIN ? ", main" : "");
        // CLAP_INVALID_ID means the port has no partner to share a buffer with.
        if (port.inPlacePair != CLAP_INVALID_ID) {
            printf(", in place with %u", port.inPlacePair);
        }
        printf("\n");
    }
}

} // namespace

bool ClapRenderPlugin::open(const std::string& path, std::string& error) {
    if (!module_.open(path)) {
        error = module_.error();
        return false;
    }
    // Only the module's first plug-in is used. The descriptor belongs to the module, so module_
    // has to stay loaded for as long as descriptor_ is read.
    descriptor_ = module_.descriptors().front();
    if (!controller_.create(module_, descriptor_->id, error)) {
        return false;
    }
    ranges_ = controller_.parameters();
    for (const ClapParameter& parameter : ranges_) {
        std::string text;
        // The unit is taken from how the plug-in words the default value; if the text stays empty,
        // so does the unit.
        controller_.textOf(parameter.id, parameter.def, text);
        parameters_.push_back({parameter.id, parameter.name, "", unitsOfText(text), parameter.def});
    }
    const std::vector<ClapPort> inputs = controller_.ports(true);
    stereo_ = !inputs.empty() && inputs[0].channels == 2;
    for (const ClapPortsConfig& config : controller_.configurations()) {
        // Once true, stereo_ stays true, so a plug-in that is mono by default still counts when it
        // offers a configuration of two in and two out. Nothing is selected on the controller
        // here; each processor selects on its own instance.
        stereo_ = stereo_ || (config.inputChannels == 2 && config.outputChannels == 2);
    }
    return true;
}

std::string ClapRenderPlugin::name() const {
    return descriptor_->name;
}

void ClapRenderPlugin::printInfo() const {
    // CLAP lets these descriptor fields be null, which printf's %s must not be given; id and name
    // are mandatory and printed directly.
    auto text = [](const char* field) { return field ? field : ""; };
    const clap_version_t version = module_.entry()->clap_version;
    printf("Module      %s\n", module_.path().c_str());
    printf("CLAP        %u.%u.%u\n", version.major, version.minor, version.revision);
    printf("Plug-in     %s\n", descriptor_->name);
    printf("Id          %s\n", descriptor_->id);
    printf("Vendor      %s\n", text(descriptor_->vendor));
    printf("URL         %s\n", text(descriptor_->url));
    printf("Version     %s\n", text(descriptor_->version));
    printf("Description %s\n", text(descriptor_->description));
    std::string features;
    // The feature list ends with a null pointer, and the list itself may be null.
    for (const char* const* feature = descriptor_->features; feature && *feature; ++feature) {
        features += (features.empty() ? "" : ", ") + std::string(*feature);
    }
    printf("Features    %s\n", features.c_str());
    printf("\nParameters\n");
    for (const ClapParameter& parameter : ranges_) {
        auto show = [&](double value) {
            // The question mark remains when the plug-in gives no text. The plain number follows
            // in brackets, to six significant digits: "1000.00 Hz (1000)".
            std::string shown = "?";
            controller_.textOf(parameter.id, value, shown);
            char plain[32];
            snprintf(plain, sizeof plain, "%g", value);
            return shown + " (" + plain + ")";
        };
        printf("  %s, id %u%s\n", parameter.name.c_str(), parameter.id,
               flagsText(parameter.flags).c_str());
        printf("    range   %s .. %s\n", show(parameter.min).c_str(), show(parameter.max).c_str());
        printf("    default %s\n", show(parameter.def).c_str());
    }
    printf("\nAudio port configurations\n");
    for (const ClapPortsConfig& config : controller_.configurations()) {
        printf("  %u %-8s %u in, %u out\n", config.id, config.name.c_str(), config.inputChannels,
               config.outputChannels);
    }
    printf("\nAudio ports\n");
    printPorts("in", controller_.ports(true));
    printPorts("out", controller_.ports(false));
}

// CLAP parameters take plain values, so the search only checks that the id exists. An unknown id
// gives NaN, which a caller has to test with isnan, since it compares unequal even to itself. The
// range is not applied here; withinRange does that.
ParamValue ClapRenderPlugin::valueFromPlain(ParamID id, double plain) const {
    for (const ClapParameter& parameter : ranges_) {
        if (parameter.id == id) {
            return plain;
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

ParamValue ClapRenderPlugin::withinRange(ParamID id, ParamValue value) const {
    for (const ClapParameter& parameter : ranges_) {
        if (parameter.id == id) {
            // With a range of -24 to 24, 30 becomes 24 and -30 becomes -24. NaN fails both
            // comparisons and comes back as NaN, and an unknown id leaves the value as it is.
            return value < parameter.min   ? parameter.min
                   : value > parameter.max ? parameter.max
                                           : value;
        }
    }
    return value;
}

// The inverse of valueFromPlain, but without its check of the id.
double ClapRenderPlugin::plainFromValue(ParamID, ParamValue value) const {
    return value;
}

int ClapRenderPlugin::processorChannels(int channels) const {
    // Two channels share one instance only if stereo_ is set; otherwise each channel gets its own,
    // so a file of six always answers 1.
    return channels == 2 && stereo_ ? 2 : 1;
}

std::unique_ptr<ChannelProcessor>
ClapRenderPlugin::makeProcessor(double rate, int32_t blockSize, int channels,
                                const std::vector<ParameterValue>& initial,
                                std::string& error) const {
    // Each call makes a separate instance from the shared module_, so a processor must not outlive
    // the loaded module. `channels` is the width of this one instance, as processorChannels gives
    // it, not the file's channel count. When start fails, the partly built processor is destroyed
    // on return and `error` holds the reason.
    auto processor = std::make_unique<ClapChannelProcessor>();
    if (!processor->start(module_, descriptor_->id, rate, blockSize, channels, initial, error)) {
        return nullptr;
    }
    return processor;
}

// SPDX-License-Identifier: MIT
// The two parameters as CLAP hosts see them: the VST 3 ids, names, plain
// ranges and defaults, automatable only; their values as the number text
// with its unit, and typed text read back by the one reader.
#include <string.h>

#include "clap_plugin.h"
#include "parameter_facts.h"
#include "parameter_mapping.h"
#include "value_text.h"

namespace {

struct paramText {
    clap_id id;
    const char* name;
    const char* unit;
};

// In parameterInData order.
constexpr paramText paramTexts[2] = {
    {HS1_CUTOFF_ID, HS1_CUTOFF_NAME, HS1_CUTOFF_UNIT},
    {HS1_GAIN_ID, HS1_GAIN_NAME, HS1_GAIN_UNIT},
};

// [main thread]
uint32_t paramsCount(const clap_plugin_t*) {
    return 2;
}

// [main thread]
bool paramsGetInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
    if (index >= 2 || !info) {
        return false;
    }
    const paramData& data = parameterInData[index];
    *info = clap_param_info_t{};
    info->id = paramTexts[index].id;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    info->cookie = nullptr;
    strncpy(info->name, paramTexts[index].name, CLAP_NAME_SIZE - 1);
    info->min_value = data.min;
    info->max_value = data.max;
    info->default_value = data.def;
    return true;
}

// [main thread] The current value, also while the audio thread processes.
bool paramsGetValue(const clap_plugin_t* plugin, clap_id id, double* value) {
    const int32_t j = clapParamIndex(id);
    if (j < 0 || !value) {
        return false;
    }
    float values[2];
    clapCurrentValues(clapInstanceOf(plugin), values);
    *value = static_cast<double>(values[j]);
    return true;
}

// [main thread]
bool paramsValueToText(const clap_plugin_t*, clap_id id, double value, char* out,
                       uint32_t capacity) {
    const int32_t j = clapParamIndex(id);
    if (j < 0 || !out) {
        return false;
    }
    return numberTextWithUnit(value, paramTexts[j].unit, out, capacity);
}

// [main thread]
bool paramsTextToValue(const clap_plugin_t*, clap_id id, const char* text, double* value) {
    const int32_t j = clapParamIndex(id);
    if (j < 0 || !text || !value) {
        return false;
    }
    return parameterTextToPlain(&parameterInData[j], paramTexts[j].unit, text, value);
}

// [audio thread & active & not processing] or [main thread & inactive]:
// never during process, so it owns the filters as process does. The values
// take effect at the next block's start.
void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t*) {
    clapInstance* instance = clapInstanceOf(plugin);
    bool changed = clapTakeMailbox(instance);
    const uint32_t count = in ? in->size(in) : 0;
    for (uint32_t e = 0; e < count; ++e) {
        const clap_event_header_t* event = in->get(in, e);
        changed = (event != nullptr && clapApplyEvent(instance, event)) || changed;
    }
    if (changed) {
        clapPublish(instance);
    }
}

} // namespace

const clap_plugin_params_t clapParams = {
    .count = paramsCount,
    .get_info = paramsGetInfo,
    .get_value = paramsGetValue,
    .value_to_text = paramsValueToText,
    .text_to_value = paramsTextToValue,
    .flush = paramsFlush,
};

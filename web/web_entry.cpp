// SPDX-License-Identifier: MIT
// The module's C interface, all the page calls: filters made and dropped,
// parameters set as normalized values, blocks processed in the filter's own
// buffers, and the parameters' mapping. No call allocates but hs1_create.
#include <stdint.h>
#include <stdlib.h>

#include "dsp_rate.h"
#include "factory_presets.h"
#include "parameter_mapping.h"
#include "web_filter.h"

#define HS1_WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

// A filter at `rate` Hz with the defaults, or null for a rate the filter
// cannot run at or when memory is short.
HS1_WEB_EXPORT webFilter* hs1_create(float rate) {
    if (!dspRateUsable(rate)) {
        return nullptr;
    }
    auto* filter = static_cast<webFilter*>(malloc(sizeof(webFilter)));
    if (filter) {
        webFilterStart(filter, rate);
    }
    return filter;
}

HS1_WEB_EXPORT void hs1_destroy(webFilter* filter) {
    free(filter);
}

// The buffers of webBlockMax samples that hs1_process reads and writes.
HS1_WEB_EXPORT float* hs1_input(webFilter* filter) {
    return filter->input;
}

HS1_WEB_EXPORT float* hs1_output(webFilter* filter) {
    return filter->output;
}

HS1_WEB_EXPORT int32_t hs1_block_max() {
    return webBlockMax;
}

// 1 when the value changed; it takes effect at the next block's first sample.
HS1_WEB_EXPORT int32_t hs1_set(webFilter* filter, int32_t index, double normalized) {
    return webFilterSet(filter, index, normalized) ? 1 : 0;
}

// The same for a plain value (Hz, dB), taken as the plug-in takes one.
HS1_WEB_EXPORT int32_t hs1_set_plain(webFilter* filter, int32_t index, double plain) {
    return webFilterSetPlain(filter, index, plain) ? 1 : 0;
}

// The plain value the filter has for parameter `index`.
HS1_WEB_EXPORT float hs1_value(const webFilter* filter, int32_t index) {
    return index == 0 || index == 1 ? filter->held[index] : 0.0f;
}

HS1_WEB_EXPORT void hs1_reset(webFilter* filter) {
    webFilterReset(filter);
}

HS1_WEB_EXPORT void hs1_process(webFilter* filter, int32_t count) {
    webFilterProcess(filter, count);
}

// The mapping between normalized and plain values, neither clamped.
HS1_WEB_EXPORT double hs1_to_plain(int32_t index, double normalized) {
    return index == 0 || index == 1 ? parameterToPlain(&parameterInData[index], normalized) : 0.0;
}

HS1_WEB_EXPORT double hs1_to_normalized(int32_t index, double plain) {
    return index == 0 || index == 1 ? parameterToNormalized(&parameterInData[index], plain) : 0.0;
}

// The factory presets, the list every format takes: the label (UTF-8, zero
// terminated) and plain values of preset `i`, 0 to hs1_preset_count() - 1.
HS1_WEB_EXPORT int32_t hs1_preset_count() {
    return static_cast<int32_t>(sizeof factoryPresets / sizeof factoryPresets[0]);
}

HS1_WEB_EXPORT const char* hs1_preset_label(int32_t i) {
    return factoryPresets[i].label;
}

HS1_WEB_EXPORT double hs1_preset_cutoff(int32_t i) {
    return factoryPresets[i].cutoffHz;
}

HS1_WEB_EXPORT double hs1_preset_gain(int32_t i) {
    return factoryPresets[i].gainDb;
}

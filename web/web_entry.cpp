// SPDX-License-Identifier: MIT
// The module's C interface, all the page calls: filters made and dropped,
// parameters set as normalized values, blocks processed in the filter's own
// buffers, and the parameters' mapping. No call allocates but hs1_create.
#include <stdint.h>
#include <stdlib.h>

#include "dsp_rate.h"
#include "factory_presets.h"
#include "parameter_facts.h"
#include "parameter_mapping.h"
#include "value_text.h"
#include "web_filter.h"

#define HS1_WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

const char* const names[2] = {HS1_CUTOFF_NAME, HS1_GAIN_NAME};
const char* const units[2] = {HS1_CUTOFF_UNIT, HS1_GAIN_UNIT};

// The one text buffer the page writes typed texts into and reads shown texts
// from, UTF-8 and zero terminated.
char text[numberTextCapacity];

bool known(int32_t index) {
    return index == 0 || index == 1;
}

} // namespace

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
    return known(index) ? filter->held[index] : 0.0f;
}

HS1_WEB_EXPORT void hs1_reset(webFilter* filter) {
    webFilterReset(filter);
}

HS1_WEB_EXPORT void hs1_process(webFilter* filter, int32_t count) {
    webFilterProcess(filter, count);
}

// The mapping between normalized and plain values, neither clamped.
HS1_WEB_EXPORT double hs1_to_plain(int32_t index, double normalized) {
    return known(index) ? parameterToPlain(&parameterInData[index], normalized) : 0.0;
}

HS1_WEB_EXPORT double hs1_to_normalized(int32_t index, double plain) {
    return known(index) ? parameterToNormalized(&parameterInData[index], plain) : 0.0;
}

HS1_WEB_EXPORT const char* hs1_name(int32_t index) {
    return known(index) ? names[index] : "";
}

HS1_WEB_EXPORT const char* hs1_unit(int32_t index) {
    return known(index) ? units[index] : "";
}

// 0: lowest, 1: highest, 2: default plain value.
HS1_WEB_EXPORT double hs1_range(int32_t index, int32_t which) {
    if (!known(index)) {
        return 0.0;
    }
    const paramData* record = &parameterInData[index];
    return which == 0 ? record->min : which == 1 ? record->max : record->def;
}

HS1_WEB_EXPORT char* hs1_text() {
    return text;
}

HS1_WEB_EXPORT int32_t hs1_text_capacity() {
    return static_cast<int32_t>(sizeof text);
}

// Writes the plug-in's text of a plain value with its unit ("1000.00 Hz")
// into hs1_text(); false (and an empty text) when it does not fit.
HS1_WEB_EXPORT int32_t hs1_format(int32_t index, double plain) {
    return known(index) && numberTextWithUnit(plain, units[index], text, sizeof text) ? 1 : 0;
}

// Reads hs1_text() as the plug-in reads a typed value ("2 kHz", "-3dB"),
// clamped to the range; NaN for a text that is no value.
HS1_WEB_EXPORT double hs1_read(int32_t index) {
    double plain = __builtin_nan("");
    if (known(index)) {
        text[sizeof text - 1] = 0;
        parameterTextToPlain(&parameterInData[index], units[index], text, &plain);
    }
    return plain;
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

// SPDX-License-Identifier: MIT
#include "plugin_info.h"

#include <stdio.h>

#include <string>

namespace {

// Prints a readable report on a plug-in to stdout: the module and its factory, then the classes,
// then each parameter with its range, default and steps. factoryFlags turns the flag bits into a
// list of names, and a lambda in the parameter loop formats normalized values by asking the
// plug-in instance for them.
std::string factoryFlags(int32 flags) {
    std::string text;
    // Puts a comma only between names, so two set bits read "classes discardable, unicode".
    auto add = [&](bool set, const char* name) {
        if (set) {
            text += (text.empty() ? "" : ", ") + std::string(name);
        }
    };
    add(flags & kFactoryFlagClassesDiscardable, "classes discardable");
    add(flags & kFactoryFlagComponentNonDiscardable, "component non discardable");
    add(flags & kFactoryFlagUnicode, "unicode");
    return text.empty() ? "none" : text;
}

} // namespace

// Value texts are the plug-in's own, as a host shows them; the plain value
// beside them tells where a text was cut (Cutoff's default 1000 Hz shows as
// "999.99").
void printPluginInfo(const PluginModule& module, const FactoryDescription& factory,
                     const PluginInstance& plugin) {
    printf("Module     %s\n", module.binaryPath().c_str());
    printf("Vendor     %s\n", factory.vendor.c_str());
    printf("URL        %s\n", factory.url.c_str());
    printf("E-mail     %s\n", factory.email.c_str());
    printf("Flags      %s\n", factoryFlags(factory.flags).c_str());
    printf("\nClasses\n");
    for (const ClassDescription& entry : factory.classes) {
        printf("  %s\n", entry.name.c_str());
        printf("    category %s", entry.category.c_str());
        if (!entry.subCategories.empty()) {
            printf(" (%s)", entry.subCategories.c_str());
        }
        printf("\n    version %s, %s\n", entry.version.c_str(), entry.sdkVersion.c_str());
        printf("    CID %s\n", cidText(entry.cid).c_str());
    }
    printf("\nParameters\n");
    for (const ParameterDescription& parameter : plugin.parameters()) {
        // Takes a value on the 0 to 1 scale, so the ends of the range below are simply 0.0 and
        // 1.0. The %g form has six significant digits and fits the buffer for any double.
        auto show = [&](ParamValue normalized) {
            char plain[32];
            snprintf(plain, sizeof plain, "%g",
                     plugin.plainFromNormalized(parameter.id, normalized));
            return plugin.textFromNormalized(parameter.id, normalized) + " (" + plain + ")";
        };
        const char* units = parameter.units.c_str();
        printf("  %s [%s]%s\n", parameter.title.c_str(), units,
               parameter.flags & kParameterCanAutomate ? ", automatable" : "");
        // The strings returned by show live until the whole printf call ends, so their c_str()
        // pointers stay valid.
        printf("    range   %s .. %s %s\n", show(0.0).c_str(), show(1.0).c_str(), units);
        printf("    default %s %s\n", show(parameter.defaultNormalized).c_str(), units);
        // In VST 3 a step count of 0 means a continuous parameter, which gets no line here; an
        // on/off switch has 1.
        if (parameter.stepCount > 0) {
            printf("    steps   %d\n", parameter.stepCount);
        }
    }
}

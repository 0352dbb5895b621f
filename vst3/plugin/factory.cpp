// SPDX-License-Identifier: MIT
// The static factory: who made the plug-in, its two classes, and creation of
// their records. It holds no state; every answer depends on the arguments.
#include "factory.h"

#include <string.h>

#include "controller.h"
#include "ids.h"
#include "processor.h"
#include "product_info.h"

namespace {

struct factoryObject {
    const IPluginFactory3Vtbl* vtbl;
};

const char dataVendor[] = HS1_VENDOR;
const char dataVendorUrl[] = HS1_VENDOR_URL;
const char dataVendorEmail[] = HS1_VENDOR_EMAIL;
const char dataProductName[] = HS1_PLUGIN_NAME;
const char dataVST3ControllerName[] = HS1_CONTROLLER_NAME;
const char dataProductVersion[] = HS1_VERSION;
const char dataVST3SDKVersion[] = HS1_SDK_VERSION_8BIT;
const char dataPluginCategory[] = HS1_PLUGIN_CATEGORY;
const char dataControllerCategory[] = HS1_CONTROLLER_CATEGORY;
const char dataPluginSubCategories[] = HS1_SUBCATEGORIES;

const char16 dataProductNameW[64] = HS1_U16(HS1_PLUGIN_NAME);
const char16 dataVST3ControllerNameW[64] = HS1_U16(HS1_CONTROLLER_NAME);
const char16 dataProductVersionW[64] = HS1_U16(HS1_VERSION);
const char16 dataVST3SDKVersionW[64] = HS1_U16(HS1_SDK_VERSION);

// One class of the list, with every text in both widths.
struct classEntry {
    const char* cid;
    const char* category;
    const char* name;
    const char16* nameW;
    uint32 classFlags;
    const char* subCategories;
};

// Addresses of the extern identifiers are link-time constants: constinit
// makes the compiler prove that this table needs no dynamic initialisation.
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): see above
constinit const classEntry dataClasses[2] = {
    {dataPluginCID, dataPluginCategory, dataProductName, dataProductNameW, kClassFlagDistributable,
     dataPluginSubCategories},
    {dataControllerCID, dataControllerCategory, dataVST3ControllerName, dataVST3ControllerNameW, 0,
     ""},
};

// An 8-bit field gets the text and its terminator; the bytes after it are
// left as they were. Every text is a constant that fits its field.
template <size_t N> void writeText(char (&field)[N], const char* text) {
    size_t size = strlen(text) + 1;
    if (size > N) {
        size = N; // not reached with the constant texts; keeps the field bounded
    }
    memcpy(field, text, size);
    field[size - 1] = 0;
}

const classEntry* classAt(int32 index) {
    return index == 0 || index == 1 ? &dataClasses[index] : nullptr;
}

template <class Info> void writeClassBase(Info* info, const classEntry* entry) {
    memcpy(info->cid, entry->cid, sizeof(TUID));
    info->cardinality = kManyInstances;
    writeText(info->category, entry->category);
}

// [any thread]
tresult factoryQueryInterface(IPluginFactory3* self, const TUID iid, void** obj) {
    if (uidEqual(iid, Steinberg_FUnknown_iid) || uidEqual(iid, Steinberg_IPluginFactory_iid) ||
        uidEqual(iid, Steinberg_IPluginFactory2_iid) ||
        uidEqual(iid, Steinberg_IPluginFactory3_iid)) {
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

// [any thread] The factory is static: it is never counted or freed.
uint32 factoryAddRef(IPluginFactory3*) {
    return 1;
}

// [any thread]
uint32 factoryRelease(IPluginFactory3*) {
    return 1;
}

// [any thread]
tresult factoryGetFactoryInfo(IPluginFactory3*, PFactoryInfo* info) {
    writeText(info->vendor, dataVendor);
    writeText(info->url, dataVendorUrl);
    writeText(info->email, dataVendorEmail);
    info->flags = kFactoryFlagUnicode;
    return kResultOk;
}

// [any thread]
int32 factoryCountClasses(IPluginFactory3*) {
    return 2;
}

// [any thread]
tresult factoryGetClassInfo(IPluginFactory3*, int32 index, PClassInfo* info) {
    const classEntry* entry = classAt(index);
    if (!entry) {
        return kInvalidArgument;
    }
    writeClassBase(info, entry);
    writeText(info->name, entry->name);
    return kResultOk;
}

// [any thread]
tresult factoryGetClassInfo2(IPluginFactory3*, int32 index, PClassInfo2* info) {
    const classEntry* entry = classAt(index);
    if (!entry) {
        return kInvalidArgument;
    }
    writeClassBase(info, entry);
    writeText(info->name, entry->name);
    info->classFlags = entry->classFlags;
    writeText(info->subCategories, entry->subCategories);
    writeText(info->vendor, "");
    writeText(info->version, dataProductVersion);
    writeText(info->sdkVersion, dataVST3SDKVersion);
    return kResultOk;
}

// [any thread] The UTF-16 texts are copied whole, so they arrive zero-filled.
tresult factoryGetClassInfoUnicode(IPluginFactory3*, int32 index, PClassInfoW* info) {
    const classEntry* entry = classAt(index);
    if (!entry) {
        return kInvalidArgument;
    }
    writeClassBase(info, entry);
    memcpy(info->name, entry->nameW, sizeof info->name);
    info->classFlags = entry->classFlags;
    writeText(info->subCategories, entry->subCategories);
    info->vendor[0] = 0;
    memcpy(info->version, dataProductVersionW, sizeof info->version);
    memcpy(info->sdkVersion, dataVST3SDKVersionW, sizeof info->sdkVersion);
    return kResultOk;
}

// [any thread]
tresult factoryCreateInstance(IPluginFactory3*, FIDString cid, FIDString iid, void** obj) {
    if (uidEqual(cid, dataPluginCID)) {
        return pluginCreate(iid, obj);
    }
    if (uidEqual(cid, dataControllerCID)) {
        return controllerCreate(iid, obj);
    }
    *obj = nullptr;
    return kNoInterface;
}

// [any thread] The context is neither kept nor counted.
tresult factorySetHostContext(IPluginFactory3*, FUnknown*) {
    return kNotImplemented;
}

const IPluginFactory3Vtbl factoryVtbl = {
    .queryInterface = factoryQueryInterface,
    .addRef = factoryAddRef,
    .release = factoryRelease,
    .getFactoryInfo = factoryGetFactoryInfo,
    .countClasses = factoryCountClasses,
    .getClassInfo = factoryGetClassInfo,
    .createInstance = factoryCreateInstance,
    .getClassInfo2 = factoryGetClassInfo2,
    .getClassInfoUnicode = factoryGetClassInfoUnicode,
    .setHostContext = factorySetHostContext,
};

// Hosts get a non-const pointer to this one factory; it holds no state.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): see above
factoryObject factory = {&factoryVtbl};

} // namespace

// [any thread] Does not depend on the module entry having run.
HS1_EXPORT IPluginFactory3* GetPluginFactory() {
    return reinterpret_cast<IPluginFactory3*>(&factory);
}

// SPDX-License-Identifier: MIT
#include "factory_info.h"

#include <string.h>

#include "utf16.h"

namespace {

// Copies a fixed-width 8-bit field; a field without terminator ends at its width.
template <size_t N> std::string fieldText(const char (&field)[N]) {
    // strnlen stops at N, so a field filled to its last byte is not read past its end.
    return std::string(field, strnlen(field, N));
}
template <size_t N> std::string fieldText(const char16 (&field)[N]) {
    return utf8FromUtf16(field, N);
}

// Works for each of the class info structs, because the fieldText overloads pick the conversion
// from the field's character type.
template <class Info> void takeCommon(const Info& info, ClassDescription& out) {
    memcpy(out.cid, info.cid, sizeof(TUID));
    out.cardinality = info.cardinality;
    out.category = fieldText(info.category);
    out.name = fieldText(info.name);
}

template <class Info> void takeExtended(const Info& info, ClassDescription& out) {
    takeCommon(info, out);
    out.classFlags = info.classFlags;
    out.subCategories = fieldText(info.subCategories);
    out.vendor = fieldText(info.vendor);
    out.version = fieldText(info.version);
    out.sdkVersion = fieldText(info.sdkVersion);
}

// The factory pointer has the newest interface's type whatever the module supports, so `level`
// decides which of its functions may be called. At the lowest level only the common fields are
// filled; vendor, versions and subcategories stay empty and the class flags 0.
bool readClass(IPluginFactory3* factory, int level, int32 index, ClassDescription& out) {
    if (level >= 3) {
        PClassInfoW info{};
        if (factory->vtbl->getClassInfoUnicode(factory, index, &info) != kResultOk) {
            return false;
        }
        takeExtended(info, out);
    } else if (level == 2) {
        PClassInfo2 info{};
        if (factory->vtbl->getClassInfo2(factory, index, &info) != kResultOk) {
            return false;
        }
        takeExtended(info, out);
    } else {
        PClassInfo info{};
        if (factory->vtbl->getClassInfo(factory, index, &info) != kResultOk) {
            return false;
        }
        takeCommon(info, out);
    }
    return true;
}

} // namespace

// Fills `out` as it goes: after a refused class it still holds the factory's fields and the
// classes before that one, so use it only when the result is true.
bool readFactory(const PluginModule& module, FactoryDescription& out, std::string& error) {
    IPluginFactory3* factory = module.factory();
    PFactoryInfo info{};
    if (factory->vtbl->getFactoryInfo(factory, &info) != kResultOk) {
        error = "the factory of " + module.binaryPath() + " gives no factory info";
        return false;
    }
    out.vendor = fieldText(info.vendor);
    out.url = fieldText(info.url);
    out.email = fieldText(info.email);
    out.flags = info.flags;
    // Clearing first keeps a reused description from collecting the classes of an earlier read.
    out.classes.clear();
    int32 count = factory->vtbl->countClasses(factory);
    for (int32 index = 0; index < count; ++index) {
        ClassDescription description;
        // The description is new for each class, so fields that a lower level leaves out keep
        // their defaults instead of the previous class's values. One refusal ends the whole read.
        if (!readClass(factory, module.factoryLevel(), index, description)) {
            error =
                "the factory of " + module.binaryPath() + " refuses class " + std::to_string(index);
            return false;
        }
        out.classes.push_back(description);
    }
    return true;
}

// `order` lists which stored byte to print next. On Windows an id stored as 78 56 34 12 begins
// with 12345678, because index 3 comes first; elsewhere the bytes are printed as stored.
std::string cidText(const TUID cid) {
#if defined(_WIN32)
    // COM order keeps the first three words little-endian.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i : order) {
        // A TUID byte may be a negative char, whose shift would give a negative index into digits.
        // As unsigned, 0xAB gives 10 and 11, printed as AB.
        auto byte = static_cast<unsigned char>(cid[i]);
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

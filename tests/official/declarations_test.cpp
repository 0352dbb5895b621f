// SPDX-License-Identifier: MIT
// Our ABI header against the published VST 3 headers, side by side: every
// identifier byte for byte, every result code and constant, the size,
// alignment and field offsets of every record, and the slot order of every
// method table, each way round. Built for Linux and for Windows, so both
// identifier byte orders and both sets of result codes are compared.
#include <gtest/gtest.h>

#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "vst3_abi.h"

namespace {

namespace sdk = Steinberg;
namespace vst = Steinberg::Vst;

// --- Base types -------------------------------------------------------------

// The published typedefs name other C++ types on some platforms (wchar_t
// for char16 with MinGW, long long for int64): what must agree is the
// representation.
template <class Ours, class Official> void expectSameRepresentation(const char* name) {
    // Passes for differently named types of one shape: long and long long, where both are 8 bytes
    // wide and signed, agree here though std::is_same would reject them. The checks are EXPECTs,
    // so one run reports each property that differs.
    EXPECT_EQ(sizeof(Ours), sizeof(Official)) << name;
    EXPECT_EQ(alignof(Ours), alignof(Official)) << name;
    EXPECT_EQ(std::is_signed_v<Ours>, std::is_signed_v<Official>) << name;
    // The first three checks cannot tell a float from an int32: both are typically 4 bytes,
    // aligned to 4 and signed, as is_signed_v is true for floating types too. This one separates
    // them, which matters because calling conventions can pass the two in different registers.
    EXPECT_EQ(std::is_floating_point_v<Ours>, std::is_floating_point_v<Official>) << name;
}

TEST(Declarations, BaseTypesHaveThePublishedRepresentation) {
// Spells our type once and uses it both as template argument and, through #ours, as the label
// printed on failure. The unqualified names are ours, at global scope; the published ones need
// sdk:: or vst::.
#define EXPECT_TYPE(ours, official) expectSameRepresentation<ours, official>(#ours)
    EXPECT_TYPE(uint8, sdk::uint8);
    EXPECT_TYPE(int16, sdk::int16);
    EXPECT_TYPE(uint16, sdk::uint16);
    EXPECT_TYPE(int32, sdk::int32);
    EXPECT_TYPE(uint32, sdk::uint32);
    EXPECT_TYPE(int64, sdk::int64);
    EXPECT_TYPE(uint64, sdk::uint64);
    EXPECT_TYPE(char16, sdk::char16);
    EXPECT_TYPE(TChar, vst::TChar);
    EXPECT_TYPE(TBool, sdk::TBool);
    EXPECT_TYPE(tresult, sdk::tresult);
    EXPECT_TYPE(ParamID, vst::ParamID);
    EXPECT_TYPE(ParamValue, vst::ParamValue);
    EXPECT_TYPE(MediaType, vst::MediaType);
    EXPECT_TYPE(BusDirection, vst::BusDirection);
    EXPECT_TYPE(BusType, vst::BusType);
    EXPECT_TYPE(IoMode, vst::IoMode);
    EXPECT_TYPE(UnitID, vst::UnitID);
    EXPECT_TYPE(CtrlNumber, vst::CtrlNumber);
    EXPECT_TYPE(SpeakerArrangement, vst::SpeakerArrangement);
    EXPECT_TYPE(Sample32, vst::Sample32);
    EXPECT_TYPE(Sample64, vst::Sample64);
#undef EXPECT_TYPE
    // The next three are two arrays and a pointer, for which signedness and floating point say
    // nothing, so the size alone is compared. A String128 is 128 characters of 16 bits, 256 bytes.
    EXPECT_EQ(sizeof(TUID), sizeof(sdk::TUID));
    EXPECT_EQ(sizeof(String128), sizeof(vst::String128));
    EXPECT_EQ(sizeof(FIDString), sizeof(sdk::FIDString));
}

// --- Identifiers --------------------------------------------------------------

struct IdentifierCase {
    // Printed when the row fails; it takes no part in the comparison.
    const char* name;
    // Points at 16 raw bytes with no terminator, which may include zeros, so it must not be
    // handled as a C string.
    const char* ours;
    // A reference, not a copy: this table and the published iid objects are globals of different
    // translation units, whose order of initialization is not fixed. Binding a reference does not
    // read the value; the bytes are read when the test runs.
    const sdk::FUID& official;
};

// Needs one row for each entry of VST3_INTERFACE_IDS in our header, 15 at present, or the count
// check in the test below fails. The order of rows is free, since each is compared by itself.
const IdentifierCase identifierCases[] = {
    {"FUnknown", Steinberg_FUnknown_iid, sdk::FUnknown::iid},
    {"IPluginBase", Steinberg_IPluginBase_iid, sdk::IPluginBase::iid},
    {"IPluginFactory", Steinberg_IPluginFactory_iid, sdk::IPluginFactory::iid},
    {"IPluginFactory2", Steinberg_IPluginFactory2_iid, sdk::IPluginFactory2::iid},
    {"IPluginFactory3", Steinberg_IPluginFactory3_iid, sdk::IPluginFactory3::iid},
    {"IComponent", Steinberg_Vst_IComponent_iid, vst::IComponent::iid},
    {"IAudioProcessor", Steinberg_Vst_IAudioProcessor_iid, vst::IAudioProcessor::iid},
    {"IProcessContextRequirements", Steinberg_Vst_IProcessContextRequirements_iid,
     vst::IProcessContextRequirements::iid},
    {"IEditController", Steinberg_Vst_IEditController_iid, vst::IEditController::iid},
    {"IMidiMapping", Steinberg_Vst_IMidiMapping_iid, vst::IMidiMapping::iid},
    {"IConnectionPoint", Steinberg_Vst_IConnectionPoint_iid, vst::IConnectionPoint::iid},
    {"IBStream", Steinberg_IBStream_iid, sdk::IBStream::iid},
    {"IParameterChanges", Steinberg_Vst_IParameterChanges_iid, vst::IParameterChanges::iid},
    {"IParamValueQueue", Steinberg_Vst_IParamValueQueue_iid, vst::IParamValueQueue::iid},
    {"IComponentHandler", Steinberg_Vst_IComponentHandler_iid, vst::IComponentHandler::iid},
};

// Turns the 16 bytes of an identifier into 32 uppercase hex digits. Comparing these strings
// instead of using memcmp lets a failure print both identifiers in full. The caller must pass at
// least 16 readable bytes.
std::string hexOf(const char* bytes) {
    std::string text;
    for (int i = 0; i < 16; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        // Plain char may be signed, and the shift would then give a negative index: 0xAB is -85 as
        // a signed char, and -85 >> 4 is -6. As unsigned char it is 171, giving 171 >> 4 = 10,
        // 'A', and 171 & 15 = 11, 'B'.
        auto byte = static_cast<unsigned char>(bytes[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TEST(Declarations, EveryIdentifierIsThePublishedOne) {
// Turns each entry of the header's identifier list into +1 and drops its four words, so that the
// next line reads 0 +1 +1 and so on: the number of identifiers, known at compile time.
#define HS1_COUNT_IID(name, w1, w2, w3, w4) +1
    constexpr size_t declared = 0 VST3_INTERFACE_IDS(HS1_COUNT_IID);
#undef HS1_COUNT_IID
    // Without this, an identifier added to our header but not to the table would go uncompared and
    // the loop would still pass.
    ASSERT_EQ(std::size(identifierCases), declared) << "an identifier of ours is not compared";
    for (const IdentifierCase& c : identifierCases) {
        // Both sides are taken as they lie in memory, so a header that used the right four words
        // but the wrong byte order for the platform fails here as well.
        EXPECT_EQ(hexOf(c.ours), hexOf(c.official.toTUID())) << c.name;
    }
}

// --- Result codes and constants ------------------------------------------------

TEST(Declarations, ResultCodesAreThePlatformsPublishedOnes) {
    // These values depend on the platform, so one build proves one set. On Windows the published
    // header uses COM's HRESULT values, elsewhere small integers of its own.
    EXPECT_EQ(kResultOk, sdk::kResultOk);
    // Success and true share one published value, but our header has a name for each, so each is
    // checked.
    EXPECT_EQ(kResultTrue, sdk::kResultTrue);
    EXPECT_EQ(kResultFalse, sdk::kResultFalse);
    EXPECT_EQ(kInvalidArgument, sdk::kInvalidArgument);
    EXPECT_EQ(kNotImplemented, sdk::kNotImplemented);
    EXPECT_EQ(kNoInterface, sdk::kNoInterface);
    EXPECT_EQ(kOutOfMemory, sdk::kOutOfMemory);
}

TEST(Declarations, ConstantsHaveThePublishedValues) {
    EXPECT_EQ(kAudio, vst::kAudio);
    EXPECT_EQ(kEvent, vst::kEvent);
    EXPECT_EQ(kInput, vst::kInput);
    EXPECT_EQ(kOutput, vst::kOutput);
    EXPECT_EQ(kMain, vst::kMain);
    EXPECT_EQ(kAux, vst::kAux);
    // The published flag is an enumerator inside BusInfo; the cast makes this a comparison of
    // plain uint32 values.
    EXPECT_EQ(kDefaultActive, static_cast<uint32>(vst::BusInfo::kDefaultActive));
    EXPECT_EQ(kSample32, vst::kSample32);
    EXPECT_EQ(kSample64, vst::kSample64);
    EXPECT_EQ(kIBSeekSet, sdk::IBStream::kIBSeekSet);
    EXPECT_EQ(kIBSeekCur, sdk::IBStream::kIBSeekCur);
    EXPECT_EQ(kIBSeekEnd, sdk::IBStream::kIBSeekEnd);
    // Our one constant is used in two roles, as the single speaker bit and as the whole
    // arrangement of a mono bus. The published header has a name for each role, so it is held
    // against both.
    EXPECT_EQ(kSpeakerM, vst::kSpeakerM);
    EXPECT_EQ(kSpeakerM, vst::SpeakerArr::kMono);
    EXPECT_EQ(kManyInstances, sdk::PClassInfo::kManyInstances);
    EXPECT_EQ(kFactoryFlagUnicode, sdk::PFactoryInfo::kUnicode);
    EXPECT_EQ(kClassFlagDistributable, static_cast<uint32>(vst::kDistributable));
    EXPECT_EQ(kParameterCanAutomate, vst::ParameterInfo::kCanAutomate);
}

// --- Records ----------------------------------------------------------------------

template <class Ours, class Official> void expectSameRecordSize(const char* name) {
    // Field offsets alone do not show the padding after the last field. The size covers that, and
    // it is the step between elements when records lie in an array; the alignment decides where a
    // record may start inside another one.
    EXPECT_EQ(sizeof(Ours), sizeof(Official)) << name;
    EXPECT_EQ(alignof(Ours), alignof(Official)) << name;
}

// Looks the published record up as official::name, so a test using this or EXPECT_FIELD must first
// declare a namespace alias called official: Steinberg for the factory records, Steinberg::Vst for
// the others. The bare name is our global record.
#define EXPECT_RECORD(name) expectSameRecordSize<name, official::name>(#name)
// Fields are matched by name, so two swapped fields of the same type are caught: had we exchanged
// two leading 32-bit fields, one would be at 4 where the published one is at 0. The size check
// finds a field that is too short where padding hides the difference. It expands to two
// statements, so it must not be the body of an unbraced if.
#define EXPECT_FIELD(record, field)                                                                \
    EXPECT_EQ(offsetof(record, field), offsetof(official::record, field)) << #record "::" #field;  \
    EXPECT_EQ(sizeof(record::field), sizeof(official::record::field)) << #record "::" #field

TEST(Declarations, FactoryRecordsHaveThePublishedLayout) {
    namespace official = Steinberg;
    EXPECT_RECORD(PFactoryInfo);
    EXPECT_FIELD(PFactoryInfo, vendor);
    EXPECT_FIELD(PFactoryInfo, url);
    EXPECT_FIELD(PFactoryInfo, email);
    EXPECT_FIELD(PFactoryInfo, flags);

    EXPECT_RECORD(PClassInfo);
    EXPECT_FIELD(PClassInfo, cid);
    EXPECT_FIELD(PClassInfo, cardinality);
    EXPECT_FIELD(PClassInfo, category);
    EXPECT_FIELD(PClassInfo, name);

    EXPECT_RECORD(PClassInfo2);
    EXPECT_FIELD(PClassInfo2, cid);
    EXPECT_FIELD(PClassInfo2, cardinality);
    EXPECT_FIELD(PClassInfo2, category);
    EXPECT_FIELD(PClassInfo2, name);
    EXPECT_FIELD(PClassInfo2, classFlags);
    EXPECT_FIELD(PClassInfo2, subCategories);
    EXPECT_FIELD(PClassInfo2, vendor);
    EXPECT_FIELD(PClassInfo2, version);
    EXPECT_FIELD(PClassInfo2, sdkVersion);

    // Carries the same field names as PClassInfo2, but its name, vendor and version texts are of
    // 16-bit characters. The fields after name therefore lie at other offsets than in PClassInfo2,
    // and agreement there proves nothing here.
    EXPECT_RECORD(PClassInfoW);
    EXPECT_FIELD(PClassInfoW, cid);
    EXPECT_FIELD(PClassInfoW, cardinality);
    EXPECT_FIELD(PClassInfoW, category);
    EXPECT_FIELD(PClassInfoW, name);
    EXPECT_FIELD(PClassInfoW, classFlags);
    EXPECT_FIELD(PClassInfoW, subCategories);
    EXPECT_FIELD(PClassInfoW, vendor);
    EXPECT_FIELD(PClassInfoW, version);
    EXPECT_FIELD(PClassInfoW, sdkVersion);
}

TEST(Declarations, ComponentRecordsHaveThePublishedLayout) {
    namespace official = Steinberg::Vst;
    EXPECT_RECORD(BusInfo);
    EXPECT_FIELD(BusInfo, mediaType);
    EXPECT_FIELD(BusInfo, direction);
    EXPECT_FIELD(BusInfo, channelCount);
    EXPECT_FIELD(BusInfo, name);
    EXPECT_FIELD(BusInfo, busType);
    EXPECT_FIELD(BusInfo, flags);

    EXPECT_RECORD(RoutingInfo);
    EXPECT_FIELD(RoutingInfo, mediaType);
    EXPECT_FIELD(RoutingInfo, busIndex);
    EXPECT_FIELD(RoutingInfo, channel);

    // With a 32-bit id and three String128 of 256 bytes, title is at 4, shortTitle at 260, units
    // at 516 and stepCount at 772. That puts the double defaultNormalizedValue at 776, a multiple
    // of 8, so no padding is needed before it; unitId follows at 784 and flags at 788.
    EXPECT_RECORD(ParameterInfo);
    EXPECT_FIELD(ParameterInfo, id);
    EXPECT_FIELD(ParameterInfo, title);
    EXPECT_FIELD(ParameterInfo, shortTitle);
    EXPECT_FIELD(ParameterInfo, units);
    EXPECT_FIELD(ParameterInfo, stepCount);
    EXPECT_FIELD(ParameterInfo, defaultNormalizedValue);
    EXPECT_FIELD(ParameterInfo, unitId);
    EXPECT_FIELD(ParameterInfo, flags);
}

TEST(Declarations, ProcessRecordsHaveThePublishedLayout) {
    namespace official = Steinberg::Vst;
    EXPECT_RECORD(ProcessSetup);
    EXPECT_FIELD(ProcessSetup, processMode);
    EXPECT_FIELD(ProcessSetup, symbolicSampleSize);
    EXPECT_FIELD(ProcessSetup, maxSamplesPerBlock);
    EXPECT_FIELD(ProcessSetup, sampleRate);

    EXPECT_RECORD(AudioBusBuffers);
    EXPECT_FIELD(AudioBusBuffers, numChannels);
    EXPECT_FIELD(AudioBusBuffers, silenceFlags);
    // The published record keeps the two pointers in a union, so these two lines together also
    // require that ours share one offset.
    EXPECT_FIELD(AudioBusBuffers, channelBuffers32);
    EXPECT_FIELD(AudioBusBuffers, channelBuffers64);

    // Five 32-bit integers, 20 bytes, come before seven pointers. In a 64-bit build natural
    // alignment puts inputs at 24, while packing to 4 bytes would put it at 20 and shift each
    // pointer after it. What the pointers point to has different types in the two headers; only
    // their place and size count.
    EXPECT_RECORD(ProcessData);
    EXPECT_FIELD(ProcessData, processMode);
    EXPECT_FIELD(ProcessData, symbolicSampleSize);
    EXPECT_FIELD(ProcessData, numSamples);
    EXPECT_FIELD(ProcessData, numInputs);
    EXPECT_FIELD(ProcessData, numOutputs);
    EXPECT_FIELD(ProcessData, inputs);
    EXPECT_FIELD(ProcessData, outputs);
    EXPECT_FIELD(ProcessData, inputParameterChanges);
    EXPECT_FIELD(ProcessData, outputParameterChanges);
    EXPECT_FIELD(ProcessData, inputEvents);
    EXPECT_FIELD(ProcessData, outputEvents);
    EXPECT_FIELD(ProcessData, processContext);
}

#undef EXPECT_FIELD
#undef EXPECT_RECORD

// --- Method tables ------------------------------------------------------------------
//
// Each way round, a call names a method and must arrive at the method of
// that name: a published C++ call on an object whose table is ours, filled
// with slots that record their own names, and a call through our table on
// an object of a published class whose methods record theirs.

const char* reached = nullptr;

// Lets a string literal be a template argument, which a plain const char* to a literal cannot be.
// N counts the terminator: "read" gives N = 5, so text is a complete C string. The array must stay
// public, as C++20 demands of a class used this way.
template <size_t N> struct SlotName {
    char text[N];
    // Not explicit, so that RecordingSlot<"read", ...> converts the literal by itself, and
    // constexpr because that conversion happens at compile time.
    constexpr SlotName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// Declared but not defined: a table field that is not a pointer to function matches no
// specialization and stops the build.
template <SlotName Name, class Slot> struct RecordingSlot;
// Takes result and parameters from the type of the slot itself, so call fits the field without a
// cast, and a signature changed in our table needs no change here. Name makes a separate function
// for each method, even where the signatures are equal.
template <SlotName Name, class Result, class... Args>
struct RecordingSlot<Name, Result (*)(Args...)> {
    static Result call(Args...) {
        // Name is a template parameter object with static storage, so the pointer stays valid
        // after the call returns.
        reached = Name.text;
        // Zero for numbers and null for pointers; the callers drop it.
        return Result{};
    }
};

// Sets a text that equals no method name, so the EXPECT_STREQ after the call fails and its message
// says that our table is too short.
void pastTheEnd() {
    reached = "a slot past the end of our table";
}

// Our table, and behind it slots that catch a published call beyond its end.
template <class Table> struct GuardedTable {
    // Must stay the first member, with guard right after it. A table of n pointers has no padding
    // at its end, so published slot n is guard[0], slot n + 1 is guard[1], and so on.
    Table table;
    // Four entries catch a published interface that has up to four more methods than our table.
    void (*guard[4])();
};

// A value of each parameter type; the recording methods never look at it.
template <class Arg> Arg anyArgument() {
    // A parameter such as vst::BusInfo& needs a real object to bind to. The static one outlives
    // the call, so the returned reference does not dangle; remove_cvref_t also serves const
    // references such as const vst::ParamID&.
    if constexpr (std::is_reference_v<Arg>) {
        static std::remove_cvref_t<Arg> value{};
        return value;
    } else {
        // Zero, or null for pointers. Array parameters such as TUID come here too, since in a
        // function type they have already become pointers.
        return Arg{};
    }
}

// Object and Class are deduced apart because a member pointer has the type of the class that
// declares the method: &IComponent::initialize belongs to IPluginBase, though the object is an
// IComponent. As the method is virtual, the call goes through the object's table at the published
// slot number, which is what the test needs.
template <class Object, class Class, class Result, class... Args>
void callPublished(Object* object, Result (Class::*method)(Args...)) {
    (object->*method)(anyArgument<Args>()...);
}

template <class Interface, class Result, class... Args>
void callOurs(Interface* object, Result (*slot)(Interface*, Args...)) {
    // The object goes first, explicitly, where a C++ call passes this. Args{} is zero or null; a
    // slot declared with a non-const reference parameter would not compile here.
    slot(object, Args{}...);
}

// The parameter list comes in its own parentheses so that its commas do not split the macro
// arguments. With override the build fails if a signature is not a published one. type_identity_t
// gives the result type a single name, as a pointer type written out, such as
// vst::IParamValueQueue*, cannot be followed by {}.
#define HS1_RECORDS(Result, name, params)                                                          \
    Result PLUGIN_API name params override {                                                       \
        reached = #name;                                                                           \
        return std::type_identity_t<Result>{};                                                     \
    }
// The published interfaces all start with these three, so each recording class needs them. addRef
// and release count nothing and return 0; the objects are locals of the tests and end with their
// scope.
#define HS1_RECORDS_FUNKNOWN                                                                       \
    HS1_RECORDS(sdk::tresult, queryInterface, (const sdk::TUID, void**))                           \
    HS1_RECORDS(sdk::uint32, addRef, ())                                                           \
    HS1_RECORDS(sdk::uint32, release, ())

// Published classes whose every method records its name.
struct RecordingFUnknown : sdk::FUnknown {
    HS1_RECORDS_FUNKNOWN
};

// The order of the lines in these classes has no effect: an override takes the slot its published
// base gave it. A published method left out leaves the class abstract, and the test that creates
// it does not compile.
struct RecordingFactory : sdk::IPluginFactory3 {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, getFactoryInfo, (sdk::PFactoryInfo*))
    HS1_RECORDS(sdk::int32, countClasses, ())
    HS1_RECORDS(sdk::tresult, getClassInfo, (sdk::int32, sdk::PClassInfo*))
    HS1_RECORDS(sdk::tresult, createInstance, (sdk::FIDString, sdk::FIDString, void**))
    HS1_RECORDS(sdk::tresult, getClassInfo2, (sdk::int32, sdk::PClassInfo2*))
    HS1_RECORDS(sdk::tresult, getClassInfoUnicode, (sdk::int32, sdk::PClassInfoW*))
    HS1_RECORDS(sdk::tresult, setHostContext, (sdk::FUnknown*))
};

// initialize and terminate are inherited from IPluginBase, so they take the slots between the
// FUnknown methods and IComponent's own.
struct RecordingComponent : vst::IComponent {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, initialize, (sdk::FUnknown*))
    HS1_RECORDS(sdk::tresult, terminate, ())
    HS1_RECORDS(sdk::tresult, getControllerClassId, (sdk::TUID))
    HS1_RECORDS(sdk::tresult, setIoMode, (vst::IoMode))
    HS1_RECORDS(sdk::int32, getBusCount, (vst::MediaType, vst::BusDirection))
    HS1_RECORDS(sdk::tresult, getBusInfo,
                (vst::MediaType, vst::BusDirection, sdk::int32, vst::BusInfo&))
    HS1_RECORDS(sdk::tresult, getRoutingInfo, (vst::RoutingInfo&, vst::RoutingInfo&))
    HS1_RECORDS(sdk::tresult, activateBus,
                (vst::MediaType, vst::BusDirection, sdk::int32, sdk::TBool))
    HS1_RECORDS(sdk::tresult, setActive, (sdk::TBool))
    HS1_RECORDS(sdk::tresult, setState, (sdk::IBStream*))
    HS1_RECORDS(sdk::tresult, getState, (sdk::IBStream*))
};

struct RecordingAudioProcessor : vst::IAudioProcessor {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, setBusArrangements,
                (vst::SpeakerArrangement*, sdk::int32, vst::SpeakerArrangement*, sdk::int32))
    HS1_RECORDS(sdk::tresult, getBusArrangement,
                (vst::BusDirection, sdk::int32, vst::SpeakerArrangement&))
    HS1_RECORDS(sdk::tresult, canProcessSampleSize, (sdk::int32))
    HS1_RECORDS(sdk::uint32, getLatencySamples, ())
    HS1_RECORDS(sdk::tresult, setupProcessing, (vst::ProcessSetup&))
    HS1_RECORDS(sdk::tresult, setProcessing, (sdk::TBool))
    HS1_RECORDS(sdk::tresult, process, (vst::ProcessData&))
    HS1_RECORDS(sdk::uint32, getTailSamples, ())
};

struct RecordingProcessContextRequirements : vst::IProcessContextRequirements {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::uint32, getProcessContextRequirements, ())
};

// Three of these return a ParamValue, a double, and createView a pointer, where most others return
// a 32-bit code; the recording macro returns zero or null in each case.
struct RecordingEditController : vst::IEditController {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, initialize, (sdk::FUnknown*))
    HS1_RECORDS(sdk::tresult, terminate, ())
    HS1_RECORDS(sdk::tresult, setComponentState, (sdk::IBStream*))
    HS1_RECORDS(sdk::tresult, setState, (sdk::IBStream*))
    HS1_RECORDS(sdk::tresult, getState, (sdk::IBStream*))
    HS1_RECORDS(sdk::int32, getParameterCount, ())
    HS1_RECORDS(sdk::tresult, getParameterInfo, (sdk::int32, vst::ParameterInfo&))
    HS1_RECORDS(sdk::tresult, getParamStringByValue,
                (vst::ParamID, vst::ParamValue, vst::String128))
    HS1_RECORDS(sdk::tresult, getParamValueByString, (vst::ParamID, vst::TChar*, vst::ParamValue&))
    HS1_RECORDS(vst::ParamValue, normalizedParamToPlain, (vst::ParamID, vst::ParamValue))
    HS1_RECORDS(vst::ParamValue, plainParamToNormalized, (vst::ParamID, vst::ParamValue))
    HS1_RECORDS(vst::ParamValue, getParamNormalized, (vst::ParamID))
    HS1_RECORDS(sdk::tresult, setParamNormalized, (vst::ParamID, vst::ParamValue))
    HS1_RECORDS(sdk::tresult, setComponentHandler, (vst::IComponentHandler*))
    HS1_RECORDS(sdk::IPlugView*, createView, (sdk::FIDString))
};

struct RecordingMidiMapping : vst::IMidiMapping {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, getMidiControllerAssignment,
                (sdk::int32, sdk::int16, vst::CtrlNumber, vst::ParamID&))
};

// The stream, the parameter changes, the value queue and the component handler are implemented by
// the host and called by the plug-in. For these the call through our table on a published object
// is the direction used in practice; for the factory, the component and the controller it is the
// other one.
struct RecordingStream : sdk::IBStream {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, read, (void*, sdk::int32, sdk::int32*))
    HS1_RECORDS(sdk::tresult, write, (void*, sdk::int32, sdk::int32*))
    HS1_RECORDS(sdk::tresult, seek, (sdk::int64, sdk::int32, sdk::int64*))
    HS1_RECORDS(sdk::tresult, tell, (sdk::int64*))
};

struct RecordingParameterChanges : vst::IParameterChanges {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::int32, getParameterCount, ())
    HS1_RECORDS(vst::IParamValueQueue*, getParameterData, (sdk::int32))
    HS1_RECORDS(vst::IParamValueQueue*, addParameterData, (const vst::ParamID&, sdk::int32&))
};

struct RecordingParamValueQueue : vst::IParamValueQueue {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(vst::ParamID, getParameterId, ())
    HS1_RECORDS(sdk::int32, getPointCount, ())
    HS1_RECORDS(sdk::tresult, getPoint, (sdk::int32, sdk::int32&, vst::ParamValue&))
    HS1_RECORDS(sdk::tresult, addPoint, (sdk::int32, vst::ParamValue, sdk::int32&))
};

struct RecordingComponentHandler : vst::IComponentHandler {
    HS1_RECORDS_FUNKNOWN
    HS1_RECORDS(sdk::tresult, beginEdit, (vst::ParamID))
    HS1_RECORDS(sdk::tresult, performEdit, (vst::ParamID, vst::ParamValue))
    HS1_RECORDS(sdk::tresult, endEdit, (vst::ParamID))
    HS1_RECORDS(sdk::tresult, restartComponent, (sdk::int32))
};

#undef HS1_RECORDS_FUNKNOWN
#undef HS1_RECORDS

// The methods of each interface in their published order.
#define HS1_FUNKNOWN_SLOTS(X) X(queryInterface) X(addRef) X(release)
// Each list is applied to several macros: to count, to fill our table and to make the calls, so a
// method named here takes part in all of them. This one has 3 + 7 = 10 entries, so in a 64-bit
// build our factory table must be 80 bytes.
#define HS1_FACTORY_SLOTS(X)                                                                       \
    HS1_FUNKNOWN_SLOTS(X)                                                                          \
    X(getFactoryInfo)                                                                              \
    X(countClasses)                                                                                \
    X(getClassInfo) X(createInstance) X(getClassInfo2) X(getClassInfoUnicode) X(setHostContext)
#define HS1_COMPONENT_SLOTS(X)                                                                     \
    HS1_FUNKNOWN_SLOTS(X)                                                                          \
    X(initialize)                                                                                  \
    X(terminate)                                                                                   \
    X(getControllerClassId)                                                                        \
    X(setIoMode)                                                                                   \
    X(getBusCount)                                                                                 \
    X(getBusInfo) X(getRoutingInfo) X(activateBus) X(setActive) X(setState) X(getState)
#define HS1_AUDIO_PROCESSOR_SLOTS(X)                                                               \
    HS1_FUNKNOWN_SLOTS(X)                                                                          \
    X(setBusArrangements)                                                                          \
    X(getBusArrangement)                                                                           \
    X(canProcessSampleSize)                                                                        \
    X(getLatencySamples) X(setupProcessing) X(setProcessing) X(process) X(getTailSamples)
#define HS1_PROCESS_CONTEXT_REQUIREMENTS_SLOTS(X)                                                  \
    HS1_FUNKNOWN_SLOTS(X) X(getProcessContextRequirements)
// The longest list, 3 + 15 = 18 entries. Setting a state appears twice under different names:
// setComponentState and setState have the same signature, so swapping their slots would compile,
// and only the recorded name tells them apart.
#define HS1_EDIT_CONTROLLER_SLOTS(X)                                                               \
    HS1_FUNKNOWN_SLOTS(X)                                                                          \
    X(initialize)                                                                                  \
    X(terminate)                                                                                   \
    X(setComponentState)                                                                           \
    X(setState)                                                                                    \
    X(getState)                                                                                    \
    X(getParameterCount)                                                                           \
    X(getParameterInfo)                                                                            \
    X(getParamStringByValue)                                                                       \
    X(getParamValueByString)                                                                       \
    X(normalizedParamToPlain)                                                                      \
    X(plainParamToNormalized)                                                                      \
    X(getParamNormalized) X(setParamNormalized) X(setComponentHandler) X(createView)
#define HS1_MIDI_MAPPING_SLOTS(X) HS1_FUNKNOWN_SLOTS(X) X(getMidiControllerAssignment)
#define HS1_STREAM_SLOTS(X) HS1_FUNKNOWN_SLOTS(X) X(read) X(write) X(seek) X(tell)
#define HS1_PARAMETER_CHANGES_SLOTS(X)                                                             \
    HS1_FUNKNOWN_SLOTS(X) X(getParameterCount) X(getParameterData) X(addParameterData)
#define HS1_PARAM_VALUE_QUEUE_SLOTS(X)                                                             \
    HS1_FUNKNOWN_SLOTS(X) X(getParameterId) X(getPointCount) X(getPoint) X(addPoint)
#define HS1_COMPONENT_HANDLER_SLOTS(X)                                                             \
    HS1_FUNKNOWN_SLOTS(X) X(beginEdit) X(performEdit) X(endEdit) X(restartComponent)

#define HS1_COUNT_SLOT(name) +1
// Fills by field name, while the published call goes by position; a wrong order shows as the
// difference between the two. It expects a GuardedTable called ours in scope.
#define HS1_FILL_SLOT(name) ours.table.name = RecordingSlot<#name, decltype(ours.table.name)>::call;
// Resets reached first, so a call that records nothing cannot pass on the name left by the one
// before. If our table had setActive and setState swapped, the published setActive, slot 11, would
// run the function recording setState and the message would name both. It needs published and
// Official in scope and brings its own semicolons.
#define HS1_EXPECT_PUBLISHED_CALL_REACHES(name)                                                    \
    reached = "nothing";                                                                           \
    callPublished(published, &Official::name);                                                     \
    EXPECT_STREQ(reached, #name) << "the published " #name " reaches our " << reached;
// The reverse: our field name picks the position, and the published class decides which method
// sits there. It needs recordingAsOurs in scope.
#define HS1_EXPECT_OUR_CALL_REACHES(name)                                                          \
    reached = "nothing";                                                                           \
    callOurs(recordingAsOurs, recordingAsOurs->vtbl->name);                                        \
    EXPECT_STREQ(reached, #name) << "our " #name " reaches the published " << reached;

// Makes one test per interface, named after it. The size check is an ASSERT because a table with
// more or fewer slots than the list makes the later calls pointless. Our object starts with its
// table pointer, as a C++ object with virtual methods does on the platforms tested, and this is
// what lets the casts exchange them. The recording object is first converted to its published
// base, so that the reinterpreted pointer is the one to that base's table.
#define HS1_SLOT_ORDER_TEST(Ours, Published, Recording, SLOTS)                                     \
    TEST(SlotOrder, Ours) {                                                                        \
        using Official = Published;                                                                \
        ASSERT_EQ(sizeof(Ours##Vtbl), (0 SLOTS(HS1_COUNT_SLOT)) * sizeof(void*));                  \
        GuardedTable<Ours##Vtbl> ours{};                                                           \
        std::fill(std::begin(ours.guard), std::end(ours.guard), pastTheEnd);                       \
        SLOTS(HS1_FILL_SLOT)                                                                       \
        Ours onOurTable{&ours.table};                                                              \
        auto* published = reinterpret_cast<Official*>(&onOurTable);                                \
        SLOTS(HS1_EXPECT_PUBLISHED_CALL_REACHES)                                                   \
        Recording recording;                                                                       \
        auto* recordingAsOurs = reinterpret_cast<Ours*>(static_cast<Official*>(&recording));       \
        SLOTS(HS1_EXPECT_OUR_CALL_REACHES)                                                         \
    }

// To cover a further interface, write its recording class and its slot list, then add a line here.
// Our table type must be called like the interface with Vtbl appended, since the macro builds that
// name. This first case is the smallest, 3 slots.
HS1_SLOT_ORDER_TEST(FUnknown, sdk::FUnknown, RecordingFUnknown, HS1_FUNKNOWN_SLOTS)
HS1_SLOT_ORDER_TEST(IPluginFactory3, sdk::IPluginFactory3, RecordingFactory, HS1_FACTORY_SLOTS)
HS1_SLOT_ORDER_TEST(IComponent, vst::IComponent, RecordingComponent, HS1_COMPONENT_SLOTS)
HS1_SLOT_ORDER_TEST(IAudioProcessor, vst::IAudioProcessor, RecordingAudioProcessor,
                    HS1_AUDIO_PROCESSOR_SLOTS)
HS1_SLOT_ORDER_TEST(IProcessContextRequirements, vst::IProcessContextRequirements,
                    RecordingProcessContextRequirements, HS1_PROCESS_CONTEXT_REQUIREMENTS_SLOTS)
HS1_SLOT_ORDER_TEST(IEditController, vst::IEditController, RecordingEditController,
                    HS1_EDIT_CONTROLLER_SLOTS)
HS1_SLOT_ORDER_TEST(IMidiMapping, vst::IMidiMapping, RecordingMidiMapping, HS1_MIDI_MAPPING_SLOTS)
HS1_SLOT_ORDER_TEST(IBStream, sdk::IBStream, RecordingStream, HS1_STREAM_SLOTS)
HS1_SLOT_ORDER_TEST(IParameterChanges, vst::IParameterChanges, RecordingParameterChanges,
                    HS1_PARAMETER_CHANGES_SLOTS)
HS1_SLOT_ORDER_TEST(IParamValueQueue, vst::IParamValueQueue, RecordingParamValueQueue,
                    HS1_PARAM_VALUE_QUEUE_SLOTS)
HS1_SLOT_ORDER_TEST(IComponentHandler, vst::IComponentHandler, RecordingComponentHandler,
                    HS1_COMPONENT_HANDLER_SLOTS)

// The factory's one table serves IPluginFactory and IPluginFactory2 too:
// each only appends slots, so their published calls land where
// IPluginFactory3's do.
TEST(SlotOrder, EarlierFactoryInterfacesArePrefixes) {
    // Must be called ours, as the filling macro refers to it by that name. The two blocks below
    // each declare their own Official and published for the calling macro, which is why they are
    // separate scopes.
    GuardedTable<IPluginFactory3Vtbl> ours{};
    std::fill(std::begin(ours.guard), std::end(ours.guard), pastTheEnd);
    HS1_FACTORY_SLOTS(HS1_FILL_SLOT)
    IPluginFactory3 onOurTable{&ours.table};
    {
        using Official = sdk::IPluginFactory;
        // The same object as for the later interface, seen as the oldest one. Its seven methods
        // must be found in slots 0 to 6, createInstance being the last.
        auto* published = reinterpret_cast<Official*>(&onOurTable);
        HS1_FUNKNOWN_SLOTS(HS1_EXPECT_PUBLISHED_CALL_REACHES)
        HS1_EXPECT_PUBLISHED_CALL_REACHES(getFactoryInfo)
        HS1_EXPECT_PUBLISHED_CALL_REACHES(countClasses)
        HS1_EXPECT_PUBLISHED_CALL_REACHES(getClassInfo)
        HS1_EXPECT_PUBLISHED_CALL_REACHES(createInstance)
    }
    {
        using Official = sdk::IPluginFactory2;
        auto* published = reinterpret_cast<Official*>(&onOurTable);
        // Checks both sides of the join: createInstance, the last inherited method, in slot 6 and
        // getClassInfo2, the one this interface adds, in slot 7. The other inherited methods were
        // called through IPluginFactory above.
        HS1_EXPECT_PUBLISHED_CALL_REACHES(createInstance)
        HS1_EXPECT_PUBLISHED_CALL_REACHES(getClassInfo2)
    }
}

} // namespace
